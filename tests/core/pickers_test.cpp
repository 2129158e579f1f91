// The sound pickers and the randomizer on the real main screen: a row's record key opens the picker
// of the group on screen, a picked sound is heard from that row, an undo brings the old one back, and
// the roll keys write rhythms into the current set, the voices and the pads' activity.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "library/sound_picker.h"
#include "platform/audio/audio_clip.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "support/main_screen_harness.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
std::string TextOf(MainScreenHarness& screen, std::string_view name)
{
    return dynamic_cast<TextView&>(screen.Find(name)).Text();
}

RecordVinlys& ItemNamed(SoundPicker& picker, std::string_view name)
{
    for (RecordVinlys* item : picker.Items())
        if (item->AudioFileName == name) return *item;
    throw std::runtime_error("no item " + std::string(name));
}

// Normalised correlation of channel 0 of `mix` from frame `from` with channel 0 of `clip`; a noisy
// sound only matches itself when aligned to the frame.
double Correlation(const std::vector<float>& mix, std::int64_t from, const AudioClip& clip, int frames)
{
    double xy = 0, xx = 0, yy = 0;
    std::vector<float> values(static_cast<std::size_t>(frames * clip.Channels()));
    if (!clip.GetData(values, 0)) return 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double x = mix[static_cast<std::size_t>((from + i) * MainScreenHarness::kChannels)];
        const double y = values[static_cast<std::size_t>(i * clip.Channels())];
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
}

TEST(SoundPickers, TheDrumPickerOpensOnTheSnareRowAndItsPickIsHeardFromThatRow)
{
    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.StopTransport());
    // Only the snare row sounds: every group's first set is cleared.
    for (Group group : {Group::Samples, Group::Bass, Group::Drums})
    {
        ASSERT_TRUE(screen.Press(screen::kPads[static_cast<std::size_t>(PadOf(group, 0))]));
        ASSERT_TRUE(screen.Press(screen::kClearButton));
    }
    ASSERT_TRUE(screen.PressStep(Group::Drums, 1, 0));

    ASSERT_TRUE(screen.Press(screen::kRowPickerButtons[1]));
    EXPECT_TRUE(screen.Find(screen::kDrumPicker).Shown());
    EXPECT_EQ(TextOf(screen, screen::kDrumPickerTitle), "Audio Row 2");
    EXPECT_EQ(TextOf(screen, screen::kDrumPickerPrompt),
              "Please choose the sound sample for Beat Set  Audio Row 2");
    EXPECT_TRUE(screen.Find(screen::kDrumPickerLoading).Shown());
    screen.RunFrames(static_cast<int>(BeatAudioClipList::kSize) + 2);
    ASSERT_NE(engine.BeatPicker, nullptr);
    ASSERT_EQ(engine.BeatPicker->Items().size(), BeatAudioClipList::kSize);
    EXPECT_FALSE(screen.Find(screen::kDrumPickerLoading).Shown());
    for (RecordVinlys* item : engine.BeatPicker->Items())
        EXPECT_TRUE(item->Available()) << item->AudioFileName;

    // Three previews, then a pick.
    for (std::string_view name : {"Snare 3", "Dub Snare 2", "Cymbal"})
    {
        ItemNamed(*engine.BeatPicker, name).PlayStopRecording();
        screen.RunFrames(5);
    }
    RecordVinlys& cymbal = ItemNamed(*engine.BeatPicker, "Cymbal");
    EXPECT_TRUE(cymbal.isplaying);
    ASSERT_TRUE(screen.Press(*cymbal.Parts().SETButton));
    EXPECT_FALSE(screen.Find(screen::kDrumPicker).Shown());
    EXPECT_EQ(TextOf(screen, screen::kRowNames[1]), "Cymbal");
    ASSERT_NE(screen.Voice(1).clip, nullptr);
    EXPECT_EQ(screen.Voice(1).clip->Name(), "Cymbal");
    EXPECT_TRUE(engine.DRUM_SEQUENCE_STEPS[0][1][0]) << "the row keeps its pattern";

    screen.RunFrames(10);
    screen.ClearRendered();
    ASSERT_TRUE(screen.Press(screen::kPlayButton));
    screen.RunFrames(40);
    const auto onsets = FindOnsets(screen.Rendered(), MainScreenHarness::kChannels);
    ASSERT_FALSE(onsets.empty());
    // The onset detector looks over a short window: the hit starts a few frames before it.
    double best = 0.0;
    for (std::int64_t from = std::max<std::int64_t>(0, onsets.front() - 512); from <= onsets.front() + 16;
         ++from)
        best = std::max(best, Correlation(screen.Rendered(), from, *screen.Voice(1).clip, 4096));
    EXPECT_GT(best, 0.9);

    // The undo key gives the row its snare back.
    ASSERT_TRUE(screen.Press(screen::kRowPickerButtons[1]));
    ASSERT_TRUE(screen.Press(screen::kDrumPickerUndo));
    EXPECT_EQ(screen.Voice(1).clip->Name(), "Snare");
    EXPECT_EQ(TextOf(screen, screen::kRowNames[1]), "Snare");
}

