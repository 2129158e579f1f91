// A sound picker over a small bank of its own: the list built one item a frame behind the loading
// bar, sounds that are missing or damaged shown as unavailable while the build goes on, previews
// (one at a time, pause and go on, when a preview counts as finished), the search and the undo key.
#include "library/sound_picker.h"
#include "platform/audio/clip_loader.h"
#include "platform/frame/frame_clock.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/raw_image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_field.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <array>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
// The tests address these by index: 1 and 2 cannot be loaded, 3 is the only clip of a full second,
// and 0 and 4 share the word the search test types.
constexpr std::array<std::string_view, 5> kBank{"Kick", "Gone Snare", "Broken Hat", "Long Pad", "Kick 2"};

// Holds one screen tree, one frame loop on a hand-driven clock and one offline mixer, so a test
// decides exactly how much screen time and audio time pass.
class SoundPickerTest : public ::testing::Test
{
  protected:
    // At 60 screen frames a second, 48000 / 60 = 800 audio frames go with each one. Another value
    // would let the preview times drift from the loop's clock.
    static constexpr int kFramesPerFrame = 800;

    SoundPickerTest()
    {
        // JUCE keeps the default look for the whole process, so the destructor puts it back;
        // otherwise it would stay set for the tests that run after this one.
        juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
        root.setBounds(0, 0, 1920, 1080);
        overlay.SetRect(160, 150, 1600, 780);
        overlay.SetShown(false);
        // "Gone Snare" has no file at all; "Broken Hat" is not a sound.
        test::WriteWav16(folder / "Kick.wav", Tone(0.25), 2, 48000);
        // The bytes carry the RIFF and WAVE marks but no usable chunks, so the loader has to open
        // the file and then give up on it, which is another path than a file that does not exist.
        test::WriteBytes(folder / "Broken Hat.wav",
                         {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E', 9, 9});
        test::WriteWav16(folder / "Long Pad.wav", Tone(1.0), 2, 48000);
        test::WriteWav16(folder / "Kick 2.wav", Tone(0.4), 2, 48000);
    }
    ~SoundPickerTest() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // Values are interleaved stereo. i / 2 is the frame number, so both channels carry the same
    // sine with a peak of 0.5. Tone(0.25) gives 12000 frames, which is 24000 values.
    static std::vector<float> Tone(double seconds)
    {
        std::vector<float> values(static_cast<std::size_t>(seconds * 48000) * 2, 0.0f);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i / 2) * 0.05));
        return values;
    }

    // Stands in for the game's loader. A name without a file gives null before ClipLoader is
    // asked, while a damaged file goes through LoadWav, so both kinds of bad sound reach the
    // picker.
    PickerClip Load(std::string_view name)
    {
        const auto file = folder.Path() / (std::string(name) + ".wav");
        if (!std::filesystem::exists(file)) return nullptr;
        return ClipLoader::LoadWav(file, std::string(name), 48000, 2);
    }

    // Builds the picker on the first call and returns the same one afterwards, so `end` counts
    // only in that first call. The loader lambda captures the fixture and reads its folder each
    // time it runs.
    SoundPicker& Picker(PreviewEnd end = kDrumPreviewEnd)
    {
        if (_picker == nullptr)
            _picker = &BuildSoundPicker(
                overlay, title, prompt, {"List", "Loading", "Search", "Undo", "Close"}, audio.mixer, kBank,
                [this](std::string_view name) { return Load(name); }, end, Theme::kDrums.getARGB());
        return *_picker;
    }

    // Runs the screen first and the audio second: a preview started before the call is heard in
    // its first step, and the bar shows the audio as the step before left it. The output piles up
    // in `rendered` until a test clears it.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            loop.RunFrame();
            const auto block = audio.Render(kFramesPerFrame);
            rendered.insert(rendered.end(), block.begin(), block.end());
        }
    }

    // at() makes a wrong index throw instead of reading past the list.
    RecordVinlys& Item(int index) { return *Picker().Items().at(static_cast<std::size_t>(index)); }
    ImageView& Bar() { return *Picker().Parts().loadingBar; }

    // The order matters: members are destroyed from last to first, so the screen tree under `root`
    // goes while the mixer, loop and folder still exist, and `overlay` must come after `root` and
    // before its two texts.
    test::TempFolder folder;
    test::CapturedLog log;
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    test::OfflineAudio audio;
    ScreenObject root{"root"};
    ImageView& overlay = root.AddChild<ImageView>("Picker");
    TextView& title = overlay.AddChild<TextView>("Title");
    TextView& prompt = overlay.AddChild<TextView>("Prompt");
    std::vector<float> rendered;

  private:
    // Null until Picker() is first called; the fixture does not delete it.
    SoundPicker* _picker = nullptr;
};

