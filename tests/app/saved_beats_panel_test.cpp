// The saved-beats panel on the real main screen: 36 slots with their titles and dates, a panel that
// opens without a mode, saving that asks before it replaces a beat, an empty slot that can not be
// loaded, beat files out of and into slots, and a beat saved, loaded on a fresh screen and heard the same.
#include "app/saved_beats_panel.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "platform/juce_pch.h"
#include "platform/screen/animator.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "store/beat_slots.h"
#include "store/session_io.h"
#include "support/main_screen_harness.h"
#include "support/offline_audio.h"

#include <cmath>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
// The main screen with its saved-beats panel at hand.
struct PanelScreen
{
    // Runs two frames before the panel is looked up. With no store given, the screen keeps the one
    // its harness made.
    explicit PanelScreen(const MemoryPreferenceStore* storeFrom = nullptr)
    {
        // The store is assigned before the first frames run, so those frames already work on the
        // earlier screen's beats.
        if (storeFrom != nullptr) screen.Store() = *storeFrom; // what the last run left on disk
        screen.RunFrames(2);
        // A failed lookup would leave a null here. The first test asserts that it is found, and
        // the tests after it use the pointer directly.
        beats = screen.Screen().GetComponent<SavedBeats>();
    }
    // Goes the way a user does, through the options to the saved beats, and returns false as soon
    // as a press fails. The frames between the presses let the slide-in finish. It can be called
    // again once a save has closed the panel.
    bool Open()
    {
        if (!screen.Press(screen::kOptionsButton))
            return false;
        screen.RunFrames(20); // the options slide in
        if (!screen.Press(screen::kSavedBeatsButton))
            return false;
        screen.RunFrames(20);
        return Shown();
    }
    bool Shown() { return screen.Find(screen::kSavedBeatsPanel).ShownInHierarchy(); }
    // Slots count from 1, and the number is appended to the common name prefix, so slot 5 is the
    // object named by the prefix followed by "5".
    bool Tap(int slot) { return screen.Press(std::string(screen::kSavedBeatSlot) + std::to_string(slot)); }
    // A slot's first text is its title and its second is its date. Both helpers dereference the
    // result directly, so the order of the two texts under a slot has to stay as it is.
    TextView& Title(int slot)
    {
        return *screen.Find(std::string(screen::kSavedBeatSlot) + std::to_string(slot)).FindNth<TextView>(0);
    }
    TextView& Date(int slot)
    {
        return *screen.Find(std::string(screen::kSavedBeatSlot) + std::to_string(slot)).FindNth<TextView>(1);
    }
    // Reads a switch of the panel's animator, which is kept apart from the panel's mode. The tests
    // check both, since one could change without the other.
    bool Flag(std::string_view flag) { return beats->SAVED_BEATS_PANEL_ANiMATOR->GetBool(std::string(flag)); }

    MainScreenHarness screen;
    // Points into the screen above and is not owned here, so it is valid just as long as that
    // screen lives.
    SavedBeats* beats = nullptr;
};

TEST(SavedBeatsPanel, OpensFromTheOptionsWithThirtySixEmptySlotsAndNoMode)
{
    PanelScreen p;
    ASSERT_NE(p.beats, nullptr);
    EXPECT_FALSE(p.Shown());
    ASSERT_TRUE(p.Open());
    EXPECT_FALSE(p.screen.Find(screen::kOptionsPanel).ShownInHierarchy()) << "the options close behind it";
    EXPECT_EQ(p.screen.Find(screen::kSavedBeatsGrid).ChildCount(), 36);
    for (int n = 1; n <= 36; ++n)
    {
        EXPECT_EQ(p.Title(n).Text(), "- Empty -") << n;
        EXPECT_EQ(p.Date(n).Text(), "") << n;
    }
    EXPECT_EQ(p.beats->mode, SavedBeats::Mode::None);
    EXPECT_FALSE(p.Flag("SAVE"));
    EXPECT_FALSE(p.Flag("LOAD"));

    // A tap before a mode is chosen saves nothing.
    ASSERT_TRUE(p.Tap(3));
    // The store is asked directly, since a panel that merely left its title unchanged could still
    // have written the beat.
    EXPECT_FALSE(beat_slots::HoldsBeat(p.screen.Store(), 3));
    EXPECT_EQ(p.beats->Message(), "Choose Save, Load, Export or Import, then tap a slot");
    EXPECT_TRUE(p.Shown());
}