TEST(SoundPickers, TheBassPickerFromTheSampleGroupGivesTheSoundToTheSampleRow)
{
    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
    screen.RunFrames(3);
    ASSERT_TRUE(screen.Press(screen::kPads[PadOf(Group::Samples, 0)]));
    ASSERT_TRUE(screen.Press(screen::kRowPickerButtons[0]));
    EXPECT_TRUE(screen.Find(screen::kBassPicker).Shown());
    EXPECT_FALSE(screen.Find(screen::kDrumPicker).Shown());
    EXPECT_EQ(TextOf(screen, screen::kBassPickerPrompt),
              "Please choose the sound sample for Bass Line 2 Set  Audio Row 1");
    screen.RunFrames(static_cast<int>(AudioClipList::kSize) + 2);
    ASSERT_EQ(engine.BassPicker->Items().size(), AudioClipList::kSize);
    EXPECT_EQ(engine.BassPicker->Items()[112]->AudioFileName, "Sample A");
    EXPECT_EQ(engine.BassPicker->Items()[113]->AudioFileName, "Sample A");

    const std::string bassBefore = engine.BASS_sequencer[0]->clip->Name();
    ASSERT_TRUE(screen.Press(*ItemNamed(*engine.BassPicker, "Trumpet3").Parts().SETButton));
    EXPECT_EQ(engine.SAMPLE_sequencer[0]->clip->Name(), "Trumpet3");
    EXPECT_EQ(engine.BASS_sequencer[0]->clip->Name(), bassBefore);
    EXPECT_EQ(TextOf(screen, screen::kRowNames[0]), "Trumpet3");
}

TEST(PatternRolls, TheGroupRollWritesEveryDrumRowOfItsKindIntoSetVoicesAndPad)
{
    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.StopTransport());
    ASSERT_TRUE(screen.Press(screen::kClearButton));
    ASSERT_TRUE(screen.PressStep(Group::Drums, 5, 1)); // "Rim Shot 1": a row of no kind keeps this
    engine.beatPatterns.SetDraw([] { return 3; });

    ASSERT_TRUE(screen.Press(screen::kGroupRollButton));
    const auto& set = engine.DRUM_SEQUENCE_STEPS[static_cast<std::size_t>(engine.CURRENT_DRUM_SET)];
    // Kick, Snare, HH 1, Tom and Cymbal (the last two as kicks when the whole group rolls).
    const std::array<const PatternTable*, 5> tables{&BeatPatterns::KickPatterns, &BeatPatterns::SnarePatterns,
                                                    &BeatPatterns::HighHatPatterns,
                                                    &BeatPatterns::KickPatterns, &BeatPatterns::KickPatterns};
    for (std::size_t row = 0; row < tables.size(); ++row)
        for (std::size_t k = 0; k < 16; ++k)
        {
            EXPECT_EQ(set[row][k], (*tables[row])[3][k] == 1) << "row " << row << " step " << k;
            EXPECT_EQ(screen.Voice(static_cast<int>(row)).sequence[k].load(), set[row][k]);
        }
    EXPECT_TRUE(set[5][1]);
    EXPECT_EQ(engine.Seq_Active_indicator_int[static_cast<std::size_t>(engine.CURRENT_DRUM_SET)],
              engine.Patterns().OnSteps(Group::Drums, engine.CURRENT_DRUM_SET));

    // Rolled alone, the tom row takes a snare pattern.
    engine.beatPatterns.SetDraw([] { return 0; });
    ASSERT_TRUE(screen.Press(screen::kRowRollButtons[3]));
    for (std::size_t k = 0; k < 16; ++k)
        EXPECT_EQ(set[3][k], BeatPatterns::SnarePatterns[0][k] == 1) << "step " << k;
    EXPECT_EQ(engine.Seq_Active_indicator_int[static_cast<std::size_t>(engine.CURRENT_DRUM_SET)],
              engine.Patterns().OnSteps(Group::Drums, engine.CURRENT_DRUM_SET));
}

