// The record panel, the record button's look and the recordings list, built on their own over the
// offline device and a manual frame clock: every frame renders 800 frames of audio (60 frames a
// second of 48 kHz), so lengths are exact.
#include "platform/audio/audio_source.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/png_image.h"
#include "platform/screen/button_view.h"
#include "platform/screen/drop_down.h"
#include "platform/screen/image_view.h"
#include "platform/screen/raw_image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "recording/desktop_share.h"
#include "recording/mix_recorder.h"
#include "recording/record_button_look.h"
#include "recording/record_panel.h"
#include "recording/recordings_library.h"
#include "recording/recordings_list.h"
#include "recording/wav_format.h"
#include "small_disk.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

// Notes each request instead of reaching the desktop, so a test can check which file and subject
// the screen passes on.
struct FakeShare final : RecordingShare
{
    void Share(const fs::path& file, std::string_view subject) override
    {
        shared.emplace_back(file, std::string(subject));
    }
    std::vector<std::pair<fs::path, std::string>> shared;
};

// Holds a recorder, a library and an empty screen over one folder. Tests put files in first, then
// call Panel(), click views found by name and step time with Frames(). Nothing moves between
// steps, apart from the recorder's writer thread.
class RecordingScreenTest : public ::testing::Test
{
  protected:
    static constexpr int kFramesPerFrame = 800;

    RecordingScreenTest()
    {
        // The default look is global to JUCE and outlasts a test, so the destructor takes it back
        // to leave the next test a clean start.
        juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
        root.setBounds(0, 0, 1920, 1080);
        panelArea.SetRect(160, 150, 1600, 780);
        panelArea.SetColour(Theme::kSurface);
        panelArea.SetCornerRadius(28);
    }
    ~RecordingScreenTest() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // A stereo recording of constant values in the folder.
    void PutRecording(int number, float value, int frames = 4800)
    {
        // Both channels hold the same value, so any sample played later tells which recording it
        // came from. The default of 4800 frames lasts 0.1 s.
        std::vector<float> values(static_cast<std::size_t>(frames) * 2, value);
        const auto bytes = EncodeWav(values, 2, 48000);
        test::WriteBytes(folder / ("Audio Recording (" + std::to_string(number) + ").wav"),
                         {bytes.begin(), bytes.end()});
    }
    // A tone that plays into the mix from the next frame on, and a first frame for the panel to start.
    void PlayBeat()
    {
        _beat = std::make_unique<AudioSource>(audio.mixer);
        _beat->SetClip(test::SineClip(330.0, 48000, 2, 48000, 0.5f));
        _beat->SetLoop(true);
        _beat->Play();
        Frames(1);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // The screen's frame runs before its audio. Code that looks at the play position
            // therefore sees the state after the previous 800 frames and can be late by up to that
            // many.
            loop.RunFrame();
            const auto block = audio.Render(kFramesPerFrame);
            rendered.insert(rendered.end(), block.begin(), block.end());
        }
    }
    template <class T> T& Find(std::string_view name)
    {
        // A missing name and a view of another type both end in the exception, which fails the
        // test with the name instead of crashing on a null pointer.
        auto* found = dynamic_cast<T*>(root.FindByName(name));
        if (found == nullptr) throw std::runtime_error("no " + std::string(name));
        return *found;
    }
    std::string Info() { return Find<TextView>("RecInfoTv").Text(); }
    std::vector<std::string> Entries()
    {
        auto& box = Find<DropDown>("recordDropdown");
        std::vector<std::string> entries;
        for (int i = 0; i < box.EntryCount(); ++i)
            entries.push_back(box.Entry(i));
        return entries;
    }
    BasicAudio& Panel()
    {
        // Builds the panel at the first call and returns the same one afterwards. The scan comes
        // first so that the drop down starts with the files a test has already put in the folder;
        // files written later are not picked up by calling this again.
        if (_panel == nullptr)
        {
            library.Scan();
            _panel = &BuildRecordPanel(panelArea, recorder, library, share);
        }
        return *_panel;
    }

    test::TempFolder folder;
    test::CapturedLog log;
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    test::OfflineAudio audio;
    MixRecorder recorder{audio.mixer, folder.Path()};
    RecordingsLibrary library{folder.Path()};
    FakeShare share;
    // Declared after the recorder, the library and the share, so the views that refer to them are
    // destroyed first.
    ScreenObject root{"root"};
    ImageView& panelArea = root.AddChild<ImageView>("RecordPanel");
    std::vector<float> rendered;

  private:
    BasicAudio* _panel = nullptr;
    // As the last member it goes first, while the mixer it plays into still exists.
    std::unique_ptr<AudioSource> _beat;
};

