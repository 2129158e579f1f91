// The mix sums give exactly the plain one-value-at-a-time result, for every length and alignment
// (the vector paths and their tails must neither miss nor overrun a value).
#include "platform/audio/mix_kernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
std::vector<float> Values(std::size_t count, float seed)
{
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = seed * static_cast<float>(i % 7) - 0.37f * static_cast<float>(i % 5) +
               1e-7f * static_cast<float>(i);
    return v;
}

TEST(MixKernels, MatchThePlainSumForEveryLengthAndAlignment)
{
    constexpr int kGuard = 4; // values either side that must stay untouched
    for (int offset = 0; offset < 8; ++offset)
        for (int count = 0; count <= 37; ++count)
            for (const float gain : {1.0f, 0.3f, -2.5f})
            {
                const auto size = static_cast<std::size_t>(offset + count + 2 * kGuard);
                const auto source = Values(size, 0.11f);
                auto dest = Values(size, -0.23f);
                auto expected = dest;
                const std::size_t first = static_cast<std::size_t>(offset + kGuard);
                for (std::size_t i = first; i < first + static_cast<std::size_t>(count); ++i)
                    expected[i] += source[i] * gain;
                if (gain == 1.0f)
                    AddInto(dest.data() + first, source.data() + first, count);
                else
                    AddScaledInto(dest.data() + first, source.data() + first, gain, count);
                ASSERT_EQ(std::memcmp(dest.data(), expected.data(), size * sizeof(float)), 0)
                    << "offset " << offset << ", count " << count << ", gain " << gain;
            }
}