// Open makes the first item at once, with the bar still at 0. After frame k there are k + 1 items
// and the bar stands at k / 5, so four frames give five items and 0.8, and a fifth frame ends the
// build.
TEST_F(SoundPickerTest, BuildsOneItemAFrameBehindTheLoadingBarAndGoesOnPastBadSounds)
{
    SoundPicker& picker = Picker();
    picker.Open("Audio Row 2", "Please choose", "");
    EXPECT_TRUE(picker.IsOpen());
    // This flag is already true here, while Built() is still false four frames later, so it cannot
    // be used to ask whether the list is complete.
    EXPECT_TRUE(picker.PLAKLAR_YUKLENDi);
    EXPECT_TRUE(picker.Parts().loadingPanel->Shown());
    EXPECT_FLOAT_EQ(Bar().FillAmount(), 0.0f);
    EXPECT_EQ(picker.Items().size(), 1u);
    for (int frame = 1; frame < static_cast<int>(kBank.size()); ++frame)
    {
        Frames(1);
        EXPECT_EQ(picker.Items().size(), static_cast<std::size_t>(frame + 1));
        EXPECT_FLOAT_EQ(Bar().FillAmount(), static_cast<float>(frame) / kBank.size());
    }
    EXPECT_FALSE(picker.Built());
    Frames(1);
    EXPECT_TRUE(picker.Built());
    EXPECT_FALSE(picker.Parts().loadingPanel->Shown());
    // The number has moved past the last index, 4, so the two sounds that failed were counted like
    // the others.
    EXPECT_EQ(picker.CURRENT_AUDiO_CLiP_NO, 5);

    // A bad sound keeps its place, so later items keep their bank index. It has a name but no
    // buttons, and it is logged once.
    for (int i : {1, 2})
    {
        EXPECT_FALSE(Item(i).Available());
        EXPECT_EQ(Item(i).Parts().name->Text(),
                  std::string(kBank[static_cast<std::size_t>(i)]) + " (unavailable)");
        EXPECT_EQ(Item(i).Parts().PlayRecordingButton, nullptr);
        EXPECT_EQ(Item(i).Parts().SETButton, nullptr);
        EXPECT_EQ(
            log.Count("\"" + std::string(kBank[static_cast<std::size_t>(i)]) + "\" could not be loaded"), 1);
    }
    for (int i : {0, 3, 4})
    {
        ASSERT_TRUE(Item(i).Available());
        EXPECT_EQ(Item(i).Audio_NO, i);
        EXPECT_EQ(Item(i).Parts().name->Text(), kBank[static_cast<std::size_t>(i)]);
        EXPECT_NE(Item(i).Parts().SETButton, nullptr);
        EXPECT_GT(Item(i).Parts().waveform->PixelWidth(), 1);
    }
    EXPECT_NEAR(Item(3).tracklength, 1.0, 1e-3);
    EXPECT_EQ(Item(3).Parts().time->Text(), "0:00 / 0:01");

    // Opening again shows the same list at once, at its top.
    picker.Close();
    // Moves the list away from 0 so that the check below can tell whether Open put it back.
    picker.Parts().list->SetPosition(1.0);
    picker.Open("Audio Row 3", "Please choose", "");
    // A rebuild would show here: two frames into it there would be only three items, and the
    // loading panel would be up.
    Frames(2);
    EXPECT_EQ(picker.Items().size(), kBank.size());
    EXPECT_FALSE(picker.Parts().loadingPanel->Shown());
    EXPECT_DOUBLE_EQ(picker.Parts().list->Position(), 0.0);
}

