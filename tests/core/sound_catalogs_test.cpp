// Row sounds by catalog name under their group's folder, and the effects panel's row buttons
// carrying the grid's row names.
#include "core/groovebox_engine.h"
#include "library/catalog_sounds.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_clip.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/text_view.h"
#include "support/case_name.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Bass and Samples share one folder, so a sample row's sounds are looked up beside the bass ones.
// Leads has no row folder and yields an empty string.
TEST(SoundCatalogFolders, EachPlayingGroupHasItsFolder)
{
    EXPECT_EQ(FolderOf(Group::Drums), "Drum/");
    EXPECT_EQ(FolderOf(Group::Bass), "Bass/");
    EXPECT_EQ(FolderOf(Group::Samples), "Bass/");
    EXPECT_EQ(FolderOf(Group::Leads), "");
}

// One lookup: the group whose row 1 gets the name, and whether the catalog must resolve it there.
struct RowSoundCase
{
    Group group;
    const char* name;
    bool found;
};

class RowSound : public ::testing::TestWithParam<RowSoundCase>
{
};

// A name is tried under its group's folder just as written. Both outcomes must leave the row with
// a clip, so code that reads the clip's name keeps working.
TEST_P(RowSound, NameResolvesOnlyUnderItsGroupsFolderAndVerbatim)
{
    const RowSoundCase c = GetParam();
    MainScreenHarness screen;
    // The row's voice must be ready before its sound is replaced, and the assertion below checks
    // that these frames were enough.
    screen.RunFrames(3);
    GrooveboxEngine& engine = screen.Engine();
    const int row = 1;
    Sequencer& voice = *engine.VoicesOf(c.group)[row];
    ASSERT_TRUE(voice.IsReady());

    // The return value alone tells a found sound from a missing one, since the clip carries the
    // requested name either way.
    EXPECT_EQ(engine.SetRowSound(c.group, row, c.name), c.found);
    if (c.found)
    {
        ASSERT_NE(voice.clip, nullptr);
        EXPECT_EQ(voice.clip->Name(), c.name);
        EXPECT_EQ(voice.clip->Channels(), MainScreenHarness::kChannels);
        EXPECT_EQ(voice.clip->Frequency(), static_cast<int>(MainScreenHarness::kSampleRate));
        EXPECT_TRUE(voice.IsReady());
    }
    else
    {
        // The row plays silence under the name it was given and keeps stepping.
        ASSERT_NE(voice.clip, nullptr);
        EXPECT_EQ(voice.clip->Name(), c.name);
        // A missing sound is a clip of a single frame, not a null pointer.
        EXPECT_EQ(voice.clip->Frames(), 1);
        const int before = static_cast<int>(voice.StepsFired());
        screen.RunFrames(30);
        EXPECT_GT(static_cast<int>(voice.StepsFired()), before) << "the row goes on stepping";
    }
}

// "Open hat" against "open hat" shows that case matters. "Bass 1" is found for Bass but not for
// Drums, and neither a path through "../" nor a name with its extension gets round the folder
// rule.
INSTANTIATE_TEST_SUITE_P(
    Names, RowSound,
    ::testing::Values(RowSoundCase{Group::Drums, "Rim Shot 5", true}, RowSoundCase{Group::Drums, "Open hat", true},
                      RowSoundCase{Group::Drums, "open hat", false}, RowSoundCase{Group::Drums, "Bass 1", false},
                      RowSoundCase{Group::Bass, "Bass 1", true}, RowSoundCase{Group::Bass, "Kick", false},
                      RowSoundCase{Group::Samples, "Sample A", true}, RowSoundCase{Group::Samples, "BASSPHRASE 1", true},
                      RowSoundCase{Group::Samples, "Snare", false}, RowSoundCase{Group::Drums, "../Bass/Bass 1", false},
                      RowSoundCase{Group::Drums, "Kick.wav", false}, RowSoundCase{Group::Bass, "", false}),
    [](const auto& info) {
        // The group number keeps the two "Bass 1" cases apart, as test names within a suite must
        // be unique.
        return "Group" + std::to_string(PlayingNumberOf(info.param.group)) + "_" + test::CaseName(info.param.name);
    });

TEST(SoundCatalogs, EffectsPanelRowButtonsTakeTheGridsRowNames)
{
    MainScreenHarness screen;
    screen.RunFrames(3);
    GrooveboxEngine& engine = screen.Engine();
    // Row buttons as the effects panel will hold them: a button with a caption text inside.
    ScreenObject holder("RowButtons");
    // Seven buttons serve six rows: button 0 belongs to no row, and button k carries the name of
    // row k - 1.
    std::array<TextView*, 7> captions{};
    for (std::size_t k = 0; k < engine.FX_ADDON_BUTTONS.size(); ++k)
    {
        auto& button = holder.AddChild<ButtonView>("FxRow" + std::to_string(k));
        captions[k] = &button.AddChild<TextView>("Caption", "", "old");
        // The engine gets plain pointers to buttons that the local holder owns.
        engine.FX_ADDON_BUTTONS[k] = &button;
    }
    // Row 3 is renamed so that at least one caption is checked against a known name: row 3 appears
    // on button 4.
    ASSERT_TRUE(engine.SetRowSound(Group::Bass, 3, "DubBass7"));
    ASSERT_TRUE(screen.Press("BASS_PAD_2"));
    EXPECT_EQ(captions[0]->Text(), "old");
    for (std::size_t k = 1; k <= 6; ++k)
        EXPECT_EQ(captions[k]->Text(), engine.BASS_sequencer[k - 1]->clip->Name()) << k;
    EXPECT_EQ(captions[4]->Text(), "DubBass7");
    // The holder is destroyed before the screen, so the engine's pointers are cleared while the
    // buttons still exist.
    engine.FX_ADDON_BUTTONS.fill(nullptr);
}
} // namespace
} // namespace wf
