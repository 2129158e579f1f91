// The real main screen for tests: built by the app's own layout, with the offline audio device, a
// manual frame clock and a temporary data folder. A test presses named objects, advances frames (each
// frame renders its share of audio, so the audio clock and the frame clock move together) and reads
// the rendered mix. Message thread only; the offline device renders on the calling thread.
#pragma once

#include "model/group.h"
#include "platform/device_services.h"
#include "platform/preference_store.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wf
{
class AudioClip;
class AudioMixer;
class ButtonView;
class FrameLoop;
class GrooveboxEngine;
class ManualClock;
class OfflineAudioDevice;
class ScreenObject;
class Sequencer;
struct RecordingServices;
class SequencerDriver;

// Device services that record what they were asked instead of opening anything.
class RecordingDeviceServices final : public DeviceServices
{
public:
    bool OpenUrl(std::string_view address) override;
    bool RequestReview(std::string_view reviewAddress) override;
    void KeepScreenAwake() override { ++keepAwakeCalls; }
    void Quit() override { ++quitCalls; }

    std::vector<std::string> openedUrls;
    std::vector<std::string> reviewRequests;
    int keepAwakeCalls = 0;
    int quitCalls = 0;
};

class MainScreenHarness
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 256;
    static constexpr int kFramesPerSecond = 60;
    // Audio frames rendered with each frame of the frame loop.
    static constexpr int kAudioFramesPerFrame = 800;

    // Builds the screen; store values given here are what the controller finds at creation.
    explicit MainScreenHarness(std::vector<std::pair<std::string, int>> storeValues = {});
    ~MainScreenHarness();
    MainScreenHarness(const MainScreenHarness&) = delete;
    MainScreenHarness& operator=(const MainScreenHarness&) = delete;

    GrooveboxEngine& Engine() const;
    SequencerDriver& Driver() const;
    // Voice by row: 0-5 drums, 6-11 bass, 12-17 samples.
    Sequencer& Voice(int index) const;
    ScreenObject& Screen() const { return *_screen; }
    FrameLoop& Loop() const { return *_loop; }
    AudioMixer& Mixer() const { return *_mixer; }
    RecordingDeviceServices& Device() { return _device; }
    // The recorder and the recordings of the screen (in the harness's data folder).
    RecordingServices& Recording() { return *_recording; }
    MemoryPreferenceStore& Store() { return _store; }
    const std::filesystem::path& DataFolder() const { return _dataFolder.Path(); }

    // The object of that name beneath the screen; fails the running test when absent.
    ScreenObject& Find(std::string_view name) const;
    // Presses and releases a button as a finger would; false (nothing happens) when it is hidden or
    // not interactable.
    bool Press(ButtonView& button);
    bool Press(std::string_view name);
    // Presses the step button of a playing group, row and step.
    bool PressStep(Group group, int row, int step);
    // The back key, as the surface delivers it.
    void BackKey();

    // Runs frames, each followed by its audio.
    void RunFrames(int frames);
    // Runs frames until the master transport plays (at most maxFrames); true when it does.
    bool RunUntilPlaying(int maxFrames = 120);
    // Waits for the transport that starts on its own, then stops it with the Stop control, so a test can
    // tap steps first and start from step 0 with the Play control. True when it stopped.
    bool StopTransport();
    // Everything rendered since construction (interleaved, kChannels) and its frame count.
    const std::vector<float>& Rendered() const { return _rendered; }
    std::int64_t RenderedFrames() const { return static_cast<std::int64_t>(_rendered.size()) / kChannels; }
    // Forgets what was rendered so far (the audio clock keeps running).
    void ClearRendered() { _rendered.clear(); _renderedOffset = AudioClockFrames(); }
    // Audio-clock frame of the first frame in Rendered().
    std::int64_t RenderedOffset() const { return _renderedOffset; }
    std::int64_t AudioClockFrames() const;

private:
    test::TempFolder _dataFolder;
    MemoryPreferenceStore _store;
    RecordingDeviceServices _device;
    ManualClock* _clock = nullptr;
    std::unique_ptr<FrameLoop> _loop;
    std::unique_ptr<AudioMixer> _mixer;
    std::unique_ptr<OfflineAudioDevice> _offline;
    std::unique_ptr<RecordingServices> _recording;
    std::unique_ptr<ScreenObject> _stage;
    ScreenObject* _screen = nullptr;
    std::vector<float> _rendered;
    std::int64_t _renderedOffset = 0;
};

// A short click (full scale on the first frame, then silence) in the harness's output format: a row
// given it shows each hit as one clean onset at the frame the step fires.
std::shared_ptr<const AudioClip> ClickClip(int frames = 32);

// Audio-clock frames (relative to the start of `samples`) at which a new sound starts: the first frame
// where the level over a short window rises above threshold after at least `quietFrames` below it.
std::vector<std::int64_t> FindOnsets(const std::vector<float>& samples, int channels, float threshold = 0.02f,
                                     int quietFrames = 240);
// Peak absolute value over frames [from, to).
float PeakLevel(const std::vector<float>& samples, int channels, std::int64_t from, std::int64_t to);
} // namespace wf
