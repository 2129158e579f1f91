// Per-row effect settings through the real main screen: what a setter stores in which slot, and which
// voices hear it (the row's own voice, or all four lead players).
#include "core/groovebox_engine.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/audio/effects/reverb.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Works for sequencers and lead players alike, since it needs no more than Source(). A function
// that returns a reference can not use ASSERT, so a missing unit is reported first and then
// dereferenced.
template <class Unit, class Voice> Unit& UnitOf(Voice& voice)
{
    Unit* unit = voice.Source()->Effects().template Find<Unit>();
    EXPECT_NE(unit, nullptr);
    return *unit;
}

class EffectSettings : public testing::Test
{
  protected:
    void SetUp() override { screen.RunFrames(2); }
    MainScreenHarness screen;
    // Has to stay below the screen, because members are initialised in the order of their
    // declaration.
    GrooveboxEngine& engine = screen.Engine();
};

struct PitchCase
{
    float given;
    float stored;
};

class PitchSnap : public testing::TestWithParam<PitchCase>
{
};

TEST_P(PitchSnap, NearOneSnapsToOneBoundsExcluded)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    // Row buttons count from 1 and the value arrays and voices from 0, so button 2 is slot 1 and
    // voice 1.
    engine.FX_ROW_BUTTON(2);
    engine.SET_FX_PiTCH(GetParam().given);
    EXPECT_EQ(engine.PiTCH_VALUES[1], GetParam().stored);
    EXPECT_EQ(screen.Voice(1).Source()->Pitch(), GetParam().stored);
    EXPECT_EQ(screen.Voice(0).Source()->Pitch(), 1.0f) << "another row";
}

// 0.95 and 1.05 become exactly 1, while 0.945 and 1.055 lie just outside and are kept as given.
INSTANTIATE_TEST_SUITE_P(Table, PitchSnap,
                         testing::Values(PitchCase{0.95f, 1.0f}, PitchCase{1.05f, 1.0f},
                                         PitchCase{0.945f, 0.945f}, PitchCase{1.055f, 1.055f},
                                         PitchCase{1.5f, 1.5f}));

TEST_F(EffectSettings, CutoffIsStoredTimesTenAndReachesTheVoiceInWholeHertz)
{
    // The fraction is dropped twice: 5009.7 is stored as 5009, and a tenth of that in whole hertz
    // is 500, not 501.
    engine.SET_FX_LPCutOff(5009.7f);
    EXPECT_EQ(engine.LOWPASS_CUTOFF_VALUES[0], 5009);
    EXPECT_EQ(UnitOf<LowPassFilter>(screen.Voice(0)).Cutoff(), 500.0f);
    ASSERT_NE(engine.LPCutOffTv, nullptr);
    EXPECT_EQ(engine.LPCutOffTv->Text(), "500");
}

TEST_F(EffectSettings, BassSetThreeRowTwoWritesSlotEightAndOnlyThatVoice)
{
    engine.SET_BASS_SEQUENCE_VARiABLES(2);
    engine.FX_ROW_BUTTON(3);
    // Bass slots follow the six drum rows, so the third row is 6 + 2 = 8. The chosen set does not
    // enter into it.
    ASSERT_EQ(engine.CurrentEffectSlot(), 8);
    engine.SET_FX_LPCutOff(12000.0f);
    engine.LOWPASS_ON_OFF();
    EXPECT_EQ(engine.LOWPASS_CUTOFF_VALUES[8], 12000);
    EXPECT_TRUE(engine.LOWPASS_ON_VALUES[8]);
    // Voices 6 to 11 are the bass rows. The one at row 2 gets 12000 / 10 = 1200 Hz and is switched
    // on, and its neighbours keep 500 Hz and stay off.
    for (int row = 0; row < 6; ++row)
    {
        Sequencer& voice = screen.Voice(6 + row);
        EXPECT_EQ(UnitOf<LowPassFilter>(voice).IsEnabled(), row == 2) << row;
        EXPECT_EQ(UnitOf<LowPassFilter>(voice).Cutoff(), row == 2 ? 1200.0f : 500.0f) << row;
        EXPECT_FALSE(UnitOf<LowPassFilter>(screen.Voice(row)).IsEnabled()) << "drum row " << row;
    }
    // Another set of the group shows and keeps the same row's settings.
    engine.SET_BASS_SEQUENCE_VARiABLES(0);
    // Going from set 2 to set 0 keeps slot 8, which is why the readouts and the voice still show
    // the values given above.
    EXPECT_EQ(engine.CurrentEffectSlot(), 8);
    EXPECT_EQ(engine.LPCutOffTv->Text(), "1200");
    EXPECT_EQ(engine.LPButtonOnTv->Text(), "ON");
    EXPECT_TRUE(UnitOf<LowPassFilter>(screen.Voice(8)).IsEnabled());
}

