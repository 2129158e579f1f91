// The echo's line against a plain model (every frame ever written, by position): whatever lengths it
// is given between runs of sound and silence, each frame within the ring reads what was written
// there, frames older than the ring held read as silence, and a line that says it holds no sound
// holds none.
#include "platform/audio/effects/echo_line.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace wf
{
namespace
{
struct EchoLineStep
{
    int length;  // the ring's length for this step
    int frames;  // frames written, in runs no longer than the ring
    bool silent; // written as silence
};

struct EchoLineCase
{
    const char* name;
    std::vector<EchoLineStep> steps;
};

class EchoLineLength : public testing::TestWithParam<EchoLineCase>
{
};

TEST_P(EchoLineLength, KeepsTheLatestFramesInOrderAndOlderOnesSilent)
{
    constexpr int kWidth = 2;
    EchoLine line;
    line.Allocate(4000, kWidth);
    std::vector<float> written; // lane 0 of every frame, by position
    std::int64_t heldFrom = 0;  // frames before this one were let go of
    int length = 1;
    for (const EchoLineStep& step : GetParam().steps)
    {
        // What the ring held back to its old length survives a change; what lay further back does not.
        const std::int64_t now = static_cast<std::int64_t>(written.size());
        if (step.length > length) heldFrom = std::max(heldFrom, now - length);
        length = step.length;
        line.SetLength(step.length);
        ASSERT_EQ(line.Length(), step.length);
        for (int done = 0; done < step.frames;)
        {
            const int n = std::min(step.frames - done, step.length);
            const auto base = static_cast<float>(written.size() + 1);
            line.ReadWriteNext(step.length, n, 1e-8f,
                               [&](const float*, float* next, int first, int count)
                               {
                                   for (int f = 0; f < count; ++f)
                                   {
                                       const float v =
                                           step.silent ? 0.0f : base + static_cast<float>(first + f);
                                       next[kWidth * f] = v;
                                       next[kWidth * f + 1] = -v;
                                   }
                                   return step.silent ? 0.0f : base + static_cast<float>(n);
                               });
            for (int f = 0; f < n; ++f)
                written.push_back(step.silent ? 0.0f : base + static_cast<float>(f));
            done += n;
        }
        const auto position = static_cast<std::int64_t>(written.size());
        bool anySound = false;
        for (int back = 1; back <= step.length; ++back)
        {
            const std::int64_t at = position - back;
            const float expected = at < 0 || at < heldFrom ? 0.0f : written[static_cast<std::size_t>(at)];
            anySound = anySound || expected != 0.0f;
            line.ReadPast(back, 1,
                          [&](const float* values, int, int)
                          {
                              ASSERT_EQ(values[0], expected) << back << " frames back";
                              ASSERT_EQ(values[1], -expected) << back << " frames back";
                          });
        }
        if (!line.HoldsSound())
        {
            ASSERT_FALSE(anySound);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, EchoLineLength,
    testing::Values(
        EchoLineCase{"ShrinksInOnePiece", {{1000, 1000, false}, {300, 10, false}}},
        EchoLineCase{"ShrinksAcrossTheWrap", {{1000, 1300, false}, {600, 50, false}}},
        EchoLineCase{"GrowsWithSilenceBehindTheHistory", {{500, 1234, false}, {1800, 2500, false}}},
        EchoLineCase{"GrowsAndShrinksBackAndForth",
                     {{700, 900, false},
                      {1500, 333, false},
                      {200, 77, false},
                      {3999, 1000, false},
                      {1000, 10, false}}},
        EchoLineCase{"GrowsOverSilence", {{800, 900, false}, {800, 900, true}, {3000, 100, false}}},
        EchoLineCase{"GrowsIntoFramesAnOlderRingUsed",
                     {{3000, 3100, false}, {100, 150, false}, {2500, 50, false}}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
