// Saving and loading a beat through the controller on the real main screen: what a load gives back,
// every group playing its saved set at its own step count, the row sounds arriving one a frame, an
// empty slot that loads nothing, sounds that no longer resolve, and the parts of a load used alone.
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/juce_pch.h"
#include "platform/screen/text_view.h"
#include "store/beat_slots.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"
#include "support/main_screen_harness.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace wf
{
namespace
{
// Voices are numbered group by group, row by row within a group, so bass row 2 is 1 * 6 + 2 = 8.
// This has to agree with the order in which the harness hands out its voices.
int VoiceIndex(Group group, int row)
{
    return static_cast<int>(PlayingIndexOf(group)) * kRows + row;
}

TEST(SessionLoad, ALoadedBeatIsTheBeatThatWasSavedInModelVoicesAndScreen)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    const Session saved = test::FullSession(5);
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 5, saved, "5/5/2025 05:05"));

    // The load returns before all the row sounds are in. They come at one row a frame, so 20
    // frames are enough for all 18 rows, and only then can the restoring flag and the clip names
    // be checked.
    ASSERT_TRUE(engine.GET_PROGRESS(5));
    screen.RunFrames(20);
    EXPECT_FALSE(engine.RestoringRowSounds());
    EXPECT_TRUE(engine.CurrentSession() == saved);

    // Each group's voices play its saved current set at that set's step count.
    for (Group group : kPlayingGroups)
    {
        SCOPED_TRACE(NameOf(group));
        const int set = saved.CurrentSet(group);
        EXPECT_EQ(engine.Patterns().CurrentSet(group), set);
        for (int r = 0; r < kRows; ++r)
        {
            Sequencer& voice = screen.Voice(VoiceIndex(group, r));
            // A voice has a single step count, while the session keeps one per pad. The expected
            // value is therefore the count of the pad that stands for the group's current set, not
            // the count of the selected pad.
            EXPECT_EQ(voice.signatureLo.load(), saved.padStepCounts[PadOf(group, set)]);
            EXPECT_EQ(voice.clip->Name(), saved.Sound(group, r));
            for (int k = 0; k < kSteps; ++k)
                ASSERT_EQ(voice.sequence[k].load(), saved.Steps(group)[set][r][k])
                    << "row " << r << " step " << k;
        }
        // The voices hold just the current set, so the sets that are not playing are checked
        // through their indicators: each must equal the number of steps that are on over all rows
        // of that set.
        for (int t = 0; t < kSets; ++t)
        {
            int on = 0;
            for (const auto& row : saved.Steps(group)[t])
                on += static_cast<int>(std::count(row.begin(), row.end(), true));
            EXPECT_EQ(engine.Seq_Active_indicator_int[PadOf(group, t)], on) << "set " << t;
        }
    }
    // The screen shows the selected pad's group and count, and the tempo.
    EXPECT_EQ(engine.CURRENT_SET, saved.currentPad);
    EXPECT_EQ(engine.SeqTv->Text(), std::to_string(saved.padStepCounts[saved.currentPad]));
    EXPECT_EQ(engine.TempoTv->Text(), std::to_string(saved.tempo));
    EXPECT_EQ(engine.Seq_Name_TV[2]->Text(), saved.Sound(Group::Bass, 2));
}

TEST(SessionLoad, EffectValuesReachTheVoicesThroughTheirEffectOperations)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    Sequencer& bass2 = screen.Voice(VoiceIndex(Group::Bass, 1));
    ASSERT_EQ(bass2.Source()->Effects().Size(), 6) << "every row voice carries the six effect units";
    const Session saved = test::FullSession(5);
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 5, saved, "now"));
    test::CapturedLog log;
    // No frame is run between the load and the checks below. Effect values must be in place when
    // the load call returns, unlike the row sounds, which may take further frames.
    ASSERT_TRUE(screen.Engine().GET_PROGRESS(5));

    // Pitch is compared on every voice, which catches a value given to the wrong row or group. The
    // other effects are then checked in depth on one bass voice.
    for (Group group : kPlayingGroups)
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(screen.Voice(VoiceIndex(group, r)).Source()->Pitch(),
                      saved.effects.PiTCH_VALUES[EffectSlotBase(group) + r])
                << NameOf(group) << " row " << r;
    // The slot must name the same row as bass2 above: row index 1 of the bass group, counted from
    // that group's first effect slot.
    const int slot = EffectSlotBase(Group::Bass) + 1;
    EXPECT_EQ(static_cast<bool>(bass2.HiGHPASS_ON), saved.effects.HiGHPASS_ON_VALUES[slot]);
    EXPECT_EQ(static_cast<bool>(bass2.REVERB_ON), saved.effects.REVERB_ON_VALUES[slot]);
    EXPECT_EQ(static_cast<bool>(bass2.CHORUS_ON), saved.effects.CHORUS_ON_VALUES[slot]);
    const auto* highPass = bass2.Source()->Effects().Find<HighPassFilter>();
    ASSERT_NE(highPass, nullptr);
    EXPECT_FLOAT_EQ(highPass->Cutoff(), static_cast<float>(saved.effects.HiGHPASS_CUTOFF_VALUES[slot] / 10))
        << "the voice gets hertz, the slot keeps ten times that";
    EXPECT_FLOAT_EQ(bass2.Source()->Effects().Find<LowPassFilter>()->Resonance(),
                    saved.effects.LOWPASS_RES_VALUES[slot]);
    EXPECT_EQ(log.Count(" unit"), 0) << "every value found its unit";
}