TEST_F(RecordingScreenTest, RecordButtonSavesUnderTheNextFreeNameAndWritesNothingElse)
{
    // Leaves a gap at 2, so the test can tell the next free number from one past the highest.
    PutRecording(1, 0.1f);
    PutRecording(3, 0.3f);
    auto& panel = Panel();
    PlayBeat();

    Find<ButtonView>("audioRecordButton").Click();
    EXPECT_EQ(Info(), "Audio recording...");
    EXPECT_EQ(Find<ButtonView>("audioRecordButton").Label(), "Stop");
    EXPECT_TRUE(recorder.audioListenerActive());
    // 60 frames of 800 are 48000 frames, exactly one second of recording.
    Frames(60);
    Find<ButtonView>("audioRecordButton").Click();
    EXPECT_EQ(Info(), "Done.");
    EXPECT_EQ(Find<ButtonView>("audioRecordButton").Label(), "2. Audio Record");
    const auto file = folder / "Audio Recording (2).wav";
    const auto info = ReadWavInfo(file);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->frames, 60 * kFramesPerFrame);
    // The number kept here is one less than the one in the file name.
    EXPECT_EQ(panel.recordNum, 1);

    Frames(2); // the recording is loaded back a frame later
    EXPECT_EQ(Info(), "Clip loaded.");
    EXPECT_EQ(Entries(), (std::vector<std::string>{BasicAudio::kFirstEntry, "Audio Recording (1)",
                                                   "Audio Recording (2)", "Audio Recording (3)"}));
    // Entry 0 is the fixed first entry, so recording 2 sits at index 2.
    EXPECT_EQ(Find<DropDown>("recordDropdown").SelectedIndex(), 2);
    ASSERT_TRUE(panel.currentAsrc().Clip());
    EXPECT_EQ(panel.currentAsrc().Clip()->Name(), "Audio Recording (2)");
    // The picture is stored beside the recording under the same name with no extension.
    EXPECT_TRUE(fs::exists(folder / "Audio Recording (2)")); // its thumbnail
    // One recording, one file: no export of the clip the panel held before.
    EXPECT_FALSE(fs::exists(folder / "Export Clip.wav"));
    EXPECT_EQ(library.Items().size(), 3u);
}

TEST_F(RecordingScreenTest, DropDownPlaysTheRecordingThatWasChosen)
{
    PutRecording(1, 0.1f);
    PutRecording(2, 0.5f);
    auto& panel = Panel();
    Frames(1);
    auto& box = Find<DropDown>("recordDropdown");
    // Goes back to the first recording at the end, which would fail if the panel kept playing the
    // clip loaded before.
    for (const auto& [index, level] : {std::pair{1, 0.1f}, std::pair{2, 0.5f}, std::pair{1, 0.1f}})
    {
        box.SetSelectedIndex(index);
        ASSERT_TRUE(panel.currentAsrc().Clip());
        EXPECT_EQ(panel.currentAsrc().Clip()->Name(), "Audio Recording (" + std::to_string(index) + ")");
        Find<ButtonView>("playRecordingButton").Click();
        EXPECT_EQ(Info(), "Looping playback...");
        rendered.clear();
        // The list of rendered values was just cleared, so index 1000 is the left value of frame
        // 500, well inside the first 800 played after the click.
        Frames(2);
        EXPECT_NEAR(rendered[1000], level, 1e-3) << index;
        // The same button stops the playback. Without this the next round's click would not start
        // from silence.
        Find<ButtonView>("playRecordingButton").Click();
        EXPECT_EQ(Info(), "Stopped playback.");
    }
}

