// Cost of each effect unit on its own: one 256-frame stereo block of a busy sound (noise under two
// tones) through one unit, switched on and ringing (the reverb is a send; its shared room is timed
// apart, for reference). Three settings per unit: the per-row defaults,
// the dearest steady settings the panel allows, and a knob turned every block (the unit gliding all
// the time). The counter "ns_per_frame" is the block's time over its 256 frames. Then the units of
// 22 busy sources together.
#include "platform/audio/effect_chain.h"
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/distortion.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/audio/effects/reverb_room.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace wf
{
namespace
{
constexpr double kUnitRate = 48000.0;
constexpr int kUnitBlock = 256;
constexpr int kChannels = 2;

enum Setting : int
{
    kDefaults = 0,
    kDearest = 1,
    kTurning = 2
};
const char* const kSettingNames[] = {"defaults", "dearest", "turning"};

struct UnitRow
{
    const char* name;
    std::function<std::unique_ptr<EffectUnit>(Setting)> make;
    // Moves a knob before block `block` (only for the turning setting; may be empty).
    std::function<void(EffectUnit&, int block)> turn;
};

template <typename Filter> std::unique_ptr<EffectUnit> MakeFilter(Setting setting)
{
    auto unit = std::make_unique<Filter>();
    unit->SetCutoff(500.0f);
    unit->SetResonance(setting == kDefaults ? 1.0f : 8.0f);
    return unit;
}

template <typename Filter> void TurnCutoff(EffectUnit& unit, int block)
{
    // A sweep up and down between 200 Hz and 8 kHz, a new value every block.
    const float phase = static_cast<float>(block % 200) / 100.0f;
    const float share = phase < 1.0f ? phase : 2.0f - phase;
    static_cast<Filter&>(unit).SetCutoff(200.0f * std::pow(40.0f, share));
}

const UnitRow kUnitRows[] = {
    {"HighPass", MakeFilter<HighPassFilter>, TurnCutoff<HighPassFilter>},
    {"LowPass", MakeFilter<LowPassFilter>, TurnCutoff<LowPassFilter>},
    {"Distortion",
     [](Setting setting)
     {
         auto unit = std::make_unique<Distortion>();
         unit->SetLevel(setting == kDefaults ? 0.5f : 1.0f);
         return unit;
     },
     [](EffectUnit& unit, int block)
     { static_cast<Distortion&>(unit).SetLevel(0.2f + 0.8f * static_cast<float>(block % 50) / 50.0f); }},
    {"Echo",
     [](Setting setting)
     {
         auto unit = std::make_unique<Echo>();
         // The shortest delay splits a block into the most runs.
         unit->SetDelay(setting == kDearest ? 1.0f : 500.0f);
         unit->SetDecayRatio(setting == kDefaults ? 0.5f : 0.9f);
         return unit;
     },
     [](EffectUnit& unit, int block)
     {
         auto& echo = static_cast<Echo&>(unit);
         echo.SetDelay(100.0f + static_cast<float>(block % 40) * 10.0f); // crossfading all the time
         echo.SetWetMix(0.5f + 0.5f * static_cast<float>(block % 7) / 7.0f);
     }},
    {"Chorus",
     [](Setting setting)
     {
         auto unit = std::make_unique<Chorus>();
         if (setting != kDefaults)
         {
             unit->SetDelay(100.0f);
             unit->SetRate(20.0f);
             unit->SetDepth(1.0f);
         }
         return unit;
     },
     [](EffectUnit& unit, int block)
     { static_cast<Chorus&>(unit).SetDepth(0.5f + 0.5f * static_cast<float>(block % 30) / 30.0f); }},
};

// Four seconds of a busy stereo sound: noise under two tones, a little different in each channel.
const std::vector<float>& Sound()
{
    static const std::vector<float> sound = []
    {
        std::vector<float> values(4 * 48000 * kChannels);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const auto t = static_cast<float>(i / kChannels) / static_cast<float>(kUnitRate);
            values[i] = noise(random) + 0.3f * std::sin(6.2831853f * 110.0f * t) +
                        0.2f * std::sin(6.2831853f * (1320.0f + 7.0f * static_cast<float>(i % 2)) * t);
        }
        return values;
    }();
    return sound;
}

// A unit prepared for the bench's blocks and switched on.
void SwitchOn(EffectUnit& unit)
{
    unit.Prepare(kUnitRate, kChannels, kUnitBlock);
    unit.SetEnabled(true);
    unit.Reset();
}

// Block `index` of the sound (it wraps around) into `block`.
void LoadBlock(std::vector<float>& block, int index)
{
    const auto& sound = Sound();
    const auto blocks = static_cast<int>(sound.size() / block.size());
    std::memcpy(block.data(), sound.data() + static_cast<std::size_t>(index % blocks) * block.size(),
                block.size() * sizeof(float));
}

void RunUnit(benchmark::State& state, const UnitRow& row, Setting setting)
{
    auto unit = row.make(setting);
    SwitchOn(*unit);
    std::vector<float> block(kUnitBlock * kChannels);
    int at = 0;
    const auto next = [&]
    {
        LoadBlock(block, at);
        if (setting == kTurning && row.turn) row.turn(*unit, at);
        unit->Process(block.data(), kUnitBlock, kChannels);
        ++at;
    };
    for (int i = 0; i < 200; ++i) // a few seconds in: lines full, tails ringing
        next();
    for (auto _ : state)
    {
        next();
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter(
        kUnitBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The high-pass and the low-pass of a voice's chain at the bench's cutoffs (100 Hz and 5 kHz).
void AddRowFilters(EffectChain& chain)
{
    auto highPass = std::make_unique<HighPassFilter>();
    highPass->SetCutoff(100.0f);
    auto lowPass = std::make_unique<LowPassFilter>();
    lowPass->SetCutoff(5000.0f);
    chain.Add(std::move(highPass));
    chain.Add(std::move(lowPass));
}

// The units of 22 busy sources, each with its own chain (in the voices' order) and its own stretch of
// the sound, as the main screen's voices run them (cutoffs 100 Hz and 5 kHz, the other values the
// per-row defaults): the five units, then with every source also sending into one shared room (Sewer
// pipe) that answers into the mix. "of_block" is the share of the block's real-time period on one core.
void BM_UnitsOf22BusySources(benchmark::State& state)
{
    constexpr int kSources = 22;
    const bool withRoom = state.range(0) != 0;
    ReverbRoom room(ReverbEnvironment::SewerPipe);
    room.Prepare(kUnitRate, kUnitBlock);
    std::vector<float> mix(kUnitBlock * kChannels);
    std::vector<EffectChain> chains(kSources);
    for (auto& chain : chains)
    {
        AddRowFilters(chain);
        chain.Add(std::make_unique<Distortion>());
        chain.Add(std::make_unique<Chorus>());
        chain.Add(std::make_unique<Echo>());
        chain.Prepare(kUnitRate, kChannels, kUnitBlock);
        for (int i = 0; i < chain.Size(); ++i)
            chain.At(i)->SetEnabled(true);
    }
    std::vector<float> block(kUnitBlock * kChannels);
    int at = 0;
    const auto next = [&]
    {
        for (int s = 0; s < kSources; ++s)
        {
            LoadBlock(block, at + 37 * s);
            chains[static_cast<std::size_t>(s)].Process(block.data(), kUnitBlock, kChannels);
            if (withRoom)
            {
                float* send = room.SendBus();
                for (int f = 0; f < kUnitBlock; ++f)
                    send[f] += 0.5f * (block[2 * static_cast<std::size_t>(f)] +
                                       block[2 * static_cast<std::size_t>(f) + 1]);
            }
            benchmark::DoNotOptimize(block.data());
        }
        if (withRoom)
            room.Render(mix.data(), kUnitBlock, kChannels, static_cast<std::int64_t>(at) * kUnitBlock);
        benchmark::DoNotOptimize(mix.data());
        ++at;
    };
    for (int i = 0; i < 200; ++i)
        next();
    for (auto _ : state)
        next();
    state.counters["of_block"] = benchmark::Counter(
        kUnitBlock / kUnitRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitsOf22BusySources)->ArgName("shared_room")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The high-pass and the low-pass of one source on its chain, both on (cutoffs 100 Hz and 5 kHz), then
// also the distortion after them (at its default level), as the voices run them: one block through
// the units.
void BM_FilterPairBlock(benchmark::State& state)
{
    EffectChain chain;
    AddRowFilters(chain);
    if (state.range(0) != 0) chain.Add(std::make_unique<Distortion>());
    chain.Prepare(kUnitRate, kChannels, kUnitBlock);
    for (int i = 0; i < chain.Size(); ++i)
        chain.At(i)->SetEnabled(true);
    std::vector<float> block(kUnitBlock * kChannels);
    int at = 0;
    for (auto _ : state)
    {
        LoadBlock(block, at++);
        chain.Process(block.data(), kUnitBlock, kChannels);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter(
        kUnitBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterPairBlock)->ArgName("distortion")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// For reference, the reverb: one shared room fed a busy sound, the room that costs least (Sewer
// pipe, the rows' default) and the dearest (Dizzy: wobble and echo).
void BM_SharedRoomBlock(benchmark::State& state)
{
    ReverbRoom room(state.range(0) == 0 ? ReverbEnvironment::SewerPipe : ReverbEnvironment::Dizzy);
    room.Prepare(kUnitRate, kUnitBlock);
    const auto& sound = Sound();
    const int soundFrames = static_cast<int>(sound.size() / kChannels);
    std::vector<float> mix(kUnitBlock * kChannels);
    std::int64_t clock = 0;
    const auto next = [&]
    {
        float* send = room.SendBus();
        for (int f = 0; f < kUnitBlock; ++f)
            send[f] = sound[static_cast<std::size_t>((clock + f) % soundFrames) * kChannels];
        room.Render(mix.data(), kUnitBlock, kChannels, clock);
        clock += kUnitBlock;
    };
    for (int i = 0; i < 200; ++i)
        next();
    for (auto _ : state)
    {
        next();
        benchmark::DoNotOptimize(mix.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter(
        kUnitBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SharedRoomBlock)->ArgName("dizzy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const bool kRegistered = []
{
    for (const UnitRow& row : kUnitRows)
        for (const Setting setting : {kDefaults, kDearest, kTurning})
        {
            if (setting == kTurning && !row.turn) continue;
            const std::string name =
                std::string("BM_EffectUnitBlock/") + row.name + "/" + kSettingNames[setting];
            benchmark::RegisterBenchmark(name.c_str(), [&row, setting](benchmark::State& state)
                                         { RunUnit(state, row, setting); })
                ->Unit(benchmark::kMicrosecond);
        }
    return true;
}();
} // namespace
} // namespace wf