TEST(SavedBeatsPanel, ASaveNamesAndDatesTheSlotClosesThePanelAndShowsAfterARestart)
{
    PanelScreen p;
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsSaveButton));
    EXPECT_TRUE(p.Flag("SAVE"));
    // The date is read on both sides of the tap because the clock may move on during the save. The
    // slot must show one of the two readings.
    const std::string before = beat_slots::DateNow();
    const int savesBefore = p.screen.Store().saves; // the screen's start may save its own keys
    ASSERT_TRUE(p.Tap(5));
    const std::string after = beat_slots::DateNow();
    EXPECT_EQ(p.screen.Store().saves, savesBefore + 1) << "one commit holds the beat, its flag and its date";
    EXPECT_TRUE(beat_slots::HoldsBeat(p.screen.Store(), 5));
    EXPECT_EQ(p.Title(5).Text(), "Saved Beat 5");
    // A filled slot is told from an empty one by its title colour as well as by its text.
    EXPECT_EQ(p.Title(5).Colour(), p.beats->Avail);
    EXPECT_TRUE(p.Date(5).Text() == before || p.Date(5).Text() == after) << p.Date(5).Text();
    // The animator's flags drop within the tap itself, while the panel needs the 20 frames below
    // to slide out of sight.
    EXPECT_FALSE(p.Flag("ON"));
    EXPECT_FALSE(p.Flag("SAVE"));
    p.screen.RunFrames(20);
    EXPECT_FALSE(p.Shown());

    // A second screen on the first one's store stands for a restart. Slot 4 is checked too, so
    // that a title put on the wrong slot would be noticed.
    PanelScreen restarted(&p.screen.Store());
    EXPECT_EQ(restarted.Title(5).Text(), "Saved Beat 5");
    EXPECT_EQ(restarted.Date(5).Text(), p.Date(5).Text());
    EXPECT_EQ(restarted.Title(4).Text(), "- Empty -");
}

TEST(SavedBeatsPanel, SavingOverABeatAsksFirst)
{
    PanelScreen p;
    GrooveboxEngine& engine = p.screen.Engine();
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsSaveButton));
    ASSERT_TRUE(p.Tap(2));
    // Taken after the first save, so that the question, the cancel and the confirmed save can each
    // be measured against it.
    const int savesAfterFirst = p.screen.Store().saves;
    ASSERT_TRUE(p.Open()); // the panel closed after the save; it opens without a mode again
    EXPECT_EQ(p.beats->mode, SavedBeats::Mode::None);
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsSaveButton));
    // Switches on step 6 of the first drum row after the first save. The stored beat lacks this
    // step and the playing one has it, so reading it back tells which of the two slot 2 holds.
    ASSERT_TRUE(p.screen.PressStep(Group::Drums, 0, 6));

    ASSERT_TRUE(p.Tap(2));
    EXPECT_EQ(p.screen.Store().saves, savesAfterFirst) << "nothing was replaced yet";
    EXPECT_NE(p.beats->Message().find("Saved Beat 2 holds a beat saved"), std::string::npos)
        << p.beats->Message();
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsCancelButton));
    EXPECT_EQ(p.beats->Message(), "Nothing was changed");
    // The last two indices are row and step, as in the press above. A false value means that slot
    // 2 still holds the first beat.
    EXPECT_FALSE(LoadSession(p.screen.Store(), 2).Steps(Group::Drums)[0][0][6]);
    EXPECT_FALSE(p.screen.Find(screen::kSavedBeatsConfirmButton).Shown());

    // Save is not pressed again: cancelling withdrew the question but kept the mode, so this tap
    // asks once more.
    ASSERT_TRUE(p.Tap(2));
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsConfirmButton));
    EXPECT_EQ(p.screen.Store().saves, savesAfterFirst + 1);
    EXPECT_TRUE(LoadSession(p.screen.Store(), 2).Steps(Group::Drums)[0][0][6]);
    // Saving leaves the playing beat as it was, with the new step still on.
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][0][6]);
}