TEST_F(SoundPickerTest, OnePreviewAtATimeAndAPauseGoesOnFromTheBar)
{
    SoundPicker& picker = Picker();
    picker.Open("Audio Row 1", "", "");
    // One frame more than the five the build takes.
    Frames(6);
    RecordVinlys& pad = Item(3);
    RecordVinlys& kick = Item(0);

    rendered.clear();
    pad.PlayStopRecording();
    // 15 * 800 = 12000 audio frames. The margin of 0.04 s below is a little over two screen
    // frames.
    Frames(15); // a quarter of a second
    EXPECT_TRUE(pad.isplaying);
    EXPECT_GT(test::Peak(rendered, 2, 0, 0, static_cast<std::int64_t>(rendered.size() / 2)), 0.3f);
    EXPECT_NEAR(pad.currentTrackTime, 0.25, 0.04);
    EXPECT_NEAR(pad.Parts().playbackSli->Value(), 0.25, 0.04);

    pad.PlayStopRecording(); // pause
    Frames(10);
    EXPECT_FALSE(pad.isplaying);
    // Kept to tell going on from starting over: three more frames add 0.05 s, so a restart would
    // read about 0.05 and fail the first check below.
    const double held = pad.Parts().playbackSli->Value();
    EXPECT_NEAR(held, 0.25, 0.04);
    pad.PlayStopRecording(); // on from where it stood
    Frames(3);
    EXPECT_GT(pad.currentTrackTime, held);
    EXPECT_LT(pad.currentTrackTime, held + 0.1);

    kick.PlayStopRecording(); // the pad's preview stops
    EXPECT_FALSE(pad.isplaying);
    // A preview pushed out by another goes back to 0, unlike a pause, which keeps its place.
    EXPECT_DOUBLE_EQ(pad.Parts().playbackSli->Value(), 0.0);
    EXPECT_EQ(picker.Previewing(), &kick);
    // 30 frames are half a second, twice the length of the kick.
    Frames(30); // the kick plays out: the bar goes back to the start
    EXPECT_FALSE(kick.isplaying);
    EXPECT_DOUBLE_EQ(kick.Parts().playbackSli->Value(), 0.0);

    pad.PlayStopRecording();
    picker.Close(); // closing stops the preview
    EXPECT_FALSE(pad.isplaying);
    EXPECT_EQ(picker.Previewing(), nullptr);
}

// Position and length are in the same unit as the preview's track time, seconds.
struct EndCase
{
    PreviewEnd end;
    double length, position;
    bool finished;
};

class PreviewEnds : public ::testing::TestWithParam<EndCase>
{
};

TEST_P(PreviewEnds, CountAsFinished)
{
    const EndCase c = GetParam();
    EXPECT_EQ(c.end.Finished(c.position, c.length), c.finished);
}

INSTANTIATE_TEST_SUITE_P(
    DrumAndBass, PreviewEnds,
    ::testing::Values(EndCase{kDrumPreviewEnd, 0.5, 0.38, false}, EndCase{kBassPreviewEnd, 0.5, 0.38, true},
                      EndCase{kDrumPreviewEnd, 0.4, 0.31, true}, EndCase{kDrumPreviewEnd, 2.0, 1.93, false},
                      EndCase{kDrumPreviewEnd, 2.0, 1.94, true}, EndCase{kBassPreviewEnd, 2.0, 1.90, true},
                      EndCase{kBassPreviewEnd, 2.0, 1.89, false}));

TEST_F(SoundPickerTest, SearchNarrowsTheListAndSetAndUndoReachTheRow)
{
    SoundPicker& picker = Picker();
    std::vector<std::string> set;
    int undos = 0;
    // Both callbacks hold references to locals of this test, so nothing may click the picker after
    // the test body ends.
    picker.onSet = [&](const RecordVinlys& item) { set.push_back(item.AudioFileName); };
    picker.onUndo = [&] { ++undos; };
    picker.Open("Audio Row 1", "", "Long Pad");
    Frames(6);
    EXPECT_TRUE(picker.Parts().undo->Shown());
    EXPECT_EQ(picker.Parts().undo->Label(), "Undo pick: Long Pad");

    // The spaces around the word and its capitals must not matter: this finds "Kick" and "Kick 2".
    picker.Parts().search->SetText("  KICK ");
    std::vector<std::string> shown;
    for (RecordVinlys* item : picker.Items())
        if (item->Owner().Shown()) shown.push_back(item->AudioFileName);
    EXPECT_EQ(shown, (std::vector<std::string>{"Kick", "Kick 2"}));
    // Hidden items leave no gap: the fifth item moves up to the second row, and the scrolled
    // content shrinks to two rows.
    EXPECT_EQ(Item(4).Owner().Layout().top, static_cast<float>(SoundPicker::kItemPitch));
    EXPECT_EQ(picker.Parts().list->ContentHeight(), 2 * SoundPicker::kItemPitch);

    Item(4).Parts().SETButton->Click();
    Item(1).SET_AUDiO_CLiP(); // unavailable: nothing to give
    picker.Parts().undo->Click();
    EXPECT_EQ(set, (std::vector<std::string>{"Kick 2"}));
    EXPECT_EQ(undos, 1);

    // Reopening shows the whole list again.
    picker.Open("Audio Row 1", "", "");
    // The empty third argument hides the undo key that "Long Pad" brought up. This Open comes
    // without a Close before it, and it still drops the search.
    EXPECT_FALSE(picker.Parts().undo->Shown());
    for (RecordVinlys* item : picker.Items())
        EXPECT_TRUE(item->Owner().Shown());
}
} // namespace
} // namespace wf