TEST_F(RecordingScreenTest, PlaybackLoopsBetweenTheCropMarkers)
{
    PutRecording(1, 0.2f, 48000);
    auto& panel = Panel();
    Frames(1);
    Find<DropDown>("recordDropdown").SetSelectedIndex(1);
    // The sliders count values, hence the factor 2: the loop runs from frame 12000 to frame 24000.
    Find<SliderView>("leftcropSli").SetValue(2 * 12000);
    Find<SliderView>("rightcropSli").SetValue(2 * 24000);
    Frames(1);
    // The trim button appears once the markers no longer span the whole clip.
    EXPECT_TRUE(Find<ButtonView>("trimButton").Shown());
    Find<ButtonView>("playRecordingButton").Click();
    Frames(1);
    std::int64_t previous = -1;
    int wraps = 0;
    for (int i = 0; i < 120; ++i)
    {
        Frames(1);
        const auto position = panel.currentAsrc().TimeFrames();
        EXPECT_GE(position, 12000) << i;
        // The end marker is checked once per screen frame, so playback may run past it by up to
        // 800 frames before it jumps back.
        EXPECT_LE(position, 24000 + kFramesPerFrame) << i;
        // A position smaller than the last one can only mean a jump back to the left marker.
        wraps += position < previous ? 1 : 0;
        previous = position;
    }
    // The loop of 12000 frames lasts 15 screen frames, so 120 of them make about 8 jumps; 6 leaves
    // room for the late jumps.
    EXPECT_GE(wraps, 6); // 2 s of playing a quarter second loop
    EXPECT_TRUE(panel.isplaying);
}

TEST_F(RecordingScreenTest, TrimReplacesTheFileAndKeepsOneItemForIt)
{
    PutRecording(1, 0.2f, 48000);
    auto& panel = Panel();
    Frames(1);
    Find<DropDown>("recordDropdown").SetSelectedIndex(1);
    // Value 2001 lies in frame 1000, so frames 1000 to 4999 stay: 4000 of them.
    Find<SliderView>("leftcropSli").SetValue(2 * 1000 + 1); // inside a frame: the cut falls on one
    Find<SliderView>("rightcropSli").SetValue(2 * 5000);
    Find<ButtonView>("trimButton").Click();
    EXPECT_EQ(Info(), "Trimmed & replaced file");
    const auto info = ReadWavInfo(folder / "Audio Recording (1).wav");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->frames, 4000);
    // The item for the file is updated in place with its new length, and no second one is added
    // for the same name.
    EXPECT_EQ(library.Items().size(), 1u);
    EXPECT_EQ(library.Items()[0].frames, 4000);
    // The panel already holds the shortened clip when the click returns, with no further frame
    // needed.
    EXPECT_EQ(panel.currentAsrc().Clip()->Frames(), 4000);
    Frames(1);
    // The sliders get the new clip's range at the same time, so there is nothing left to cut.
    EXPECT_FALSE(Find<ButtonView>("trimButton").Shown()); // the markers span the whole new clip
    // Two entries: the recording and the picture. A temporary file or a copy of the old recording
    // would make it three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()),
              2); // and its thumbnail
}

TEST_F(RecordingScreenTest, RemoveSilenceCutsBothEndsBySize)
{
    std::vector<float> values(2 * 3000, 0.0f);
    // Sound lies only in frames 1000 to 1999 and is negative, so a search that compared signed
    // values would take the whole clip for silence.
    for (int f = 1000; f < 2000; ++f)
        values[2 * static_cast<std::size_t>(f)] = values[2 * static_cast<std::size_t>(f) + 1] = -0.4f;
    const auto bytes = EncodeWav(values, 2, 48000);
    test::WriteBytes(folder / "Audio Recording (1).wav", {bytes.begin(), bytes.end()});
    Panel();
    Frames(1);
    Find<DropDown>("recordDropdown").SetSelectedIndex(1);
    Find<ButtonView>("RemoveSilenceButton").Click();
    EXPECT_EQ(Info(), "Trimmed & replaced file");
    EXPECT_EQ(ReadWavInfo(folder / "Audio Recording (1).wav")->frames, 1000);
    // The second click finds sound in the first and last frames and says so, instead of writing
    // the same file again.
    Find<ButtonView>("RemoveSilenceButton").Click();
    EXPECT_EQ(Info(), "No silence at the ends.");
}