TEST_F(EffectSettings, LeadSlotReachesAllFourLeadPlayers)
{
    engine.FX_ROW_BUTTON(4); // the row chosen last stays chosen when a lead pad is pressed
    engine.SET_LEAD_SEQUENCE_VARiABLES(1);
    ASSERT_EQ(engine.CurrentEffectSlot(), 15);
    engine.SET_FX_Echo_Delay(750);
    engine.ECHO_ON_OFF();
    EXPECT_EQ(engine.ECHO_DELAY_VALUES[15], 750);
    EXPECT_TRUE(engine.ECHO_ON_VALUES[15]);
    // One slot feeds four players, so each is checked for both the delay and the switch.
    for (std::size_t pad = 0; pad < 4; ++pad)
    {
        ASSERT_NE(engine.LEAD_sequencer[pad], nullptr);
        EXPECT_EQ(UnitOf<Echo>(*engine.LEAD_sequencer[pad]).Delay(), 750.0f) << pad;
        EXPECT_TRUE(UnitOf<Echo>(*engine.LEAD_sequencer[pad]).IsEnabled()) << pad;
    }
    EXPECT_FALSE(UnitOf<Echo>(screen.Voice(3)).IsEnabled()) << "the drum row of the same number";
    // Slot 3 belongs to the fourth drum row, the row chosen before the lead set. It must keep its
    // starting delay.
    EXPECT_EQ(engine.ECHO_DELAY_VALUES[3], 500);
}

class ReverbNumbers : public testing::TestWithParam<int>
{
};

TEST_P(ReverbNumbers, OutsideOneToSevenAreStoredButChangeNoRoom)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    // Puts the room at a known one first, away from the starting level of 4. If the second call
    // changed the room, it would no longer be the bathroom.
    engine.SET_FX_Reverb(7);
    engine.SET_FX_Reverb(GetParam());
    EXPECT_EQ(engine.REVERB_LEVEL_VALUES[0], GetParam());
    EXPECT_EQ(UnitOf<Reverb>(screen.Voice(0)).Environment(), ReverbEnvironment::Bathroom);
}

// The values lie on both sides of the range 1 to 7, including the nearest ones, 0 and 8.
INSTANTIATE_TEST_SUITE_P(Table, ReverbNumbers, testing::Values(0, 8, 9, -1));

TEST_F(EffectSettings, TwoTogglesLeaveTheSwitchAndTheUnitOff)
{
    engine.ECHO_ON_OFF();
    // Checked halfway, because two presses that did nothing would also end with the echo off.
    EXPECT_TRUE(UnitOf<Echo>(screen.Voice(0)).IsEnabled());
    engine.ECHO_ON_OFF();
    EXPECT_FALSE(engine.ECHO_ON_VALUES[0]);
    EXPECT_FALSE(UnitOf<Echo>(screen.Voice(0)).IsEnabled());
}

TEST_F(EffectSettings, HelpersSwitchTheVoiceWithoutStoringOrShowing)
{
    engine.REVERB_ON_OFF_HELPER(true);
    EXPECT_TRUE(UnitOf<Reverb>(screen.Voice(0)).IsEnabled());
    // The voice changed, yet the stored switch and its readout still say off: the helper acts on
    // the sound alone.
    EXPECT_FALSE(engine.REVERB_ON_VALUES[0]);
    EXPECT_EQ(engine.ReverbButtonOnTv->Text(), "OFF");
    engine.CURRENT_SET = 16;
    // Asks for off while the reverb is on, so a call that wrongly reached the voice would be seen.
    engine.REVERB_ON_OFF_HELPER(false);
    engine.CURRENT_SET = 0;
    EXPECT_TRUE(UnitOf<Reverb>(screen.Voice(0)).IsEnabled()) << "a selection out of range changes nothing";
}

TEST_F(EffectSettings, PanSliderOutsideTheLeadsPansTheRowAndBecomesTheLeadPan)
{
    ASSERT_NE(engine.StereoPanSlider, nullptr);
    engine.FX_ROW_BUTTON(2);
    engine.StereoPanSlider->SetValue(-0.6);
    EXPECT_FLOAT_EQ(screen.Voice(1).Source()->Pan(), -0.6f);
    EXPECT_EQ(screen.Voice(0).Source()->Pan(), 0.0f);
    EXPECT_EQ(engine.StereoPanTv->Text(), "N/A");
    // The chosen row is the second, yet the value goes to slot 11, the one the lead pads read
    // their pan from. The readout stays at N/A because no lead set is selected.
    EXPECT_FLOAT_EQ(engine.STEREO_PAN_VALUES[11], -0.6f);

    // Choosing a drum set keeps the lead pan; a lead pad then pans all four players to it.
    engine.SET_DRUM_SEQUENCE_VARiABLES(2);
    EXPECT_FLOAT_EQ(engine.STEREO_PAN_VALUES[11], -0.6f);
    // No slider is moved here: choosing the lead set alone applies the stored -0.6 and turns the
    // readout from N/A into a number.
    engine.SET_LEAD_SEQUENCE_VARiABLES(0);
    for (Lead_Play* player : {engine.LEAD_sequencer[0], engine.LEAD_sequencer[1], engine.LEAD_sequencer[2],
                              engine.LEAD_sequencer[3]})
        EXPECT_FLOAT_EQ(player->Source()->Pan(), -0.6f);
    EXPECT_EQ(engine.StereoPanTv->Text(), "-0.6");
}
} // namespace
} // namespace wf