TEST(SavedBeatsPanel, AnEmptySlotIsNotLoadedAndSaysSo)
{
    PanelScreen p;
    GrooveboxEngine& engine = p.screen.Engine();
    // Moves the tempo off its starting value. If the empty slot were loaded as a default beat, the
    // 130 checked below would be lost.
    ASSERT_TRUE(p.screen.Press(screen::kTempoUpButton));
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsLoadButton));
    EXPECT_TRUE(p.Flag("LOAD"));
    ASSERT_TRUE(p.Tap(7));
    EXPECT_EQ(p.beats->Message(), "Saved Beat 7 is empty; there is nothing to load");
    EXPECT_TRUE(p.Shown());
    EXPECT_EQ(engine.CURRENT_TEMPO, 130);
    // Pitch rests at 1, so values read as zeros from an empty slot would show here.
    EXPECT_EQ(engine.PiTCH_VALUES[0], 1.0f);
}

TEST(SavedBeatsPanel, BeatFilesLeaveASlotAndComeBackIntoAnother)
{
    test::TempFolder folder;
    PanelScreen p;
    // Stands in for the file dialog by answering at once, so the whole export has run by the time
    // the tap returns. Slot 4 gives out4.json in the temporary folder.
    p.beats->chooseExportFile = [&](int slot, auto chosen)
    { chosen(folder / ("out" + std::to_string(slot) + ".json")); };
    std::filesystem::path importFrom = folder / "out4.json";
    // The path is captured by reference, so assigning importFrom later changes which file the next
    // import gets.
    p.beats->chooseImportFile = [&](int, auto chosen) { chosen(importFrom); };
    // Row 2, step 9 marks this beat and is looked for again after the round trip.
    ASSERT_TRUE(p.screen.PressStep(Group::Drums, 2, 9));
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsExportButton));
    ASSERT_TRUE(p.Tap(4));
    EXPECT_EQ(p.beats->Message(), "Saved Beat 4 is empty; there is nothing to export");
    // The refusal comes before any file is made, so no empty out4.json is left behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "out4.json"));

    // The mode goes straight from Export to Save on the open panel. The save then closes it, which
    // is why Open() follows.
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsSaveButton));
    ASSERT_TRUE(p.Tap(4));
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsExportButton));
    ASSERT_TRUE(p.Tap(4));
    EXPECT_EQ(p.beats->Message(), "Saved Beat 4 exported to " + (folder / "out4.json").string());

    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsImportButton));
    ASSERT_TRUE(p.Tap(9));
    EXPECT_EQ(p.beats->Message(), "out4.json imported into Saved Beat 9");
    EXPECT_EQ(p.Title(9).Text(), "Saved Beat 9");
    EXPECT_TRUE(LoadSession(p.screen.Store(), 9) == LoadSession(p.screen.Store(), 4));
    // Two default sessions would also compare equal, so the marked step proves that the beat
    // itself made the trip.
    EXPECT_TRUE(LoadSession(p.screen.Store(), 9).Steps(Group::Drums)[0][2][9]);

    // A damaged file: the slot it was aimed at keeps its beat, and the panel says why.
    test::WriteBytes(folder / "bad.json", {'{', '"', 'f'});
    // The three bytes break off inside a key, so the file can not be parsed.
    importFrom = folder / "bad.json";
    const int saves = p.screen.Store().saves;
    // The panel is still in Import mode, and slot 9 now holds a beat, so the tap has to be
    // confirmed.
    ASSERT_TRUE(p.Tap(9));
    ASSERT_TRUE(p.screen.Press(screen::kSavedBeatsConfirmButton));
    EXPECT_NE(p.beats->Message().find("bad.json was not imported: not a JSON document"), std::string::npos)
        << p.beats->Message();
    // An unchanged count shows that the file was rejected before anything was committed.
    EXPECT_EQ(p.screen.Store().saves, saves);
    EXPECT_TRUE(LoadSession(p.screen.Store(), 9).Steps(Group::Drums)[0][2][9]);
}

