// Two filters one after the other on a chain run as one four-state filter in a single pass; they must
// sound as the two units run in turn would, through steady stretches, glides, odd block sizes and
// either one switched off and on again.
#include "platform/audio/effect_chain.h"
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
constexpr double kCascadeRate = 48000.0;
constexpr int kCascadeBlock = 256;

struct KnobSetting
{
    float cutoff, q;
};

struct CascadeCase
{
    const char* name;
    bool firstHighPass, secondHighPass;
    KnobSetting first, second;
    KnobSetting secondLater; // the second filter's knobs turned a third of the way in
};

const CascadeCase kCascades[] = {
    {"RowDefaults", true, false, {100.0f, 1.0f}, {5000.0f, 1.0f}, {5000.0f, 1.0f}},
    {"ResonantLowThenHigh", false, true, {1200.0f, 6.0f}, {150.0f, 3.0f}, {300.0f, 0.7f}},
    // The ends of the ranges: the lowest cutoff under the sharpest peak near the top.
    {"RangeEnds", true, false, {10.0f, 20.0f}, {21600.0f, 20.0f}, {40.0f, 0.1f}},
    {"TwoLowPasses", false, false, {800.0f, 0.5f}, {2000.0f, 12.0f}, {900.0f, 12.0f}},
};

std::unique_ptr<ResonantFilter> CascadeFilter(bool highPass, KnobSetting setting)
{
    std::unique_ptr<ResonantFilter> unit;
    if (highPass)
        unit = std::make_unique<HighPassFilter>();
    else
        unit = std::make_unique<LowPassFilter>();
    unit->SetCutoff(setting.cutoff);
    unit->SetResonance(setting.q);
    return unit;
}

// A second of noise under two tones, the channels apart.
std::vector<float> CascadeSound()
{
    std::mt19937 random(23);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> sound(2 * 48000);
    for (std::size_t i = 0; i < sound.size(); ++i)
    {
        const double t = static_cast<double>(i / 2) / kCascadeRate;
        sound[i] =
            noise(random) + 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 90.0 * t)) +
            0.2f * static_cast<float>(std::sin(2.0 * std::numbers::pi * (i % 2 == 0 ? 3100.0 : 2900.0) * t));
    }
    return sound;
}

// The sound through both filters, block by block (sizes in turn), `before` called ahead of each block
// with the frame it starts at; `joined`: on one chain, else each unit's own Process in turn.
std::vector<float> CascadeThrough(const CascadeCase& c, bool joined, const std::vector<int>& sizes,
                                  const std::function<void(ResonantFilter&, ResonantFilter&, int)>& before)
{
    auto first = CascadeFilter(c.firstHighPass, c.first);
    auto second = CascadeFilter(c.secondHighPass, c.second);
    ResonantFilter& a = *first;
    ResonantFilter& b = *second;
    EffectChain chain;
    std::vector<std::unique_ptr<ResonantFilter>> alone;
    if (joined)
    {
        chain.Add(std::move(first));
        chain.Add(std::move(second));
        chain.Prepare(kCascadeRate, 2, kCascadeBlock);
    }
    else
    {
        a.Prepare(kCascadeRate, 2, kCascadeBlock);
        b.Prepare(kCascadeRate, 2, kCascadeBlock);
        alone.push_back(std::move(first));
        alone.push_back(std::move(second));
    }
    a.SetEnabled(true);
    b.SetEnabled(true);
    bool wasA = false, wasB = false;
    std::vector<float> out = CascadeSound();
    const int frames = static_cast<int>(out.size() / 2);
    for (int at = 0, k = 0; at < frames; ++k)
    {
        const int n = std::min(sizes[static_cast<std::size_t>(k) % sizes.size()], frames - at);
        before(a, b, at);
        float* block = out.data() + 2 * static_cast<std::size_t>(at);
        if (joined)
            chain.Process(block, n, 2);
        else
            for (auto [unit, was] : {std::pair{&a, &wasA}, std::pair{&b, &wasB}})
            {
                if (unit->IsEnabled() && !*was) unit->Reset();
                *was = unit->IsEnabled();
                if (unit->IsEnabled()) unit->Process(block, n, 2);
            }
        at += n;
    }
    return out;
}

class FilterCascade : public testing::TestWithParam<CascadeCase>
{
  protected:
    void ExpectAlike(const std::vector<int>& sizes,
                     const std::function<void(ResonantFilter&, ResonantFilter&, int)>& before)
    {
        const auto inTurn = CascadeThrough(GetParam(), false, sizes, before);
        const auto joined = CascadeThrough(GetParam(), true, sizes, before);
        float peak = 0.0f;
        for (const float v : inTurn)
            peak = std::max(peak, std::abs(v));
        ASSERT_GT(peak, 0.01f);
        // Only rounding may differ: the pair's weights are worked out for both at once.
        for (std::size_t i = 0; i < inTurn.size(); ++i)
            ASSERT_NEAR(joined[i], inTurn[i], 2e-5f * peak) << "frame " << i / 2 << " channel " << i % 2;
    }
};

TEST_P(FilterCascade, SoundsAsEachInTurnThroughAGlideAndOddBlocks)
{
    const auto turn = [&](ResonantFilter&, ResonantFilter& b, int at)
    {
        if (at >= 16000)
        {
            b.SetCutoff(GetParam().secondLater.cutoff);
            b.SetResonance(GetParam().secondLater.q);
        }
    };
    ExpectAlike({kCascadeBlock}, turn);
    ExpectAlike({255, 1, 2, 3, 5, 7, 11, 13, 117, 66, 32, 8, 4, 9}, turn);
}

TEST_P(FilterCascade, SoundsAsEachInTurnWithEitherSwitchedOffAWhile)
{
    ExpectAlike({kCascadeBlock},
                [](ResonantFilter& a, ResonantFilter& b, int at)
                {
                    const int block = at / kCascadeBlock;
                    a.SetEnabled(block < 40 || block >= 60);
                    b.SetEnabled(block < 80 || block >= 100);
                });
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterCascade, testing::ValuesIn(kCascades),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
