// The effect operations of both kinds of voice, a step voice (Sequencer) and a lead player
// (Lead_Play), each built as the screen layout builds it: its own audio source with the six units.
#include "engine/lead_play.h"
#include "engine/voice_effects.h"
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/distortion.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/audio/effects/reverb.h"
#include "support/offline_audio_log.h"
#include "voice_rig.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

namespace wf
{
namespace
{
// Runs the same checks on two kinds of voice through the VoiceEffects operations they share. A
// typed fixture builds an object with an audio source, fits the units and attaches the voice by
// one of the AttachVoice specialisations, while a table of member pointers lets a single loop
// cover every switchable effect. Most checks call an operation on the voice and read the result
// from the unit in the source's chain, so the two ends must agree. One check renders audio and
// compares loudness. The last two build voices lacking units or a source and count log lines.
template <typename Voice> Voice& AttachVoice(ScreenObject& object);

// The 96000-frame clip far outlasts a step of 6000 frames, so with every step on, the tone is cut
// by the next hit and never runs out.
template <> Sequencer& AttachVoice<Sequencer>(ScreenObject& object)
{
    Sequencer::Settings settings;
    settings.clip = test::SineClip(440.0, 96000);
    settings.signatureLo = 16;
    return object.AddComponent<Sequencer>(std::move(settings));
}

// The player gets no clip here; a test that needs sound from it sets one on the source.
template <> Lead_Play& AttachVoice<Lead_Play>(ScreenObject& object)
{
    return object.AddComponent<Lead_Play>();
}

// The rig's root owns the object, so source and voice are plain pointers that hold as long as the
// rig does. Because the base class depends on the template parameter, test bodies must reach these
// members through this->.
template <typename Voice> class VoiceEffectsTest : public testing::Test
{
  protected:
    // The source and its units are in place before the voice joins the object, and one frame runs
    // before the test body. If the units can not be installed, the fatal assertion ends the set-up
    // and the body is not run, so voice is not used while null.
    void SetUp() override
    {
        auto& object = rig.root.AddChild<ScreenObject>("Voice");
        source = &object.AddComponent<AudioSourceComponent>(rig.audio.mixer).Source();
        ASSERT_TRUE(InstallVoiceEffectUnits(*source));
        voice = &AttachVoice<Voice>(object);
        rig.Frames(1);
    }
    // Finds the unit by its type and dereferences the result at once, so it relies on SetUp having
    // installed the units.
    template <typename Unit> Unit& UnitOf() const { return *source->Effects().Find<Unit>(); }

    test::VoiceRig rig;
    AudioSource* source = nullptr;
    Voice* voice = nullptr;
};

using Voices = testing::Types<Sequencer, Lead_Play>;
TYPED_TEST_SUITE(VoiceEffectsTest, Voices);

// One effect's operations, its switch field and its unit, for the tables below.
struct EffectSwitch
{
    const char* name;
    void (VoiceEffects::*flip)();
    void (VoiceEffects::*set)(bool);
    // A pointer to a data member: voice.*e.field names the switch inside a given voice, which can
    // then be read as a bool or assigned.
    VoiceEffects::Switch VoiceEffects::*field;
    // The table is built before any source exists, so it holds a lookup to run on a chain later
    // instead of a unit.
    std::function<EffectUnit*(const EffectChain&)> unit;
};

// Gives each typed lookup the same signature, returning the base pointer, so that units of
// different classes fit one table column.
template <typename Unit> EffectUnit* Of(const EffectChain& chain)
{
    return chain.Find<Unit>();
}

// The entries of a row must all belong to one effect: with a field or unit from another row, a
// flip would show up in the wrong place.
const EffectSwitch kEffects[] = {
    {"high-pass", &VoiceEffects::HiGHPASS_ON_OFF, &VoiceEffects::HiGHPASS_SET_ON_OFF,
     &VoiceEffects::HiGHPASS_ON, Of<HighPassFilter>},
    {"low-pass", &VoiceEffects::LOWPASS_ON_OFF, &VoiceEffects::LOWPASS_SET_ON_OFF, &VoiceEffects::LOWPASS_ON,
     Of<LowPassFilter>},
    {"distortion", &VoiceEffects::DiSTORTiON_ON_OFF, &VoiceEffects::DiSTORTiON_SET_ON_OFF,
     &VoiceEffects::DiSTORTiON_ON, Of<Distortion>},
    {"reverb", &VoiceEffects::REVERB_ON_OFF, &VoiceEffects::REVERB_SET_ON_OFF, &VoiceEffects::REVERB_ON,
     Of<Reverb>},
    {"echo", &VoiceEffects::ECHO_ON_OFF, &VoiceEffects::ECHO_SET_ON_OFF, &VoiceEffects::ECHO_ON, Of<Echo>},
    {"chorus", &VoiceEffects::CHORUS_ON_OFF, &VoiceEffects::CHORUS_SET_ON_OFF, &VoiceEffects::CHORUS_ON,
     Of<Chorus>},
};

// Both directions are tried because a field with its own copy of the flag would still read false
// after unit.SetEnabled(true).
TYPED_TEST(VoiceEffectsTest, SwitchesStartOffAndAreTheUnitsOwnFlags)
{
    VoiceEffects& voice = *this->voice;
    for (const auto& e : kEffects)
    {
        SCOPED_TRACE(e.name);
        EffectUnit& unit = *e.unit(this->source->Effects());
        EXPECT_FALSE(voice.*e.field);
        // Switched on the unit itself (as the effects panel's store may one day do), the field says so.
        unit.SetEnabled(true);
        EXPECT_TRUE(voice.*e.field);
        // And the field written switches the unit.
        voice.*e.field = false;
        EXPECT_FALSE(unit.IsEnabled());
    }
}

// Starting from off, the flips go to on and back to off, with the field and the unit compared
// after each one.
TYPED_TEST(VoiceEffectsTest, AFlipTwiceRestoresSwitchAndUnit)
{
    VoiceEffects& voice = *this->voice;
    for (const auto& e : kEffects)
    {
        SCOPED_TRACE(e.name);
        EffectUnit& unit = *e.unit(this->source->Effects());
        (voice.*e.flip)();
        EXPECT_TRUE(voice.*e.field);
        EXPECT_TRUE(unit.IsEnabled());
        (voice.*e.flip)();
        EXPECT_FALSE(voice.*e.field);
        EXPECT_FALSE(unit.IsEnabled());
    }
}

// The second set(true) tells a set from a toggle, which would be off again by then. The flip turns
// the effect off, and set(false) on an effect already off must leave it off.
TYPED_TEST(VoiceEffectsTest, ASetKeepsAnOnSwitchOnAndAFlipThenTurnsItOff)
{
    VoiceEffects& voice = *this->voice;
    for (const auto& e : kEffects)
    {
        SCOPED_TRACE(e.name);
        EffectUnit& unit = *e.unit(this->source->Effects());
        (voice.*e.set)(true);
        (voice.*e.set)(true);
        EXPECT_TRUE(voice.*e.field);
        EXPECT_TRUE(unit.IsEnabled());
        (voice.*e.flip)();
        EXPECT_FALSE(voice.*e.field);
        EXPECT_FALSE(unit.IsEnabled());
        (voice.*e.set)(false);
        EXPECT_FALSE(unit.IsEnabled());
    }
}

TYPED_TEST(VoiceEffectsTest, ReverbNumbersPickTheirRooms)
{
    const ReverbEnvironment rooms[] = {ReverbEnvironment::Dizzy,     ReverbEnvironment::Drugged,
                                       ReverbEnvironment::Hallway,   ReverbEnvironment::SewerPipe,
                                       ReverbEnvironment::StoneRoom, ReverbEnvironment::Psychotic,
                                       ReverbEnvironment::Bathroom};
    // Numbers count from 1 and the array from 0, so number 4 is checked against rooms[3], the
    // sewer pipe.
    for (int number = 1; number <= 7; ++number)
    {
        this->voice->SET_REVERB(number);
        EXPECT_EQ(this->template UnitOf<Reverb>().Environment(), rooms[number - 1]) << number;
    }
    this->voice->SET_REVERB(4);
    EXPECT_EQ(ReverbEnvironmentName(this->template UnitOf<Reverb>().Environment()), "Sewer pipe");
    this->voice->SET_REVERB(7);
    EXPECT_EQ(ReverbEnvironmentName(this->template UnitOf<Reverb>().Environment()), "Bathroom");
}

// Each number is tried with the reverb off and on, since an ignored number must leave both the
// room and the switch alone. INT_MIN and INT_MAX are the ends where simple index arithmetic, such
// as number - 1 on INT_MIN, would overflow.
TYPED_TEST(VoiceEffectsTest, ReverbNumbersOutsideOneToSevenChangeNothing)
{
    Reverb& reverb = this->template UnitOf<Reverb>();
    for (const bool on : {false, true})
        for (const int number : {0, 8, 9, -1, INT_MIN, INT_MAX})
        {
            this->voice->REVERB_SET_ON_OFF(on);
            // Room 2 is picked anew on every pass, so a bad number that changed the room, or fell
            // back to another one, shows as something other than Drugged.
            this->voice->SET_REVERB(2);
            this->voice->SET_REVERB(number);
            EXPECT_EQ(reverb.Environment(), ReverbEnvironment::Drugged) << number;
            EXPECT_EQ(static_cast<bool>(this->voice->REVERB_ON), on) << number;
            EXPECT_EQ(reverb.IsEnabled(), on) << number;
        }
}

// Values are compared exactly, so any scaling or clamping between voice and unit fails: a cutoff
// of 500 must arrive as 500.0f.
TYPED_TEST(VoiceEffectsTest, ParametersReachTheirUnitsUnchanged)
{
    VoiceEffects& v = *this->voice;
    // Pairs a call on the voice with a read from the unit or source. The closures capture locals
    // by reference, so the cases must not outlive this test body.
    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::function<float()> heard;
        float expected;
    };
    auto& hp = this->template UnitOf<HighPassFilter>();
    auto& lp = this->template UnitOf<LowPassFilter>();
    auto& distortion = this->template UnitOf<Distortion>();
    auto& echo = this->template UnitOf<Echo>();
    auto& chorus = this->template UnitOf<Chorus>();
    auto* source = this->source;
    const Case cases[] = {
        {"pitch", [&] { v.SET_PiTCH(1.5f); }, [&] { return source->Pitch(); }, 1.5f},
        {"pan", [&] { v.SET_STEREO_PAN(-0.25f); }, [&] { return source->Pan(); }, -0.25f},
        {"high-pass cutoff", [&] { v.SET_HiGHPASS_CUT_OFF(500); }, [&] { return hp.Cutoff(); }, 500.0f},
        // A negative cutoff reaches the unit as it is; the unit's own limits apply.
        {"negative high-pass cutoff", [&] { v.SET_HiGHPASS_CUT_OFF(-20); }, [&] { return hp.Cutoff(); },
         -20.0f},
        {"high-pass resonance", [&] { v.SET_HiGHPASS_RESONANCE(2.5f); }, [&] { return hp.Resonance(); },
         2.5f},
        {"low-pass cutoff", [&] { v.SET_LOWPASS_CUT_OFF(1999); }, [&] { return lp.Cutoff(); }, 1999.0f},
        {"low-pass resonance", [&] { v.SET_LOWPASS_RESONANCE(0.7f); }, [&] { return lp.Resonance(); }, 0.7f},
        {"distortion", [&] { v.SET_DiSTORTiON(0.8f); }, [&] { return distortion.Level(); }, 0.8f},
        {"echo delay", [&] { v.SET_ECHO_DELAY(750); }, [&] { return echo.Delay(); }, 750.0f},
        {"echo decay", [&] { v.SET_ECHO_DECAY_RATiO(0.3f); }, [&] { return echo.DecayRatio(); }, 0.3f},
        {"echo wet", [&] { v.SET_ECHO_WETMiX(0.6f); }, [&] { return echo.WetMix(); }, 0.6f},
        {"echo dry", [&] { v.SET_ECHO_DRYMiX(0.4f); }, [&] { return echo.DryMix(); }, 0.4f},
        {"chorus delay", [&] { v.SET_CHORUS_DELAY(25.0f); }, [&] { return chorus.Delay(); }, 25.0f},
        {"chorus rate", [&] { v.SET_CHORUS_RATE(1.5f); }, [&] { return chorus.Rate(); }, 1.5f},
        {"chorus depth", [&] { v.SET_CHORUS_DEPTH(0.2f); }, [&] { return chorus.Depth(); }, 0.2f},
    };
    for (const auto& c : cases)
    {
        c.set();
        EXPECT_EQ(c.heard(), c.expected) << c.name;
    }
    // Setting a value switches nothing on.
    for (const auto& e : kEffects)
        EXPECT_FALSE(e.unit(source->Effects())->IsEnabled()) << e.name;
}

TYPED_TEST(VoiceEffectsTest, AChorusDepthSetWhileOffIsHeardOnceSwitchedOn)
{
    // The lead player sounds its source's clip; the step voice restarts its tone on every step.
    // Either way a steady tone.
    if constexpr (std::is_same_v<TypeParam, Sequencer>)
    {
        // With every step on, a new hit starts as the last one is cut, leaving no silent steps to
        // count as swing.
        for (auto& step : this->voice->sequence)
            step = true;
        this->voice->Play();
    }
    else
    {
        // At 96000 frames the clip is longer than the two renders of 24000 together, so the tone
        // does not end during the measurement.
        this->source->SetClip(test::SineClip(440.0, 96000));
        this->source->Play();
    }
    this->rig.Frames(1);
    this->voice->SET_CHORUS_DEPTH(0.5f);
    const auto off = this->rig.Render(24000);
    this->voice->CHORUS_SET_ON_OFF(true);
    this->rig.Frames(1);
    const auto on = this->rig.Render(24000);
    EXPECT_EQ(this->template UnitOf<Chorus>().Depth(), 0.5f);
    // A copy swaying ±20 ms at 0.8 Hz against the tone: its loudness comes and goes.
    const auto swing = [](const std::vector<float>& out)
    {
        double lowest = 1e9, highest = 0.0;
        for (std::int64_t at = 4800; at + 960 <= 24000; at += 960)
        {
            const double rms = test::Rms(out, 2, 0, at, at + 960);
            lowest = std::min(lowest, rms);
            highest = std::max(highest, rms);
        }
        return highest / std::max(lowest, 1e-9);
    };
    // The step voice cuts each hit with a few milliseconds' fade at the next step, which dents the
    // dry tone a little; the chorus's sway is far larger.
    EXPECT_LT(swing(off), 1.3);
    // The tone's period is about 2.3 ms, so a sway of many milliseconds takes the copy in and out
    // of step with it several times within the half second rendered.
    EXPECT_GT(swing(on), 2.0);
}

// Each operation that needs a missing unit logs one line: the flip and the delay make two for
// echo, the room number one for reverb. Reading ECHO_ON gives false and adds no line, as the count
// of two is taken after it.
TEST(VoiceEffects, AVoiceWithoutUnitsSaysSoAndCarriesOn)
{
    test::VoiceRig rig;
    auto& object = rig.root.AddChild<ScreenObject>("Bare");
    AudioSource& source = object.AddComponent<AudioSourceComponent>(rig.audio.mixer).Source();
    Lead_Play& lead = object.AddComponent<Lead_Play>();
    test::CapturedLog log;
    lead.ECHO_ON_OFF();
    lead.SET_ECHO_DELAY(300);
    lead.SET_REVERB(3);
    EXPECT_FALSE(lead.ECHO_ON);
    EXPECT_EQ(log.Count("\"Bare\" has no echo unit"), 2);
    EXPECT_EQ(log.Count("\"Bare\" has no reverb unit"), 1);
    // The source's own controls still work.
    lead.SET_PiTCH(0.5f);
    EXPECT_EQ(source.Pitch(), 0.5f);
}

TEST(VoiceEffects, ALeadPlayerWithoutASourceSaysSoAtStart)
{
    test::VoiceRig rig;
    // The capture is in place before the frame runs, so the line logged at start is counted.
    test::CapturedLog log;
    auto& object = rig.root.AddChild<ScreenObject>("LeadButton9");
    Lead_Play& lead = object.AddComponent<Lead_Play>();
    rig.Frames(1);
    EXPECT_EQ(lead.Source(), nullptr);
    EXPECT_EQ(log.Count("Lead player \"LeadButton9\" has no audio source"), 1);
    lead.SET_STEREO_PAN(1.0f); // nothing to pan, nothing breaks
    lead.CHORUS_ON_OFF();
    EXPECT_FALSE(lead.CHORUS_ON);
}
} // namespace
} // namespace wf