TEST(SessionLoad, RowSoundsArriveOneRowAFrameAndTheFirstAtOnce)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    const Session saved = test::FullSession(11);
    // The names held before the load are kept because a row whose turn has not come must still
    // play its old sound.
    std::vector<std::string> before;
    for (int v = 0; v < 18; ++v)
        before.push_back(screen.Voice(v).clip->Name());
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 2, saved, "now"));
    ASSERT_TRUE(engine.GET_PROGRESS(2));
    // The checks run before the frame is advanced, so pass 0 sees the state right after the load
    // call, with voice 0 already changed. On pass 3, voices 0 to 3 have their new sounds and 4 to
    // 17 their old ones. On pass 17 the last voice arrives and the restoring flag must already be
    // down.
    for (int frame = 0; frame < 18; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(engine.RestoringRowSounds(), frame < 17);
        for (int v = 0; v < 18; ++v)
        {
            const Group group = kPlayingGroups[v / kRows];
            const std::string& expected = v <= frame ? saved.Sound(group, v % kRows) : before[v];
            EXPECT_EQ(screen.Voice(v).clip->Name(), expected) << "voice " << v;
        }
        screen.RunFrames(1);
    }
    EXPECT_FALSE(engine.RestoringRowSounds());
}

// A beat whose rows name the sounds they already hold reads none again: every row keeps the very
// clip it had (a hit sounding goes on untouched) and the load is done within the frame.
TEST(SessionLoad, RowsThatAlreadyHoldTheirSoundsKeepThem)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    Session saved = test::FullSession(11);
    std::vector<std::shared_ptr<const AudioClip>> before;
    for (int v = 0; v < 18; ++v)
    {
        // Holding the clips themselves, and not just their names, lets the test compare pointers
        // later. It also keeps the old clips alive, so a clip read again could not land at the
        // same address and pass for the old one.
        before.push_back(screen.Voice(v).clip);
        saved.Sound(kPlayingGroups[v / kRows], v % kRows) = before.back()->Name();
    }
    saved.Sound(Group::Bass, 2) = test::FullSession(11).Sound(Group::Bass, 2); // one row changes
    // If the replacement happened to have the name the row already holds, nothing would change and
    // the test would prove nothing, so it stops here.
    ASSERT_NE(saved.Sound(Group::Bass, 2), before[VoiceIndex(Group::Bass, 2)]->Name());
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 2, saved, "now"));
    ASSERT_TRUE(engine.GET_PROGRESS(2));
    // Two frames are enough only if unchanged rows take no turn. The changed row is voice 8, which
    // would not be reached yet if each row before it used up a frame.
    screen.RunFrames(2);
    EXPECT_FALSE(engine.RestoringRowSounds());
    for (int v = 0; v < 18; ++v)
    {
        // The changed row is compared by name because its clip is a new object. The other rows are
        // compared by pointer, since a second clip of the same name would mean the sound was read
        // again.
        if (v == VoiceIndex(Group::Bass, 2))
            EXPECT_EQ(screen.Voice(v).clip->Name(), saved.Sound(Group::Bass, 2));
        else
            EXPECT_EQ(screen.Voice(v).clip, before[static_cast<std::size_t>(v)]) << "voice " << v;
    }
}