TEST_F(RecordingScreenTest, ExportWithoutAClipClosesTheBusyCoverAndSaysWhy)
{
    PutRecording(1, 0.2f);
    Panel();
    Frames(1);
    // No entry is chosen yet, so the export has to end early, and it must take down the cover that
    // blocks the panel.
    Find<ButtonView>("ExportButton").Click();
    EXPECT_FALSE(Find<ScreenObject>("RecPopUp").Shown());
    EXPECT_EQ(Info(), "Nothing to export: choose a recording first.");
    EXPECT_FALSE(fs::exists(folder / "Export Clip.wav"));

    Find<DropDown>("recordDropdown").SetSelectedIndex(1);
    Find<ButtonView>("ExportButton").Click();
    // A second export does not replace the first; it gets a number in brackets.
    Find<ButtonView>("ExportButton").Click();
    EXPECT_EQ(Info(), "Export done.");
    EXPECT_TRUE(fs::exists(folder / "Export Clip.wav"));
    EXPECT_TRUE(fs::exists(folder / "Export Clip (1).wav"));
    EXPECT_FALSE(Find<ScreenObject>("RecPopUp").Shown());
    // Exports are not recordings.
    library.Scan();
    // The scan meets both export files in the folder and must pass over them, because they are not
    // named like recordings.
    EXPECT_EQ(library.Items().size(), 1u);
}

TEST_F(RecordingScreenTest, SaveToDeviceAndShareUseTheChosenRecording)
{
    PutRecording(1, 0.2f);
    PutRecording(2, 0.4f);
    Panel();
    Frames(1);
    Find<DropDown>("recordDropdown").SetSelectedIndex(2);
    Find<ButtonView>("SaveToDeviceButton").Click();
    // Saved twice to show that the copy made first is kept and the next one takes a new name.
    Find<ButtonView>("SaveToDeviceButton").Click();
    EXPECT_EQ(Info(), "Saved a copy as str (1).wav");
    EXPECT_TRUE(fs::exists(folder / "str.wav"));
    Find<ButtonView>("ShareButton").Click();
    ASSERT_EQ(share.shared.size(), 1u);
    // What is shared is the recording in the library, not one of the copies made just above.
    EXPECT_EQ(share.shared[0].first, folder / "Audio Recording (2).wav");
    EXPECT_EQ(share.shared[0].second, "Audio Recording (2)");
}

TEST_F(RecordingScreenTest, AFolderThatCanNotTakeTheRecordingIsShown)
{
    MixRecorder lost(audio.mixer, folder / "gone");
    RecordingsLibrary none(folder / "gone");
    // Built directly and not through Panel(), which would tie it to the fixture's working folder.
    auto& panel = BuildRecordPanel(panelArea, lost, none, share);
    std::string told;
    panel.onProblem = [&](const std::string& text) { told = text; };
    Frames(1);
    Find<ButtonView>("audioRecordButton").Click();
    EXPECT_FALSE(lost.audioListenerActive());
    EXPECT_EQ(Info(), "Recording can not start: the folder does not exist.");
    // The callback gets the same sentence the panel shows, so both places tell the user the same
    // reason.
    EXPECT_EQ(told, Info());
}

