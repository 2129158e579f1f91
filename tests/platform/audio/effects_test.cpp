// The six effect units measured on rendered audio: filter responses, the rooms' decay times, echo
// repeats, distortion harmonics and level, chorus shimmer; silence, wild parameter values and
// parameter jumps mid-tone.
#include "platform/audio/audio_source.h"
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/distortion.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/audio/effects/reverb.h"
#include "platform/juce_pch.h"
#include "support/case_name.h"
#include "support/offline_audio.h"

#include <AL/efx-presets.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>

namespace wf
{
namespace
{
using test::OfflineAudio;
constexpr double kRate = 48000.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One unit, switched on, on a source playing `clip` straight into the final mix.
template <typename Unit> struct UnitRig
{
    explicit UnitRig(std::shared_ptr<const AudioClip> clip, std::function<void(Unit&)> setUp = {})
    {
        source.SetClip(std::move(clip));
        source.AddEffect(std::make_unique<Unit>());
        unit = source.Effects().Find<Unit>();
        if (setUp)
            setUp(*unit);
        unit->SetEnabled(true);
        source.Play();
    }
    std::vector<float> Render(double seconds)
    {
        return audio.Render(static_cast<std::int64_t>(seconds * kRate));
    }

    OfflineAudio audio;
    AudioSource source{audio.mixer};
    Unit* unit = nullptr;
};

std::shared_ptr<AudioClip> Clip(std::vector<float> mono)
{
    std::vector<float> values(mono.size() * 2);
    for (std::size_t f = 0; f < mono.size(); ++f)
        values[2 * f] = values[2 * f + 1] = mono[f];
    return AudioClip::FromValues("test", std::move(values), 2, static_cast<int>(kRate));
}

double Db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// Magnitudes of a Hann-windowed stretch of 2^order frames of one channel, by bin.
std::vector<float> Spectrum(const std::vector<float>& out, int channel, std::int64_t from, int order)
{
    const auto size = static_cast<std::size_t>(1) << order;
    std::vector<float> data(2 * size, 0.0f);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = out[2 * (static_cast<std::size_t>(from) + i) + static_cast<std::size_t>(channel)];
    juce::dsp::WindowingFunction<float>(size, juce::dsp::WindowingFunction<float>::hann, false)
        .multiplyWithWindowingTable(data.data(), size);
    juce::dsp::FFT(order).performFrequencyOnlyForwardTransform(data.data());
    data.resize(size / 2);
    return data;
}

// The strongest bin within ±4 bins of `hertz`.
float Peak(const std::vector<float>& spectrum, double hertz, int order)
{
    const auto centre = static_cast<int>(std::lround(hertz * static_cast<double>(1 << order) / kRate));
    float peak = 0.0f;
    for (int b = std::max(0, centre - 4); b <= centre + 4 && b < static_cast<int>(spectrum.size()); ++b)
        peak = std::max(peak, spectrum[static_cast<std::size_t>(b)]);
    return peak;
}

bool AllFinite(const std::vector<float>& out)
{
    return std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); });
}

// ---- High-pass and low-pass -------------------------------------------------------------------------

struct FilterCase
{
    const char* name;
    ResonantFilter::Response response;
    float cutoff;       // as given
    float q;            // as given
    double heardCutoff; // what the unit keeps it at
    double heardQ;
    double hertz; // the tone measured
};

// The two-pole response the filter is designed to (the analogue one, frequency-warped to the rate).
double ExpectedGain(const FilterCase& c)
{
    const double w =
        std::tan(std::numbers::pi * c.hertz / kRate) / std::tan(std::numbers::pi * c.heardCutoff / kRate);
    const double denominator = std::sqrt((1.0 - w * w) * (1.0 - w * w) + (w / c.heardQ) * (w / c.heardQ));
    return c.response == ResonantFilter::Response::HighPass ? w * w / denominator : 1.0 / denominator;
}

class FilterResponse : public testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterResponse, MatchesTheDesignWithinOneDecibel)
{
    const auto c = GetParam();
    const auto set = [&](ResonantFilter& unit)
    {
        unit.SetCutoff(c.cutoff);
        unit.SetResonance(c.q);
    };
    auto tone = test::SineClip(c.hertz, 48000);
    std::vector<float> out;
    if (c.response == ResonantFilter::Response::HighPass)
        out = UnitRig<HighPassFilter>(tone, set).Render(1.0);
    else
        out = UnitRig<LowPassFilter>(tone, set).Render(1.0);
    ASSERT_TRUE(AllFinite(out));
    const double heard = test::Rms(out, 2, 0, 24000, 48000) / (0.5 / std::numbers::sqrt2);
    EXPECT_NEAR(Db(heard), Db(ExpectedGain(c)), 1.0) << "heard " << heard;
    EXPECT_EQ(test::Rms(out, 2, 0, 24000, 48000), test::Rms(out, 2, 1, 24000, 48000)); // both channels alike
}