TEST(SessionLoad, AnEmptySlotLoadsNothing)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    // A step and the tempo are moved off their starting values first. Otherwise a load that
    // wrongly reset the beat to its defaults would look the same as one that left it alone.
    ASSERT_TRUE(screen.PressStep(Group::Drums, 0, 4));
    ASSERT_TRUE(screen.Press("TempoUpButton"));
    test::CapturedLog log;
    EXPECT_FALSE(engine.GET_PROGRESS(4));
    EXPECT_EQ(log.Count("Saved beat 4 is empty; nothing was loaded"), 1);
    EXPECT_EQ(engine.CURRENT_TEMPO, 130);
    // The step must survive both in the engine's model and in the voice that plays it, as the two
    // hold separate copies.
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][0][4]);
    EXPECT_TRUE(screen.Voice(0).sequence[4].load());
    EXPECT_EQ(engine.PiTCH_VALUES[0], 1.0f);
}

TEST(SessionLoad, ASoundThatNoLongerResolvesIsSilentButKeepsItsNameAndTheRowSteps)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    Session saved;
    saved.Sound(Group::Drums, 1) = "Old Kick";
    saved.Sound(Group::Bass, 0) = "Bass 2";
    saved.Steps(Group::Drums)[0][1][0] = true;
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 6, saved, "now"));
    // This value is put into the store directly, after the save, so that it is what the load finds
    // under that key for drums row index 3.
    screen.Store().SetString("6BTClip3", "../../etc/passwd");
    const std::string row4 = screen.Voice(3).clip->Name();

    test::CapturedLog log;
    ASSERT_TRUE(engine.GET_PROGRESS(6));
    screen.RunFrames(20);
    Sequencer& oldKick = screen.Voice(1);
    // A name that is not in the catalog still gives the row a clip object carrying that name. That
    // is what lets the voice stay ready and step on, and what lets the name be saved again.
    ASSERT_NE(oldKick.clip, nullptr);
    EXPECT_EQ(oldKick.clip->Name(), "Old Kick");
    EXPECT_TRUE(oldKick.IsReady()) << "the row keeps stepping";
    EXPECT_EQ(screen.Voice(6).clip->Name(), "Bass 2");
    EXPECT_EQ(screen.Voice(3).clip->Name(), row4) << "a path-like name never reaches the sound loader";
    // The message counts rows from 1, so row index 1 is reported as row 2.
    EXPECT_EQ(log.Count("Sound \"Drum/Old Kick\" of drums row 2 is not in the catalog"), 1);
    // Only the path-like name counts as damaged. \"Old Kick\" is a well-formed name that finds no
    // sound, and it is reported by its own message instead, so the count stays at 1.
    EXPECT_EQ(log.Count("Saved beat 6: 1 stored value was damaged"), 1);
    EXPECT_EQ(log.Count("etc/passwd\" (no "), 0);
    // Saved again, the name stays.
    EXPECT_EQ(engine.CurrentSession().Sound(Group::Drums, 1), "Old Kick");
}

TEST(SessionLoad, AStoredLeadPadSelectsItsLeadSetWhileTheGroupsKeepTheirSets)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    Session saved;
    saved.CurrentSet(Group::Samples) = 2;
    saved.padStepCounts[PadOf(Group::Samples, 2)] = 24;
    saved.currentPad = PadOf(Group::Leads, 1);
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 8, saved, "now"));
    ASSERT_TRUE(engine.GET_PROGRESS(8));
    // The second lead pad is pad 9 overall and set 1 within its group, so the engine must keep
    // both numbers in step.
    EXPECT_EQ(engine.CURRENT_SET, 9);
    EXPECT_EQ(engine.CURRENT_LEAD_SET, 1);
    EXPECT_EQ(engine.CURRENT_SAMPLE_SET, 2);
    // Voice 12 is the first samples row. It must run at the 24 steps of its own set even though
    // the selected pad belongs to the leads.
    EXPECT_EQ(screen.Voice(12).signatureLo.load(), 24);
}

// A load selects every group in turn; the step keys must end as the last selection leaves them:
// the current pad's group at its count, the others hidden (after a lead pad, every group at its count).
struct KeysCase
{
    // This also becomes the case's name in the test list, so it may hold only characters
    // GoogleTest accepts there.
    const char* name;
    int currentPad;
    // The step count given to the current pad: keys 0 to count - 1 are expected to show.
    int count;
    friend void PrintTo(const KeysCase& c, std::ostream* out) { *out << c.name; }
};

