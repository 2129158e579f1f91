// A unit sounds the same whatever the size of the blocks it is given: the device's 256 frames, the
// odd sizes some devices ask for, a single frame. Runs of frames take the unit's widest path, the
// frames left over narrower ones and the last few one at a time; all of them must agree.
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace wf
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kLargest = 256;

struct SizeCase
{
    const char* name;
    std::function<std::unique_ptr<EffectUnit>()> make;
    std::function<void(EffectUnit&)> turn; // a knob turned half way through (may be empty)
};

template <typename Unit> std::unique_ptr<EffectUnit> Made(std::function<void(Unit&)> setUp)
{
    auto unit = std::make_unique<Unit>();
    setUp(*unit);
    unit->Prepare(kRate, 2, kLargest);
    unit->SetEnabled(true);
    return unit;
}

const SizeCase kCases[] = {
    {"ResonantLowPass",
     []
     {
         return Made<LowPassFilter>(
             [](auto& u)
             {
                 u.SetCutoff(1200.0f);
                 u.SetResonance(6.0f);
             });
     },
     [](EffectUnit& u) { static_cast<LowPassFilter&>(u).SetCutoff(300.0f); }},
    {"HighPass", [] { return Made<HighPassFilter>([](auto& u) { u.SetCutoff(150.0f); }); },
     [](EffectUnit& u) { static_cast<HighPassFilter&>(u).SetResonance(3.0f); }},
    {"ShortEcho", [] { return Made<Echo>([](auto& u) { u.SetDelay(3.0f); }); },
     [](EffectUnit& u) { static_cast<Echo&>(u).SetDelay(7.0f); }},
    {"Chorus", [] { return Made<Chorus>([](auto&) {}); },
     [](EffectUnit& u) { static_cast<Chorus&>(u).SetDepth(0.2f); }},
    // Deep and fast: each frame's copy lies far from the last one's.
    {"DeepFastChorus",
     []
     {
         return Made<Chorus>(
             [](auto& u)
             {
                 u.SetDelay(30.0f);
                 u.SetDepth(0.8f);
                 u.SetRate(9.0f);
             });
     },
     {}},
};

class BlockSizes : public testing::TestWithParam<SizeCase>
{
};

TEST_P(BlockSizes, GiveTheSameSound)
{
    // Noise under a tone, the channels apart, a second long.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> sound(2 * 48000);
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = noise(random) +
                   0.4f * static_cast<float>(std::sin(2.0 * std::numbers::pi * (i % 2 == 0 ? 440.0 : 523.0) *
                                                      static_cast<double>(i / 2) / kRate));
    const auto run = [&](const std::vector<int>& sizes)
    {
        const auto& c = GetParam();
        auto unit = c.make();
        std::vector<float> out = sound;
        const int frames = static_cast<int>(sound.size() / 2);
        bool turned = false;
        for (int at = 0, k = 0; at < frames; ++k)
        {
            if (!turned && at >= frames / 2 && c.turn)
            {
                c.turn(*unit);
                turned = true;
            }
            const int edge = at < frames / 2 ? frames / 2 : frames; // the turn comes on a block's edge
            const int n = std::min(sizes[static_cast<std::size_t>(k) % sizes.size()], edge - at);
            unit->Process(out.data() + 2 * static_cast<std::size_t>(at), n, 2);
            at += n;
        }
        return out;
    };
    const auto whole = run({kLargest, kLargest, kLargest, 256 - 64, 64});
    const auto odd = run({255, 1, 2, 3, 5, 7, 11, 13, 117, 66, 32, 8, 4});
    ASSERT_EQ(whole.size(), odd.size());
    // Only rounding may differ: a glide's steps are worked out afresh each block, and a chorus copy's
    // place is counted from the block's end (a few ten-thousandths of a frame at 40 ms).
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR(whole[i], odd[i], 1e-4f) << "frame " << i / 2 << " channel " << i % 2;
}

INSTANTIATE_TEST_SUITE_P(Units, BlockSizes, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