TEST_F(RecordingScreenTest, ADiskThatFillsEndsTheRecordingAndKeepsWhatWasWritten)
{
    test::SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "a small disk can not be mounted here (needs root)";
    MixRecorder onDisk(audio.mixer, disk.Path());
    RecordingsLibrary diskLibrary(disk.Path());
    auto& panel = BuildRecordPanel(panelArea, onDisk, diskLibrary, share);
    std::string told;
    panel.onProblem = [&](const std::string& text) { told = text; };
    // Gives the mix sound, and runs one frame so that the panel is ready before the click.
    PlayBeat();
    Find<ButtonView>("audioRecordButton").Click();
    // Nothing clicks stop: the panel has to notice the failed write in one of its frames and end
    // the recording itself. The count only bounds the loop.
    for (int i = 0; i < 240 && panel.isRecording; ++i) // 4 s would need 768 kB
    {
        Frames(1);
        // Lets the writer reach the full disk within the same step, so the panel can see the error
        // in the next frame whatever the speed of the machine.
        for (int wait = 0; wait < 2000 && onDisk.QueuedFrames() > 0; ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_FALSE(panel.isRecording);
    EXPECT_FALSE(onDisk.audioListenerActive());
    EXPECT_NE(Info().find("the disk is full"), std::string::npos) << Info();
    EXPECT_EQ(told, Info());
    const auto info = ReadWavInfo(disk.Path() / "Audio Recording (1).wav");
    ASSERT_TRUE(info.has_value());
    EXPECT_GT(info->frames, 0);
    // The shortened recording is listed like any other.
    EXPECT_EQ(diskLibrary.Items().size(), 1u);
}

TEST_F(RecordingScreenTest, RecordButtonPulsesRedAndCountsTheSecondsWhileRecording)
{
    auto& button = root.AddChild<ButtonView>("RecButton");
    button.SetRect(10, 10, 180, 120);
    auto& look = button.AddComponent<RecordButtonLook>(recorder, Theme::kRaised, Theme::kAccent);
    Frames(2);
    EXPECT_FALSE(look.ShowsRecording());
    ASSERT_TRUE(recorder.StartAudioListenerRecording());
    Frames(1);
    EXPECT_TRUE(look.ShowsRecording());
    EXPECT_EQ(button.Label(), "0:00");
    // With the frame before, 151 frames of 800 are about 2.5 s of recording, and the label drops
    // the fraction.
    Frames(150);
    EXPECT_EQ(button.Label(), "0:02");
    // Compares two phases of the pulse directly, its brightest at 0 and a darker one at 0.5, so
    // the test does not depend on when a frame falls.
    const auto bright = RecordButtonLook::PulseColour(0.0);
    const auto dark = RecordButtonLook::PulseColour(0.5);
    EXPECT_GT(bright.getBrightness(), dark.getBrightness() + 0.2f);
    EXPECT_GT(bright.getRed(), bright.getGreen() * 2);
    recorder.StopAudioListenerRecording("Audio Recording (1)");
    // The look follows the recorder once per frame, so one frame has to pass before the button
    // goes back.
    Frames(1);
    EXPECT_FALSE(look.ShowsRecording());
    EXPECT_EQ(button.Label(), "");
}

// The same screen with the list of recordings in place of the panel.
class RecordingsListTest : public RecordingScreenTest
{
  protected:
    RecordingsList& List()
    {
        // The scan has to come before the list is built, which then starts with the files already
        // in the folder.
        library.Scan();
        return BuildRecordingsList(panelArea, recorder, library, share);
    }
    std::vector<std::string> Names(RecordingsList& list)
    {
        std::vector<std::string> names;
        for (auto* item : list.Items())
            names.push_back(item->Parts().name->Text());
        return names;
    }
};

TEST_F(RecordingsListTest, ItemsFollowTheLibrary)
{
    // Written in the wrong order on purpose: the list goes by number, not by when a file was made.
    PutRecording(2, 0.2f);
    PutRecording(1, 0.1f);
    // Neither the name nor the contents fit a recording, and it must not get an item.
    test::WriteBytes(folder / "str.wav", {1, 2, 3});
    auto& list = List();
    Frames(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Audio Recording (1)", "Audio Recording (2)"}));

    PutRecording(5, 0.5f);
    // Tells the library about the file without a new scan. The list takes up the change in its
    // next frame.
    library.Add(folder / "Audio Recording (5).wav");
    Frames(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Audio Recording (1)", "Audio Recording (2)",
                                                     "Audio Recording (5)"}));

    // The file is gone as soon as the click returns, while the item leaves with the next frame.
    // That frame must not touch the item through an old pointer, which is why each step looks it
    // up by number again.
    list.Find(1)->Parts().DeleteRecordingButton->Click();
    EXPECT_FALSE(fs::exists(folder / "Audio Recording (1).wav"));
    Frames(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Audio Recording (2)", "Audio Recording (5)"}));
    // A file someone else removed still lets its item go.
    fs::remove(folder / "Audio Recording (2).wav");
    list.Find(2)->DELETE_AUDiO();
    Frames(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Audio Recording (5)"}));
}

TEST_F(RecordingsListTest, ItemPlaysItsOwnRecordingAndShowsItsThumbnail)
{
    PutRecording(1, 0.1f, 4800);
    PutRecording(2, 0.3f, 4800);
    // Stored before the list is built, so that the item finds a picture of a known width to load.
    library.SaveThumbnail(2, RgbaImage(8, 100, {0, 255, 0, 255}));
    auto& list = List();
    Frames(3);
    auto* item = list.Find(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Parts().thumbnail->PixelWidth(), 8);
    // The recording lasts 0.1 s, which shows as 0:00 in whole seconds.
    EXPECT_EQ(item->Parts().time->Text(), "0:00 / 0:00");
    item->Parts().PlayRecordingButton->Click();
    // The list keeps track of the item that is playing.
    EXPECT_EQ(list.CurrentRecord, item);
    rendered.clear();
    Frames(3);
    EXPECT_NEAR(rendered[100], 0.3f, 1e-3);
    EXPECT_TRUE(item->isplaying);
    // 4800 frames are six screen frames of sound. With the three before, nine have passed, so the
    // item must have stopped by itself, with its slider left at the end.
    Frames(6); // 0.1 s of recording: over by now
    EXPECT_FALSE(item->isplaying);
    EXPECT_EQ(item->Parts().playbackSli->Value(), 1.0);
    item->Parts().ShareRecordingButton->Click();
    ASSERT_EQ(share.shared.size(), 1u);
    EXPECT_EQ(share.shared[0].first, folder / "Audio Recording (2).wav");
    EXPECT_EQ(share.shared[0].second, "Audio Recording (2)");
}

// The panel and the list as a user sees them (written as PNG files when WUBFORGE_SNAPSHOT_DIR is set).
TEST_F(RecordingScreenTest, PanelDrawsTheChosenRecordingsWaveform)
{
    std::vector<float> values;
    for (int f = 0; f < 96000; ++f)
    {
        // Every half second starts with a burst that fades out over 3000 frames, followed by a
        // quiet tone at 0.05. This gives the waveform loud and nearly flat parts.
        const float envelope = (f % 24000) < 3000 ? 1.0f - static_cast<float>(f % 24000) / 3000.0f : 0.05f;
        const float v = envelope * 0.8f * static_cast<float>(std::sin(f * 0.05));
        values.insert(values.end(), {v, v});
    }
    const auto bytes = EncodeWav(values, 2, 48000);
    test::WriteBytes(folder / "Audio Recording (1).wav", {bytes.begin(), bytes.end()});
    PutRecording(2, 0.2f);
    Panel();
    Frames(1);
    Find<DropDown>("recordDropdown").SetSelectedIndex(1);
    Find<SliderView>("leftcropSli").SetValue(2 * 12000);
    Find<ButtonView>("playRecordingButton").Click();
    Frames(20);
    const auto shot = panelArea.createComponentSnapshot(panelArea.getLocalBounds());
    auto& wave = Find<RawImageView>("RecWaveform");
    // One column stands for 800 values, so 192000 values make 240 columns.
    EXPECT_EQ(wave.PixelWidth(), 96000 * 2 / 800);
    int green = 0;
    for (int x = 0; x < wave.PixelWidth(); ++x)
        green += wave.Pixel(x, 50) == juce::Colour(0, 255, 0) ? 1 : 0;
    // Row 50 must be green in every column, so the quiet parts are drawn as well and leave no gap
    // in the line.
    EXPECT_EQ(green, wave.PixelWidth());
    // The checks above always run; pictures are written only when the variable names a folder.
    if (const char* dir = std::getenv("WUBFORGE_SNAPSHOT_DIR"))
    {
        juce::File out(juce::String(dir) + "/record_panel.png");
        // A JUCE file stream starts at the end of an existing file, so an old picture has to be
        // deleted first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
        auto& listArea = root.AddChild<ImageView>("ListArea");
        listArea.SetColour(Theme::kSurface);
        listArea.SetRect(160, 150, 1600, 780);
        RecordingsList& list = BuildRecordingsList(listArea, recorder, library, share);
        // Both areas cover the same rectangle, so the panel is hidden while the list is drawn.
        panelArea.SetShown(false);
        Frames(3);
        list.Find(1)->PlayStopRecording();
        Frames(30);
        juce::File listOut(juce::String(dir) + "/recordings_list.png");
        listOut.deleteFile();
        juce::FileOutputStream listStream(listOut);
        auto* area = root.FindByName("ListArea");
        juce::PNGImageFormat().writeImageToStream(area->createComponentSnapshot(area->getLocalBounds()),
                                                  listStream);
    }
}
} // namespace
} // namespace wf