using R = ResonantFilter::Response;
INSTANTIATE_TEST_SUITE_P(
    Units, FilterResponse,
    testing::Values(FilterCase{"HighPassBelowCutoff", R::HighPass, 500, 1, 500, 1, 100},
                    FilterCase{"HighPassAtCutoff", R::HighPass, 500, 1, 500, 1, 500},
                    FilterCase{"HighPassAbove", R::HighPass, 500, 1, 500, 1, 4000},
                    FilterCase{"HighPassGentleDeepBass", R::HighPass, 80, 0.707f, 80, 0.707, 40},
                    FilterCase{"LowPassBelow", R::LowPass, 500, 1, 500, 1, 100},
                    FilterCase{"LowPassAtCutoff", R::LowPass, 500, 1, 500, 1, 500},
                    FilterCase{"LowPassAbove", R::LowPass, 500, 1, 500, 1, 4000},
                    FilterCase{"LowPassResonantPeak", R::LowPass, 2000, 4, 2000, 4, 2000},
                    FilterCase{"LowPassHighCutoff", R::LowPass, 15000, 0.707f, 15000, 0.707, 12000},
                    // Out of range: held at 10 Hz .. 0.45 × rate and Q 0.1 .. 20.
                    FilterCase{"LowPassNegativeCutoffIsTenHertz", R::LowPass, -500, 1, 10, 1, 1000},
                    FilterCase{"LowPassZeroCutoffIsTenHertz", R::LowPass, 0, 1, 10, 1, 200},
                    FilterCase{"HighPassHugeCutoffIsBelowNyquist", R::HighPass, 1e9f, 1, 21600, 1, 1000},
                    FilterCase{"LowPassNaNCutoffKeepsTheStart", R::LowPass, kNaN, 1, 500, 1, 1000},
                    FilterCase{"LowPassInfiniteCutoff", R::LowPass, kInf, 1, 21600, 1, 12000},
                    FilterCase{"LowPassZeroQ", R::LowPass, 1000, 0, 1000, 0.1, 1000},
                    FilterCase{"LowPassHugeQ", R::LowPass, 1000, 1e6f, 1000, 20, 1500}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Every unit: silence, tails and wild values --------------------------------------------------------

struct UnitKind
{
    const char* name;
    std::function<std::unique_ptr<EffectUnit>()> make;
};

const UnitKind kUnits[] = {
    {"HighPass", [] { return std::make_unique<HighPassFilter>(); }},
    {"LowPass", [] { return std::make_unique<LowPassFilter>(); }},
    {"Distortion", [] { return std::make_unique<Distortion>(); }},
    {"Reverb", [] { return std::make_unique<Reverb>(); }},
    {"Echo", [] { return std::make_unique<Echo>(); }},
    {"Chorus", [] { return std::make_unique<Chorus>(); }},
};

std::vector<float> RenderThrough(std::unique_ptr<EffectUnit> unit, std::shared_ptr<const AudioClip> clip,
                                 double seconds)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    source.SetClip(std::move(clip));
    unit->SetEnabled(true);
    source.AddEffect(std::move(unit));
    source.Play();
    return audio.Render(static_cast<std::int64_t>(seconds * kRate));
}

class EveryUnit : public testing::TestWithParam<UnitKind>
{
};

TEST_P(EveryUnit, SilenceStaysSilence)
{
    const auto out = RenderThrough(GetParam().make(), test::ConstantClip(96000, 0.0f), 2.0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

INSTANTIATE_TEST_SUITE_P(Units, EveryUnit, testing::ValuesIn(kUnits),
                         [](const auto& info) { return std::string(info.param.name); });

// Units set to ring out fast: a tail that falls through the smallest floats is flushed to zero
// rather than dragging on in subnormal values, which stall the processor.
const UnitKind kFastTails[] = {
    {"EchoOfAMillisecond",
     []
     {
         auto u = std::make_unique<Echo>();
         u->SetDelay(1.0f);
         return u;
     }},
    {"LowPass", [] { return std::make_unique<LowPassFilter>(); }},
};

class FastTail : public testing::TestWithParam<UnitKind>
{
};

TEST_P(FastTail, NeverTurnsSubnormal)
{
    // A loud hit, then three seconds of silence.
    std::vector<float> hit(3 * 48000, 0.0f);
    for (int f = 0; f < 2400; ++f)
        hit[static_cast<std::size_t>(f)] = 0.9f * std::sin(0.3f * static_cast<float>(f));
    const auto out = RenderThrough(GetParam().make(), Clip(hit), 3.0);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE(out[i] == 0.0f || std::isnormal(out[i])) << "value " << i << " is " << out[i];
    EXPECT_EQ(out.back(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Units, FastTail, testing::ValuesIn(kFastTails),
                         [](const auto& info) { return std::string(info.param.name); });

struct Setter
{
    const char* name;
    std::function<std::unique_ptr<EffectUnit>(float)> make; // a unit with one parameter set to the value
};

template <typename Unit, auto Set> std::function<std::unique_ptr<EffectUnit>(float)> Making()
{
    return [](float value)
    {
        auto unit = std::make_unique<Unit>();
        ((*unit).*Set)(value);
        return unit;
    };
}

const Setter kSetters[] = {
    {"HighPassCutoff", Making<HighPassFilter, &HighPassFilter::SetCutoff>()},
    {"HighPassResonance", Making<HighPassFilter, &HighPassFilter::SetResonance>()},
    {"LowPassCutoff", Making<LowPassFilter, &LowPassFilter::SetCutoff>()},
    {"LowPassResonance", Making<LowPassFilter, &LowPassFilter::SetResonance>()},
    {"DistortionLevel", Making<Distortion, &Distortion::SetLevel>()},
    {"EchoDelay", Making<Echo, &Echo::SetDelay>()},
    {"EchoDecayRatio", Making<Echo, &Echo::SetDecayRatio>()},
    {"EchoWetMix", Making<Echo, &Echo::SetWetMix>()},
    {"EchoDryMix", Making<Echo, &Echo::SetDryMix>()},
    {"ChorusDelay", Making<Chorus, &Chorus::SetDelay>()},
    {"ChorusRate", Making<Chorus, &Chorus::SetRate>()},
    {"ChorusDepth", Making<Chorus, &Chorus::SetDepth>()},
    {"ReverbRoomNumber",
     [](float value)
     {
         auto unit = std::make_unique<Reverb>();
         unit->SetEnvironment(
             static_cast<ReverbEnvironment>(std::isfinite(value) ? std::clamp(value, -1e6f, 1e6f) : -7.0f));
         return unit;
     }},
};

struct Wild
{
    const char* name;
    float value;
};

const Wild kWildValues[] = {{"NaN", kNaN},         {"Infinity", kInf},  {"MinusInfinity", -kInf},
                            {"MinusHuge", -1e30f}, {"MinusOne", -1.0f}, {"Zero", 0.0f},
                            {"Tiny", 1e-30f},      {"Huge", 1e30f}};

class WildValue : public testing::TestWithParam<std::tuple<Setter, Wild>>
{
};

TEST_P(WildValue, GivesFiniteBoundedSound)
{
    const auto& [setter, wild] = GetParam();
    // Half a second of a loud chord with noise, then a second and a half to ring out.
    juce::Random random(7);
    std::vector<float> loud(2 * 48000, 0.0f);
    for (int f = 0; f < 24000; ++f)
        loud[static_cast<std::size_t>(f)] = 0.5f * std::sin(0.05f * static_cast<float>(f)) +
                                            0.3f * std::sin(0.37f * static_cast<float>(f)) +
                                            0.2f * (random.nextFloat() - 0.5f);
    const auto out = RenderThrough(setter.make(wild.value), Clip(loud), 2.0);
    ASSERT_TRUE(AllFinite(out));
    EXPECT_LT(test::Peak(out, 2, 0, 0, 96000), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Units, WildValue,
                         testing::Combine(testing::ValuesIn(kSetters), testing::ValuesIn(kWildValues)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- Reverb --------------------------------------------------------------------------------------------

struct RoomCase
{
    ReverbEnvironment room;
    EFXEAXREVERBPROPERTIES published;
    bool wobbles;
};

const RoomCase kRooms[] = {
    {ReverbEnvironment::Dizzy, EFX_REVERB_PRESET_DIZZY, true},
    {ReverbEnvironment::Drugged, EFX_REVERB_PRESET_DRUGGED, true},
    {ReverbEnvironment::Hallway, EFX_REVERB_PRESET_HALLWAY, false},
    {ReverbEnvironment::SewerPipe, EFX_REVERB_PRESET_SEWERPIPE, false},
    {ReverbEnvironment::StoneRoom, EFX_REVERB_PRESET_STONEROOM, false},
    {ReverbEnvironment::Psychotic, EFX_REVERB_PRESET_PSYCHOTIC, true},
    {ReverbEnvironment::Bathroom, EFX_REVERB_PRESET_BATHROOM, false},
};

// The decay time of the room's impulse response in a band around `hertz` (two band-pass sections of
// quality q): the Schroeder energy decay of the band, its slope between −5 and −25 dB, extended to 60 dB.
double DecayTime(const std::vector<float>& out, double hertz, double q, double top = -5.0,
                 double bottom = -25.0)
{
    const auto frames = out.size() / 2;
    std::vector<double> band(frames);
    const auto k = juce::dsp::IIR::ArrayCoefficients<double>::makeBandPass(kRate, hertz, q);
    for (int pass = 0; pass < 2; ++pass) // two sections: a steeper band
    {
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t f = 1; f < frames; ++f) // frame 0 is the untouched hit
        {
            const double x = pass == 0 ? 0.5 * (out[2 * f] + out[2 * f + 1]) : band[f];
            const double y = (k[0] * x + s1) / k[3];
            s1 = (k[1] * x - k[4] * y) / k[3] + s2;
            s2 = (k[2] * x - k[5] * y) / k[3];
            band[f] = y;
        }
    }
    std::vector<double> energy(frames + 1, 0.0);
    for (std::size_t f = frames; f-- > 0;)
        energy[f] = energy[f + 1] + band[f] * band[f];
    // Least squares over the frames whose remaining energy is −5 .. −25 dB of the whole.
    double n = 0.0, st = 0.0, sl = 0.0, stt = 0.0, stl = 0.0;
    for (std::size_t f = 0; f < frames; ++f)
    {
        const double level = 10.0 * std::log10(energy[f] / energy[0]);
        if (level > top || level < bottom)
            continue;
        const double t = static_cast<double>(f) / kRate;
        n += 1.0, st += t, sl += level, stt += t * t, stl += t * level;
    }
    const double slope = (n * stl - st * sl) / (n * stt - st * st); // dB per second
    return -60.0 / slope;
}

std::vector<float> RoomImpulse(ReverbEnvironment room, double seconds, std::int64_t silenceFirst = 0)
{
    std::vector<float> hit(static_cast<std::size_t>(seconds * kRate) + static_cast<std::size_t>(silenceFirst),
                           0.0f);
    hit[static_cast<std::size_t>(silenceFirst)] = 1.0f;
    return UnitRig<Reverb>(Clip(hit), [room](Reverb& r) { r.SetEnvironment(room); }).Render(seconds);
}

class Room : public testing::TestWithParam<RoomCase>
{
};

TEST_P(Room, DecaysInItsPublishedTime)
{
    const auto c = GetParam();
    const double decay = c.published.flDecayTime;
    const auto out = RoomImpulse(c.room, 0.8 * decay + 1.0);
    ASSERT_TRUE(AllFinite(out));
    EXPECT_NEAR(DecayTime(out, 700.0, 2.0), decay, 0.2 * decay);
    // The high end dies in the time its HF ratio gives (Sewer pipe's dark ring, Bathroom's bright one).
    // A narrow band there still takes in a little of the slower sound just below it, where a dark
    // room's decay changes steeply: a little more room.
    const double high = decay * c.published.flDecayHFRatio;
    EXPECT_NEAR(DecayTime(out, c.published.flHFReference, 12.0), high, 0.25 * high);
}

// Energy of the band around `hertz` (two band-pass sections of quality 2) of one channel, the first
// `skip` frames left out.
double BandEnergy(const std::vector<float>& out, int channel, double hertz, std::size_t skip)
{
    const auto k = juce::dsp::IIR::ArrayCoefficients<double>::makeBandPass(kRate, hertz, 2.0);
    std::vector<double> band(out.size() / 2, 0.0);
    for (std::size_t f = skip; f < band.size(); ++f)
        band[f] = out[2 * f + static_cast<std::size_t>(channel)];
    for (int pass = 0; pass < 2; ++pass)
    {
        double s1 = 0.0, s2 = 0.0;
        for (double& x : band)
        {
            const double y = (k[0] * x + s1) / k[3];
            s1 = (k[1] * x - k[4] * y) / k[3] + s2;
            s2 = (k[2] * x - k[5] * y) / k[3];
            x = y;
        }
    }
    double energy = 0.0;
    for (const double v : band)
        energy += v * v;
    return energy;
}

TEST_P(Room, IsAsLoudAsItsPublishedLevels)
{
    // In the middle of the range, where the room's tone leaves the sound as it is, an impulse's
    // reflections and late reverb carry its energy times the rooms' published gains.
    const auto c = GetParam();
    const auto& p = c.published;
    const auto out = RoomImpulse(c.room, 1.2 * p.flDecayTime + 1.0);
    std::vector<float> hit(out.size(), 0.0f);
    hit[0] = hit[1] = 1.0f;
    const double expected =
        std::pow(p.flGain * p.flReflectionsGain, 2.0) + std::pow(p.flGain * p.flLateReverbGain, 2.0);
    for (int channel = 0; channel < 2; ++channel)
    {
        const double heard = BandEnergy(out, channel, 700.0, 1) / BandEnergy(hit, channel, 700.0, 0);
        EXPECT_NEAR(10.0 * std::log10(heard), 10.0 * std::log10(expected), 1.5) << "channel " << channel;
    }
}

TEST_P(Room, WobblesOnlyWhereTheRoomModulates)
{
    // The same hit a tenth of a second later: a still room answers with the same tail, shifted; a
    // wobbling one meets its wobble at another phase and answers differently.
    const auto c = GetParam();
    const std::int64_t shift = 4800;
    const auto early = RoomImpulse(c.room, 2.0);
    const auto late = RoomImpulse(c.room, 2.0, shift);
    double difference = 0.0, energy = 0.0;
    for (std::size_t i = 0; i + 2 * static_cast<std::size_t>(shift) < early.size(); ++i)
    {
        const double d = early[i] - late[i + 2 * static_cast<std::size_t>(shift)];
        difference += d * d;
        energy += static_cast<double>(early[i]) * early[i];
    }
    if (c.wobbles)
        EXPECT_GT(Db(std::sqrt(difference / energy)), -40.0);
    else
        EXPECT_LT(Db(std::sqrt(difference / energy)), -100.0);
}

INSTANTIATE_TEST_SUITE_P(Environments, Room, testing::ValuesIn(kRooms),
                         [](const auto& info)
                         { return test::CaseName(ReverbEnvironmentName(info.param.room)); });

// A voice leaving its room (its reverb switched off, or set to another room) sends nothing more into
// it, and what the room has taken in rings on untouched.
struct Leaving
{
    const char* name;
    std::function<void(Reverb&)> leave;
};

class LeavingTheRoom : public testing::TestWithParam<Leaving>
{
};

TEST_P(LeavingTheRoom, LetsTheOldTailRingOnAsIfTheVoiceHadStayed)
{
    // A tenth of a second of tone into the sewer pipe, then silence: half a second in, one voice
    // leaves and the other stays. Either sends only silence from then on.
    std::vector<float> hit(96000, 0.0f);
    for (int f = 0; f < 4800; ++f)
        hit[static_cast<std::size_t>(f)] = 0.5f * std::sin(0.1f * static_cast<float>(f));
    const auto sewer = [](Reverb& r) { r.SetEnvironment(ReverbEnvironment::SewerPipe); };
    UnitRig<Reverb> stays(Clip(hit), sewer);
    UnitRig<Reverb> leaves(Clip(hit), sewer);
    ASSERT_EQ(stays.Render(0.5), leaves.Render(0.5));
    GetParam().leave(*leaves.unit);
    const auto ringing = stays.Render(1.0);
    const auto after = leaves.Render(1.0);
    EXPECT_GT(test::Rms(after, 2, 0, 0, 256), 1e-3) << "the tail is not cut";
    EXPECT_EQ(after, ringing);
    EXPECT_EQ(leaves.audio.mixer.SoundingRooms(), 1u << static_cast<int>(ReverbEnvironment::SewerPipe))
        << "silence sent elsewhere wakes no other room";
}

INSTANTIATE_TEST_SUITE_P(
    Reverb, LeavingTheRoom,
    testing::Values(Leaving{"SwitchedOff", [](Reverb& r) { r.SetEnabled(false); }},
                    Leaving{"MovedToTheBathroom",
                            [](Reverb& r) { r.SetEnvironment(ReverbEnvironment::Bathroom); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Echo ----------------------------------------------------------------------------------------------

struct EchoCase
{
    const char* name;
    float delayMs, decay, wet, dry;
    std::int64_t heardDelay; // frames
    float heardDecay;
};

class EchoRepeats : public testing::TestWithParam<EchoCase>
{
};

TEST_P(EchoRepeats, ComeAtTheDelayEachTheDecayRatioOfTheLast)
{
    const auto c = GetParam();
    const double seconds = std::min(4.5, 4.0 * static_cast<double>(c.heardDelay) / kRate + 0.1);
    std::vector<float> hit(static_cast<std::size_t>(seconds * kRate), 0.0f);
    hit[0] = 1.0f;
    UnitRig<Echo> rig(Clip(hit),
                      [&](Echo& e)
                      {
                          e.SetDelay(c.delayMs);
                          e.SetDecayRatio(c.decay);
                          e.SetWetMix(c.wet);
                          e.SetDryMix(c.dry);
                      });
    const auto out = rig.Render(seconds);
    for (std::size_t f = 0; f < out.size() / 2; ++f)
    {
        const auto at = static_cast<std::int64_t>(f);
        float expected = 0.0f;
        if (at == 0)
            expected = std::min(std::max(c.dry, 0.0f), 1.0f);
        else if (at % c.heardDelay == 0)
            expected = c.wet * std::pow(c.heardDecay, static_cast<float>(at / c.heardDelay - 1));
        ASSERT_NEAR(out[2 * f], expected, 1e-6f) << "frame " << f;
        ASSERT_EQ(out[2 * f], out[2 * f + 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, EchoRepeats,
                         testing::Values(EchoCase{"Defaults", 500, 0.5f, 1, 1, 24000, 0.5f},
                                         EchoCase{"ShortAndQuiet", 120, 0.8f, 0.5f, 0.25f, 5760, 0.8f},
                                         EchoCase{"LongestAndWetOnly", 2000, 0.3f, 1, 0, 96000, 0.3f},
                                         EchoCase{"BeyondTheLongestIsTheLongest", 9000, 0.3f, 1, 0, 96000,
                                                  0.3f},
                                         EchoCase{"NegativeDelayIsOneMillisecond", -10, 0.5f, 1, 1, 48, 0.5f},
                                         EchoCase{"DecayAboveOneStillDies", 100, 4.0f, 1, 1, 4800, 0.99f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A steady delay is the textbook echo, value for value: the line takes the sound plus the repeat
// times the decay ratio, the listener hears the dry sound plus the repeat at the wet level; whatever
// the blocks, with silent stretches between sounds (a short delay, one between two blocks, the
// longest).
struct SteadyEchoCase
{
    const char* name;
    float delayMs, decay, wet, dry;
};

class SteadyEcho : public testing::TestWithParam<SteadyEchoCase>
{
};

TEST_P(SteadyEcho, IsTheTextbookEchoValueForValue)
{
    const auto c = GetParam();
    Echo echo;
    echo.SetDelay(c.delayMs);
    echo.SetDecayRatio(c.decay);
    echo.SetWetMix(c.wet);
    echo.SetDryMix(c.dry);
    echo.Prepare(kRate, 2, 512);
    const auto delay = static_cast<std::size_t>(std::lround(c.delayMs * kRate / 1000.0));
    const std::size_t frames = 3 * delay + 20000;
    juce::Random random(7);
    std::vector<float> in(2 * frames, 0.0f);
    for (std::size_t f = 0; f < frames; ++f)
        if ((f / 3000) % 3 != 2) // every third stretch silent
            for (std::size_t ch = 0; ch < 2; ++ch)
                in[2 * f + ch] = random.nextFloat() - 0.5f;
    std::vector<float> line(2 * frames, 0.0f), expected(2 * frames);
    for (std::size_t i = 0; i < 2 * frames; ++i)
    {
        const float repeat = i >= 2 * delay ? line[i - 2 * delay] : 0.0f;
        line[i] = in[i] + repeat * c.decay;
        expected[i] = in[i] * c.dry + repeat * c.wet;
    }
    std::vector<float> out = in;
    const int sizes[] = {256, 1, 511, 37, 512, 128};
    for (std::size_t at = 0, k = 0; at < frames; ++k)
    {
        const int n = std::min(sizes[k % std::size(sizes)], static_cast<int>(frames - at));
        echo.Process(out.data() + 2 * at, n, 2);
        at += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < 2 * frames; ++i)
        ASSERT_EQ(out[i], expected[i]) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(Units, SteadyEcho,
                         testing::Values(SteadyEchoCase{"Defaults", 500, 0.5f, 1, 1},
                                         SteadyEchoCase{"Shortest", 1, 0.9f, 0.7f, 0.3f},
                                         SteadyEchoCase{"BetweenTwoBlocks", 7.9f, 0.9f, 0.5f, 1},
                                         SteadyEchoCase{"Longest", 2000, 0.3f, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Distortion ----------------------------------------------------------------------------------------

TEST(Distortion, LevelZeroIsClean)
{
    const auto tone = test::SineClip(440.0, 48000);
    UnitRig<Distortion> rig(tone, [](Distortion& d) { d.SetLevel(0.0f); });
    const auto out = rig.Render(1.0);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], (*tone->Samples())[i]) << i;
}

TEST(Distortion, AddsMoreHarmonicsAsTheLevelRises)
{
    // Harmonic distortion of a 440 Hz tone: the harmonics 2 to 9 against the fundamental.
    constexpr int kOrder = 15;
    double last = -200.0;
    for (const float level : {0.1f, 0.5f, 1.0f})
    {
        UnitRig<Distortion> rig(test::SineClip(440.0, 96000), [&](Distortion& d) { d.SetLevel(level); });
        const auto spectrum = Spectrum(rig.Render(2.0), 0, 24000, kOrder);
        double harmonics = 0.0;
        for (int k = 2; k <= 9; ++k)
            harmonics += std::pow(Peak(spectrum, k * 440.0, kOrder), 2.0);
        const double distortion = Db(std::sqrt(harmonics) / Peak(spectrum, 440.0, kOrder));
        EXPECT_GT(distortion, -30.0) << "level " << level;
        EXPECT_GT(distortion, last) << "level " << level; // towards a square's −6.4 dB
        last = distortion;
    }
}

TEST(Distortion, AGlideKeepsTheChannelsAlikeAndEndsAtTheNewLevel)
{
    // A level turned up mid-tone glides there; once it has, the sound is that of the new level.
    const auto tone = test::SineClip(220.0, 2 * 48000);
    UnitRig<Distortion> turned(tone, [](Distortion& d) { d.SetLevel(0.2f); });
    UnitRig<Distortion> steady(tone, [](Distortion& d) { d.SetLevel(0.9f); });
    turned.Render(0.5);
    steady.Render(0.5);
    turned.unit->SetLevel(0.9f);
    const auto after = turned.Render(1.0);
    const auto reference = steady.Render(1.0);
    for (std::size_t f = 0; f < after.size() / 2; ++f)
        ASSERT_EQ(after[2 * f], after[2 * f + 1]) << "frame " << f;
    for (std::size_t i = 2 * 36000; i < after.size(); ++i) // the last quarter second
        ASSERT_NEAR(after[i], reference[i], 1e-3f) << "value " << i;
}

class DistortionLoudness : public testing::TestWithParam<std::tuple<float, float>>
{
};

TEST_P(DistortionLoudness, StaysNearTheInput)
{
    const auto [level, amplitude] = GetParam();
    UnitRig<Distortion> rig(test::SineClip(220.0, 96000, 2, 48000, amplitude),
                            [&](Distortion& d) { d.SetLevel(level); });
    const auto out = rig.Render(2.0);
    const double ratio = test::Rms(out, 2, 0, 48000, 96000) / (amplitude / std::numbers::sqrt2);
    EXPECT_NEAR(Db(ratio), 0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Units, DistortionLoudness,
                         testing::Combine(testing::Values(0.25f, 0.5f, 1.0f),
                                          testing::Values(0.05f, 0.3f, 0.9f)),
                         [](const auto& info)
                         {
                             return "Level" + test::NumberName(std::get<0>(info.param)) + "_Amplitude" +
                                    test::NumberName(std::get<1>(info.param));
                         });

// ---- Chorus --------------------------------------------------------------------------------------------

// How far the loudness of a steady tone swings across 20 ms windows, in dB (max over min).
double LoudnessSwing(const std::vector<float>& out, std::int64_t from, std::int64_t to)
{
    double lowest = 1e9, highest = 0.0;
    for (std::int64_t at = from; at + 960 <= to; at += 960)
    {
        const double rms = test::Rms(out, 2, 0, at, at + 960);
        lowest = std::min(lowest, rms);
        highest = std::max(highest, rms);
    }
    return Db(highest / lowest);
}

TEST(Chorus, DefaultsShimmerLikeAChorusNotAVibrato)
{
    // Mixed with the untouched tone, the swaying copy makes the loudness rise and fall at the rate; a
    // vibrato (the copy alone) would keep it steady.
    UnitRig<Chorus> rig(test::SineClip(1000.0, 4 * 48000));
    const auto out = rig.Render(4.0);
    EXPECT_GT(LoudnessSwing(out, 48000, 4 * 48000), 6.0);
    // The two channels sway apart: a wider sound.
    EXPECT_GT(std::abs(test::Rms(out, 2, 0, 60000, 66000) - test::Rms(out, 2, 1, 60000, 66000)), 0.01);
}

TEST(Chorus, WithoutDepthIsASteadyDoubling)
{
    UnitRig<Chorus> rig(test::SineClip(1000.0, 3 * 48000), [](Chorus& c) { c.SetDepth(0.0f); });
    const auto out = rig.Render(3.0);
    EXPECT_LT(LoudnessSwing(out, 48000, 3 * 48000), 0.1);
    // Half the tone now and half of it 40 ms ago.
    for (std::int64_t f = 48000; f < 48100; ++f)
        ASSERT_NEAR(out[static_cast<std::size_t>(2 * f)],
                    0.25f * (std::sin(2.0 * std::numbers::pi * 1000.0 * f / kRate) +
                             std::sin(2.0 * std::numbers::pi * 1000.0 * (f - 1920) / kRate)),
                    1e-4);
}

// ---- Jumps mid-tone ------------------------------------------------------------------------------------

// Sets one parameter of a unit made by Making<Unit, Set>.
template <typename Unit, auto Set> std::function<void(EffectUnit&, float)> Setting()
{
    return [](EffectUnit& unit, float value) { (static_cast<Unit&>(unit).*Set)(value); };
}

struct JumpCase
{
    const char* name;
    std::function<std::unique_ptr<EffectUnit>(float)> make; // with the parameter at `from`
    float from;
    std::function<void(EffectUnit&, float)> set;
    float to;
    double loudestClick; // dB against the tone
};

const JumpCase kJumps[] = {
    {"LowPassCutoff", Making<LowPassFilter, &LowPassFilter::SetCutoff>(), 8000.0f,
     Setting<LowPassFilter, &LowPassFilter::SetCutoff>(), 300.0f, -80.0},
    {"HighPassCutoff", Making<HighPassFilter, &HighPassFilter::SetCutoff>(), 100.0f,
     Setting<HighPassFilter, &HighPassFilter::SetCutoff>(), 3000.0f, -80.0},
    {"EchoDelay", Making<Echo, &Echo::SetDelay>(), 90.0f, Setting<Echo, &Echo::SetDelay>(), 310.0f, -80.0},
    {"EchoWetMix", Making<Echo, &Echo::SetWetMix>(), 0.0f, Setting<Echo, &Echo::SetWetMix>(), 1.0f, -80.0},
    {"EchoDryMix", Making<Echo, &Echo::SetDryMix>(), 1.0f, Setting<Echo, &Echo::SetDryMix>(), 0.0f, -80.0},
    // A new chorus delay bends the copy's pitch on the way, as a tape would: no click, a little splatter.
    {"ChorusDelay", Making<Chorus, &Chorus::SetDelay>(), 40.0f, Setting<Chorus, &Chorus::SetDelay>(), 5.0f,
     -55.0},
    // Turned up, the chorus reads further back than it did: the sound it held must still be there.
    {"ChorusDelayUp", Making<Chorus, &Chorus::SetDelay>(), 5.0f, Setting<Chorus, &Chorus::SetDelay>(), 90.0f,
     -50.0},
    {"ChorusDepth", Making<Chorus, &Chorus::SetDepth>(), 0.03f, Setting<Chorus, &Chorus::SetDepth>(), 0.5f,
     -60.0},
};

// The loudest 10 ms above 6 kHz, in dB against the tone: a click is a burst of the high end, which
// a 1 kHz tone (and any delayed or filtered copy of it) does not have.
double ClickLevel(const std::vector<float>& out, std::size_t from, std::size_t to)
{
    const auto k = juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass(kRate, 6000.0, 0.7071);
    std::vector<double> high(out.size() / 2, 0.0);
    for (int pass = 0; pass < 4; ++pass) // four sections: −48 dB an octave
    {
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t f = 0; f < high.size(); ++f)
        {
            const double x = pass == 0 ? out[2 * f] : high[f];
            const double y = (k[0] * x + s1) / k[3];
            s1 = (k[1] * x - k[4] * y) / k[3] + s2;
            s2 = (k[2] * x - k[5] * y) / k[3];
            high[f] = y;
        }
    }
    double loudest = 0.0;
    for (std::size_t at = from; at + 480 <= to; at += 240)
    {
        double sum = 0.0;
        for (std::size_t f = at; f < at + 480; ++f)
            sum += high[f] * high[f];
        loudest = std::max(loudest, std::sqrt(sum / 480.0));
    }
    return Db(loudest / (0.5 / std::numbers::sqrt2));
}

class ParameterJump : public testing::TestWithParam<JumpCase>
{
};

TEST_P(ParameterJump, GlidesWithoutAClick)
{
    OfflineAudio audio;
    AudioSource source(audio.mixer);
    // The tone fades in over 10 ms: its start, and the echo's repeats of it, are smooth too.
    std::vector<float> tone(96000);
    for (std::size_t f = 0; f < tone.size(); ++f)
        tone[f] =
            0.5f * std::min(1.0f, static_cast<float>(f) / 480.0f) *
            static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(f) / kRate));
    source.SetClip(Clip(tone));
    const auto& c = GetParam();
    auto unit = c.make(c.from);
    EffectUnit& kept = *unit;
    unit->SetEnabled(true);
    source.AddEffect(std::move(unit));
    source.Play();
    auto out = audio.Render(48000);
    c.set(kept, c.to);
    const auto after = audio.Render(24000);
    out.insert(out.end(), after.begin(), after.end());
    EXPECT_LT(ClickLevel(out, 24000, 48000), -90.0); // the steady sound before the jump
    EXPECT_LT(ClickLevel(out, 48000, 72000), c.loudestClick);
}

INSTANTIATE_TEST_SUITE_P(Units, ParameterJump, testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