// A source's gains on its way into the mix (ramped or steady) and its send into a room: the same
// values as a frame at a time, for every block length, whatever the vector paths do.
TEST(MixKernels, GainedAndMiddleSumsMatchTheFrameByFrameSums)
{
    const float from[2] = {0.8f, 0.35f}, to[2] = {0.2f, 1.1f};
    for (int frames = 1; frames <= 37; ++frames)
        for (const bool ramp : {false, true})
        {
            const auto values = static_cast<std::size_t>(2 * frames);
            const auto source = Values(values, 0.13f);
            auto dest = Values(values + 2, -0.29f);
            auto expected = dest;
            const float* target = ramp ? to : from;
            for (int f = 0; f < frames; ++f)
            {
                const float t = ramp ? static_cast<float>(f + 1) / static_cast<float>(frames) : 1.0f;
                for (std::size_t c = 0; c < 2; ++c)
                    expected[2 * static_cast<std::size_t>(f) + c] +=
                        source[2 * static_cast<std::size_t>(f) + c] * (from[c] + (target[c] - from[c]) * t);
            }
            AddGainedStereoInto(dest.data(), source.data(), frames, from, target, ramp);
            ASSERT_EQ(std::memcmp(dest.data(), expected.data(), dest.size() * sizeof(float)), 0)
                << "frames " << frames << ", ramp " << ramp;

            auto bus = Values(static_cast<std::size_t>(frames) + 2, 0.07f);
            auto busExpected = bus;
            const float share = 1.0f / static_cast<float>(frames);
            const float moveLeft = ramp ? -0.3f : 0.0f, moveRight = ramp ? 0.375f : 0.0f;
            for (int f = 0; f < frames; ++f)
            {
                const float t = static_cast<float>(f + 1) * share;
                const auto at = 2 * static_cast<std::size_t>(f);
                busExpected[static_cast<std::size_t>(f)] +=
                    source[at] * (0.4f + moveLeft * t) + source[at + 1] * (0.175f + moveRight * t);
            }
            AddStereoMiddleInto(bus.data(), source.data(), frames, 0.4f, 0.175f, moveLeft, moveRight);
            ASSERT_EQ(std::memcmp(bus.data(), busExpected.data(), bus.size() * sizeof(float)), 0)
                << "frames " << frames << ", ramp " << ramp;
        }
}
// Several hits summed in one pass: each value gets exactly the sum of adding the hits one after
// another in their order, each only as far as it reaches (hits end at any value, more hits than one
// batch holds), and nothing past the longest is touched.
TEST(MixKernels, SumsOfSeveralSourcesMatchAddingThemOneByOne)
{
    struct Case
    {
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {{}},
        {{37}},
        {{40, 40, 40}},
        {{40, 3, 17, 0, 40, 9}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {std::vector<int>(45, 33)}, // past one batch of sums
    };
    for (const Case& c : cases)
    {
        constexpr std::size_t kSize = 48;
        std::vector<std::vector<float>> sources;
        std::vector<const float*> pointers;
        for (std::size_t s = 0; s < c.counts.size(); ++s)
        {
            // Large and small values so that a different order of adds would round differently.
            sources.push_back(Values(kSize, (s % 2 == 0 ? 1e4f : 1e-3f) * static_cast<float>(s + 1)));
            pointers.push_back(sources.back().data());
        }
        auto dest = Values(kSize, -0.31f);
        auto expected = dest;
        for (std::size_t s = 0; s < c.counts.size(); ++s)
            for (int i = 0; i < c.counts[s]; ++i)
                expected[static_cast<std::size_t>(i)] += sources[s][static_cast<std::size_t>(i)];
        AddSumsInto(dest.data(), pointers.data(), c.counts.data(), static_cast<int>(c.counts.size()));
        ASSERT_EQ(std::memcmp(dest.data(), expected.data(), kSize * sizeof(float)), 0)
            << c.counts.size() << " sources";

        // Written into a block that still holds old values: as if added into a cleared one, the old
        // values gone up to the count asked for and kept beyond it.
        constexpr int kWritten = 44;
        auto written = Values(kSize, 0.77f);
        auto cleared = written;
        std::fill_n(cleared.begin(), kWritten, 0.0f);
        AddSumsInto(cleared.data(), pointers.data(), c.counts.data(), static_cast<int>(c.counts.size()));
        WriteSumsInto(written.data(), pointers.data(), c.counts.data(), static_cast<int>(c.counts.size()), kWritten);
        ASSERT_EQ(std::memcmp(written.data(), cleared.data(), kSize * sizeof(float)), 0)
            << c.counts.size() << " sources written";
    }
}

// Hits of 16-bit sounds summed as whole numbers: the very bits of summing their float values in the
// hits' order into a cleared block, at full scale (every source at −32768 or 32767, where a sum in
// float would first lose a bit) and for every length the vector paths split, with `count` 0 leaving
// what no hit reaches as it was.
TEST(MixKernels, WholeNumberSumsGiveTheBitsOfTheFloatSums)
{
    const std::vector<std::vector<int>> cases = {
        {},
        {37},
        {64, 64, 64},
        {71, 3, 17, 0, 71, 9, 33},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
        std::vector<int>(kMaxWholeSources, 70),
    };
    for (const auto& counts : cases)
        for (const bool fullScale : {false, true})
        {
            constexpr std::size_t kSize = 80;
            constexpr int kWritten = 76;
            std::vector<std::vector<std::int16_t>> wholes;
            std::vector<std::vector<float>> values;
            std::vector<const std::int16_t*> wholePointers;
            std::vector<const float*> valuePointers;
            for (std::size_t s = 0; s < counts.size(); ++s)
            {
                std::vector<std::int16_t> w(kSize);
                for (std::size_t i = 0; i < kSize; ++i)
                    w[i] = fullScale ? static_cast<std::int16_t>(s % 2 == 0 ? -32768 : 32767)
                                     : static_cast<std::int16_t>((static_cast<int>(i * 7919 + s * 104729) % 65536) - 32768);
                std::vector<float> v(kSize);
                std::transform(w.begin(), w.end(), v.begin(),
                               [](std::int16_t x) { return static_cast<float>(x) / 32768.0f; });
                wholes.push_back(std::move(w));
                values.push_back(std::move(v));
                wholePointers.push_back(wholes.back().data());
                valuePointers.push_back(values.back().data());
            }
            const auto sources = static_cast<int>(counts.size());
            for (const int count : {kWritten, 0})
            {
                // Over a block's old values (written up to `count`), or added into a silent block.
                auto expected = count > 0 ? Values(kSize, 0.77f) : std::vector<float>(kSize, 0.0f);
                auto dest = expected;
                if (count > 0)
                    WriteSumsInto(expected.data(), valuePointers.data(), counts.data(), sources, count);
                else
                    AddSumsInto(expected.data(), valuePointers.data(), counts.data(), sources);
                WriteWholeSumsInto(dest.data(), wholePointers.data(), counts.data(), sources, count);
                ASSERT_EQ(std::memcmp(dest.data(), expected.data(), kSize * sizeof(float)), 0)
                    << counts.size() << " sources, full scale " << fullScale << ", count " << count;
            }
            // Straight into a mix at a gain: the bits of the sums written into a silent block and that
            // block then added at the gain, down to the least gain that may go straight.
            for (const float gain : {1.0f, 0.99f, 0.371f, 3.5f, 0.0f, kLeastWholeGain * 32768.0f})
            {
                auto expected = Values(kSize, -0.3f);
                auto mix = expected;
                std::vector<float> block(kSize, 0.0f);
                WriteWholeSumsInto(block.data(), wholePointers.data(), counts.data(), sources, 0);
                AddScaledInto(expected.data(), block.data(), gain, static_cast<int>(kSize));
                AddWholeSumsInto(mix.data(), wholePointers.data(), counts.data(), sources, gain / 32768.0f);
                ASSERT_EQ(std::memcmp(mix.data(), expected.data(), kSize * sizeof(float)), 0)
                    << counts.size() << " sources, full scale " << fullScale << ", gain " << gain;
            }
        }
}
} // namespace
} // namespace wf