class SessionLoadKeysTest : public testing::TestWithParam<KeysCase>
{
};

TEST_P(SessionLoadKeysTest, StepKeysShowTheCurrentPadsGroupAtItsCount)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    Session saved = test::FullSession(3);
    saved.currentPad = GetParam().currentPad;
    // The count goes to the pad chosen on the line before, so these two lines must stay in this
    // order. The other pads keep the counts of the full session, which would show up if the keys
    // followed the wrong pad.
    saved.padStepCounts[saved.currentPad] = GetParam().count;
    ASSERT_TRUE(beat_slots::Save(screen.Store(), 3, saved, "now"));
    ASSERT_TRUE(engine.GET_PROGRESS(3));
    // A single frame is far less than a full set of row sounds may need, so the step keys must be
    // right without waiting for them.
    screen.RunFrames(1);

    const Group current = *GroupOfPad(saved.currentPad);
    for (Group group : kPlayingGroups)
        for (int r = 0; r < kRows; ++r)
            for (int step = 0; step < kSteps; ++step)
            {
                // For BassShorter this expects keys 0 to 7 on the bass rows and none on drums or
                // samples. For LeadPad it expects keys 0 to 23 on the rows of every playing group.
                const bool shown = (current == Group::Leads || group == current) && step < GetParam().count;
                ASSERT_EQ(engine.StepButtons(group, r)[static_cast<std::size_t>(step)]->Shown(), shown)
                    << NameOf(group) << " row " << r << " step " << step;
            }
}

INSTANTIATE_TEST_SUITE_P(Pads, SessionLoadKeysTest,
                         testing::Values(KeysCase{"DrumsLonger", PadOf(Group::Drums, 1), 32},
                                         KeysCase{"BassShorter", PadOf(Group::Bass, 2), 8},
                                         KeysCase{"SamplesAll", PadOf(Group::Samples, 3), 64},
                                         KeysCase{"LeadPad", PadOf(Group::Leads, 0), 24}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionLoad, ThePartsWorkAloneOnTheirOwnKeys)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    // The numbers are joined to the prefix without padding or separators, so 0, 1 and 12 read as
    // \"0112\". Stored beats are found by these exact keys.
    EXPECT_EQ(engine.SEQUENCE_STEPS_NAME("BT", 0, 1, 12), "BT0112");

    ASSERT_TRUE(screen.Press("TempoUpButton"));
    engine.SET_STEP_QUANTiTY[13] = 40;
    engine.STRIP_VOLUMES = {1, 2, 3, 4};
    engine.SAVE_TEMPO("4");
    engine.SAVE_STEP_QUANTiTY("4SEQ_QTY");
    engine.SAVE_VOLUME_VALUE("4");
    // The store is read directly to pin down the keys themselves. Step counts are keyed by their
    // array index, so entry 13 is \"4SEQ_QTY13\", while volumes are keyed from 1, so \"4VOL3\"
    // holds entry 2, which is 3.
    EXPECT_EQ(screen.Store().GetInt("4TMP"), 130);
    EXPECT_EQ(screen.Store().GetInt("4SEQ_QTY13"), 40);
    EXPECT_EQ(screen.Store().GetInt("4VOL3"), 3);

    // Everything saved is changed before it is read back, so the values expected below can only
    // have come from the store.
    ASSERT_TRUE(screen.Press("TempoDownButton"));
    engine.SET_STEP_QUANTiTY[13] = 16;
    engine.STRIP_VOLUMES = {8, 8, 8, 8};
    engine.GET_TEMPO("4");
    engine.GETSET_STEP_QUANTiTY("4SEQ_QTY");
    engine.GET_VOLUME_VALUE("4");
    EXPECT_EQ(engine.CURRENT_TEMPO, 130);
    EXPECT_EQ(engine.TempoTv->Text(), "130");
    EXPECT_EQ(engine.SET_STEP_QUANTiTY[13], 40);
    // The parentheses around the array are needed: without them the macro would take the commas
    // inside the braces as separators between its arguments.
    EXPECT_EQ(engine.STRIP_VOLUMES, (std::array<int, 4>{1, 2, 3, 4}));

    test::CapturedLog log;
    // A prefix that is no slot number is reported and leaves the tempo as it was.
    engine.GET_TEMPO("x");
    EXPECT_EQ(log.Count("\"x\" names no saved beat"), 1);
    EXPECT_EQ(engine.CURRENT_TEMPO, 130);
}
} // namespace
} // namespace wf