TEST(SavedBeatsPanel, ABeatSavedIntoSlotThreeIsHeardTheSameAfterARestart)
{
    // The beat plays from its first step for four seconds, then again after it went through slot 3.
    auto playFromTheStart = [](MainScreenHarness& screen)
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return the samples.
        EXPECT_TRUE(screen.Press(screen::kPlayButton));
        screen.ClearRendered();
        // At 130 bpm with four steps to a beat, a step lasts 60 / 130 / 4 = 0.115 s. Four seconds
        // are about 34 steps, enough for one full pass of a 32-step pattern.
        screen.RunFrames(4 * MainScreenHarness::kFramesPerSecond);
        return screen.Rendered();
    };
    PanelScreen first;
    MainScreenHarness& a = first.screen;
    // The transport is stopped first so that the later press of Play starts the beat instead of
    // stopping it.
    ASSERT_TRUE(a.StopTransport());
    for (int step : {0, 4, 8, 12, 14})
        ASSERT_TRUE(a.PressStep(Group::Drums, 0, step));
    ASSERT_TRUE(a.PressStep(Group::Drums, 1, 4));
    ASSERT_TRUE(a.Press("BASS_PAD_2"));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(a.Press(screen::kStepUpButton)); // 32 steps
    // Steps 22 and 30 lie beyond the first 16, so they are heard again only if the pattern's
    // length is restored too.
    for (int step : {0, 3, 6, 22, 30})
        ASSERT_TRUE(a.PressStep(Group::Bass, 0, step));
    ASSERT_TRUE(a.Press("SAMPLE_PAD_3"));
    ASSERT_TRUE(a.PressStep(Group::Samples, 4, 8));
    // Row sound and tempo are changed as well as steps, so that a save which kept the steps alone
    // would sound different.
    ASSERT_TRUE(a.Engine().SetRowSound(Group::Drums, 1, "Rim Shot 5"));
    ASSERT_TRUE(a.Press(screen::kTempoUpButton));
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(a.Press(screen::kSavedBeatsSaveButton));
    ASSERT_TRUE(first.Tap(3));
    const std::vector<float> played = playFromTheStart(a);

    PanelScreen second(&a.Store());
    MainScreenHarness& b = second.screen;
    ASSERT_TRUE(b.StopTransport());
    ASSERT_TRUE(second.Open());
    ASSERT_TRUE(b.Press(screen::kSavedBeatsLoadButton));
    ASSERT_TRUE(second.Tap(3));
    b.RunFrames(20);
    EXPECT_FALSE(second.Shown());
    const std::vector<float> heard = playFromTheStart(b);

    // Has to stop the test on a mismatch, since the loop below indexes both recordings with one
    // counter.
    ASSERT_EQ(heard.size(), played.size());
    // Two silent recordings would also match, so the first must be audible. The size is halved
    // because the samples are interleaved stereo.
    EXPECT_GT(PeakLevel(played, 2, 0, static_cast<std::int64_t>(played.size() / 2)), 0.1f);
    std::size_t differing = 0;
    // Differences are counted instead of checked one by one, so a failure prints a single number
    // and not a line for each sample.
    for (std::size_t i = 0; i < played.size(); ++i)
        differing += std::abs(played[i] - heard[i]) > 1e-6f ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(FindOnsets(heard, 2), FindOnsets(played, 2));
}
} // namespace
} // namespace wf