TEST(PatternRolls, ABassRollCountsTheBassPadAndOnlyTheShownSteps)
{
    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
    screen.RunFrames(3);
    ASSERT_TRUE(screen.Press(screen::kPads[PadOf(Group::Bass, 2)]));
    engine.STEP_CONTROL_BUTTON_FUNCTiON(32);
    engine.beatPatterns.SetDraw([] { return 6; });
    ASSERT_TRUE(screen.Press(screen::kRowRollButtons[4]));
    const auto& row = engine.BASS_SEQUENCE_STEPS[2][4];
    for (std::size_t k = 0; k < 64; ++k)
        EXPECT_EQ(row[k], k < 32 && BeatPatterns::BassPatterns[6][k] == 1) << "step " << k;
    EXPECT_EQ(engine.Seq_Active_indicator_int[static_cast<std::size_t>(PadOf(Group::Bass, 2))],
              engine.Patterns().OnSteps(Group::Bass, 2));
    EXPECT_TRUE(screen.Voice(6 + 4).sequence[0].load());
}
} // namespace
} // namespace wf

namespace wf
{
namespace
{
// Both pickers open on the main screen, drawn as the window would show them; with
// WUBFORGE_SCREENSHOT_DIR set the pictures are saved there as PNG files.
TEST(SoundPickers, OpenPickersDrawTheirItems)
{
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    MainScreenHarness screen;
    screen.Screen().Stretch(); // over the whole stage, as the window shows it
    screen.RunFrames(3);
    const char* folder = std::getenv("WUBFORGE_SCREENSHOT_DIR");
    const struct
    {
        Group group;
        int row;
        const char* file;
    } shots[] = {{Group::Drums, 1, "drum_picker.png"}, {Group::Bass, 2, "bass_picker.png"}};
    for (const auto& shot : shots)
    {
        ASSERT_TRUE(screen.Press(screen::kPads[static_cast<std::size_t>(PadOf(shot.group, 0))]));
        ASSERT_TRUE(screen.Press(screen::kRowPickerButtons[static_cast<std::size_t>(shot.row)]));
        screen.RunFrames(160);
        const juce::Image image =
            screen.Screen().Root().createComponentSnapshot({0, 0, 1920, 1080}, true, 1.0f);
        // The first item's set key lies where the layout puts it, drawn over the list.
        const juce::Colour key = image.getPixelAt(160 + 40 + 1360 + 70, 150 + 150 + 20);
        EXPECT_GT(key.getBrightness(), 0.08f) << shot.file;
        if (folder != nullptr)
        {
            juce::File out(juce::String(folder) + "/" + shot.file);
            out.deleteFile();
            juce::FileOutputStream stream(out);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
        ASSERT_TRUE(
            screen.Press(shot.group == Group::Drums ? screen::kDrumPickerClose : screen::kBassPickerClose));
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
} // namespace
} // namespace wf
