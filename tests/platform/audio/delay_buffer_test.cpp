// The delay line against a plain model of it (every frame ever written, by position): whatever mix of
// writes, silent runs, read-and-write runs, faint runs and clears, every past frame reads what
// the model says, a line that says it holds no sound holds none, and a stretch it calls silent is.
// Then its memory: a fresh line, and the clear of a line that barely rang, touch none of its pages.
#include "platform/audio/effects/delay_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace wf
{
namespace
{
// Every frame written since the last clear, by position; before that, silence.
struct LineModel
{
    explicit LineModel(std::size_t width) : width(width) {}

    float At(std::int64_t position, std::size_t lane) const
    {
        return position < 0 ? 0.0f : frames[static_cast<std::size_t>(position)][lane];
    }
    std::int64_t Position() const { return static_cast<std::int64_t>(frames.size()); }
    void Push(const float* values) { frames.emplace_back(values, values + width); }

    std::size_t width;
    std::vector<std::vector<float>> frames;
};

struct Fixture
{
    Fixture(int capacity, int width, unsigned seed) : model(static_cast<std::size_t>(width)), random(seed)
    {
        line.Allocate(capacity, width);
    }

    // Sound, or now and then a run of exact zeros written as if it were sound.
    std::vector<float> Values(int frames)
    {
        std::vector<float> values(static_cast<std::size_t>(frames) * model.width);
        const bool zeros = random() % 8 == 0;
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (float& v : values)
            v = zeros ? 0.0f : value(random);
        return values;
    }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Everything the line says against the model.
    void Check(const char* after)
    {
        const int capacity = line.Capacity();
        bool sound = false;
        for (int delay = 1; delay <= capacity; ++delay)
            for (std::size_t lane = 0; lane < model.width; ++lane)
            {
                const float expected = model.At(model.Position() - delay, lane);
                ASSERT_EQ(line.Past(delay)[lane], expected) << "delay " << delay << " after " << after;
                sound = sound || expected != 0.0f;
            }
        if (sound)
        {
            ASSERT_TRUE(line.HoldsSound()) << "after " << after;
        }
        for (int probe = 0; probe < 8; ++probe)
        {
            const int delay = Between(1, capacity);
            const int count = Between(1, delay);
            if (!line.Silent(delay, count)) continue;
            for (int f = 0; f < count; ++f)
                for (std::size_t lane = 0; lane < model.width; ++lane)
                    ASSERT_EQ(model.At(model.Position() - delay + f, lane), 0.0f)
                        << "delay " << delay << " count " << count << " after " << after;
        }
    }

    DelayBuffer line;
    LineModel model;
    std::mt19937 random;
};

struct LineCase
{
    int capacity, width;
    unsigned seed;
};

class DelayLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(DelayLine, ReadsWhatItsModelSaysWhateverWasDone)
{
    const auto c = GetParam();
    Fixture t(c.capacity, c.width, c.seed);
    const int ring = t.line.Capacity() + 1;
    ASSERT_GE(t.line.Capacity(), c.capacity);
    t.Check("allocating");
    for (int step = 0; step < 600; ++step)
    {
        switch (t.Between(0, 9))
        {
        case 0:
        case 1:
        {
            // A plain write, or one that says how loud it was: now and then far below hearing, which
            // the line turns into silence.
            const int n = t.Between(1, ring);
            auto values = t.Values(n);
            const bool measured = t.Between(0, 1) == 0;
            const bool faint = measured && t.Between(0, 2) == 0;
            if (faint)
                for (float& v : values)
                    v *= 1e-9f;
            const auto copy = [&](float* to, int first, int count)
            {
                float loudest = 0.0f;
                for (std::size_t i = 0; i < static_cast<std::size_t>(count) * t.model.width; ++i)
                {
                    to[i] = values[static_cast<std::size_t>(first) * t.model.width + i];
                    loudest = std::max(loudest, std::abs(to[i]));
                }
                return loudest;
            };
            if (measured)
                t.line.WriteNext(n, 1e-8f, copy);
            else
                t.line.WriteNext(n, [&](float* to, int first, int count) { copy(to, first, count); });
            if (faint) std::fill(values.begin(), values.end(), 0.0f);
            for (int f = 0; f < n; ++f)
                t.model.Push(values.data() + static_cast<std::size_t>(f) * t.model.width);
            t.Check(faint ? "a faint write" : "a write");
            break;
        }
        case 2:
        case 3:
        case 6:
        {
            // Each frame of the run reads the one `delay` before it and writes its own; now and then
            // a run far below hearing, which the line turns into silence.
            const int delay = t.Between(1, t.line.Capacity());
            const int n = t.Between(1, delay);
            auto values = t.Values(n);
            const bool faint = t.Between(0, 3) == 0;
            if (faint)
                for (float& v : values)
                    v *= 1e-9f;
            const std::int64_t start = t.model.Position();
            int seen = 0;
            t.line.ReadWriteNext(delay, n, 1e-8f,
                                 [&](const float* past, float* next, int first, int count)
                                 {
                                     EXPECT_EQ(first, seen);
                                     float loudest = 0.0f;
                                     for (int f = 0; f < count; ++f)
                                         for (std::size_t lane = 0; lane < t.model.width; ++lane)
                                         {
                                             const std::size_t at =
                                                 static_cast<std::size_t>(f) * t.model.width + lane;
                                             EXPECT_EQ(past[at], t.model.At(start + first + f - delay, lane));
                                             next[at] =
                                                 values[static_cast<std::size_t>(first) * t.model.width + at];
                                             loudest = std::max(loudest, std::abs(next[at]));
                                         }
                                     seen += count;
                                     return loudest;
                                 });
            ASSERT_EQ(seen, n);
            if (faint) std::fill(values.begin(), values.end(), 0.0f);
            for (int f = 0; f < n; ++f)
                t.model.Push(values.data() + static_cast<std::size_t>(f) * t.model.width);
            t.Check(faint ? "a faint read-and-write run" : "a read-and-write run");
            break;
        }
        case 4:
        case 5:
        {
            const int n = t.Between(1, 2 * ring);
            t.line.WriteSilence(n);
            const std::vector<float> zeros(t.model.width, 0.0f);
            for (int f = 0; f < n; ++f)
                t.model.Push(zeros.data());
            t.Check("a silent run");
            break;
        }
        case 7:
        case 8:
        {
            const auto values = t.Values(1);
            std::copy(values.begin(), values.end(), t.line.Current());
            t.line.Advance();
            t.model.Push(values.data());
            t.Check("a frame at a time");
            break;
        }
        default:
            t.line.Clear();
            t.model.frames.clear();
            ASSERT_FALSE(t.line.HoldsSound());
            for (std::size_t lane = 0; lane < t.model.width; ++lane)
                ASSERT_EQ(t.line.Current()[lane], 0.0f);
            t.Check("a clear");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, DelayLine,
                         testing::Values(LineCase{60, 2, 1}, LineCase{60, 2, 2}, LineCase{31, 1, 3},
                                         LineCase{100, 8, 4}, LineCase{1, 2, 5}),
                         [](const auto& info)
                         {
                             return "Frames" + std::to_string(info.param.capacity) + "_Width" +
                                    std::to_string(info.param.width) + "_Seed" +
                                    std::to_string(info.param.seed);
                         });

TEST(DelayLine, SilenceFarBackIsNotSound)
{
    // A burst, then more than a ring of silence: the line has let go of it.
    DelayBuffer line;
    line.Allocate(100, 2);
    line.WriteNext(10, [](float* to, int, int count) { std::fill_n(to, 2 * count, 0.5f); });
    EXPECT_TRUE(line.HoldsSound());
    EXPECT_FALSE(line.Silent(10, 10));
    EXPECT_TRUE(line.Silent(20, 10)); // before the burst
    line.WriteSilence(line.Capacity() + 1);
    EXPECT_FALSE(line.HoldsSound());
    EXPECT_TRUE(line.Silent(line.Capacity(), line.Capacity()));
}

#if defined(__linux__)
// Pages of the line's memory the system holds for it (touched at least once).
std::size_t ResidentPages(const DelayBuffer& line, std::size_t values)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(line.Values());
    const std::uintptr_t start = from / page * page;
    const std::size_t length = from + values * sizeof(float) - start;
    std::vector<unsigned char> resident((length + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), length, resident.data()) != 0)
        return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; }));
}

TEST(DelayLine, CostsNoMemoryUntilSoundReachesIt)
{
    // The echo's line: two seconds of stereo frames at 48 kHz, about a megabyte.
    DelayBuffer line;
    line.Allocate(96001, 2);
    const auto values = static_cast<std::size_t>(line.Capacity() + 1) * 2;
    EXPECT_EQ(ResidentPages(line, values), 0u) << "allocating";
    line.Clear();
    EXPECT_EQ(ResidentPages(line, values), 0u) << "clearing a line that never sounded";
    line.WriteSilence(48000);
    EXPECT_EQ(ResidentPages(line, values), 0u) << "a second of silence";
    // One block of sound, then a clear: only the pages that block reached.
    line.WriteNext(256, [](float* to, int, int count) { std::fill_n(to, 2 * count, 0.25f); });
    line.Clear();
    EXPECT_LE(ResidentPages(line, values), 2u);
    EXPECT_EQ(line.Past(48000 + 100)[0], 0.0f);
}
#endif
} // namespace
} // namespace wf
