/*
 * Builds a complete main screen on a manual clock and an offline device, then drives it step by
 * step for tests. The constructor joins store, device services, mixer and recorder into one
 * context, and the screen built from it is owned by a stage object. RunFrames is the only place
 * where time passes: each pass runs the frame loop once and then appends that frame's audio to the
 * rendered buffer. Presses act at once, but effects that wait for a frame or for audio show only
 * after RunFrames. The free functions at the end make a test click and find onsets and peaks in
 * rendered samples.
 */
#include "support/main_screen_harness.h"

#include "recording/recording_services.h"

#include "app/main_screen_layout.h"
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/offline_device.h"
#include "platform/data_folder.h"
#include "platform/frame/frame_clock.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/screen_object.h"
#include "recording/recording_services.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wf
{
bool RecordingDeviceServices::OpenUrl(std::string_view address)
{
    // The address is recorded even when it is not openable, so a test can see what was asked for
    // as well as what was answered.
    openedUrls.emplace_back(address);
    return IsOpenableAddress(address);
}

bool RecordingDeviceServices::RequestReview(std::string_view reviewAddress)
{
    reviewRequests.emplace_back(reviewAddress);
    return true;
}

MainScreenHarness::MainScreenHarness(std::vector<std::pair<std::string, int>> storeValues)
{
    // The data folder and the store values must be in place before the screen is built below,
    // because its parts may read them while they are being created.
    DataFolder::Use(_dataFolder.Path());
    for (auto& [key, value] : storeValues)
        _store.SetInt(key, value);
    // Each tick is 1/60 second, which at 48000 Hz is 800 audio frames, the amount RunFrames
    // renders per pass. Changing one of these constants alone would let the two clocks drift
    // apart. The loop takes ownership of the clock, so the plain pointer is good only while the
    // loop lives.
    auto clock = std::make_unique<ManualClock>(1.0 / kFramesPerSecond);
    _clock = clock.get();
    _loop = std::make_unique<FrameLoop>(std::move(clock));
    _mixer = std::make_unique<AudioMixer>(kSampleRate, kChannels, 1024);
    _offline = std::make_unique<OfflineAudioDevice>(*_mixer, kBlockFrames);
    _stage = std::make_unique<ScreenObject>("Stage");
    _stage->setBounds(0, 0, 1920, 1080);

    MainScreenContext context;
    // The context carries plain pointers to members of the harness, which must therefore outlive
    // the screen.
    context.mixer = _mixer.get();
    context.store = &_store;
    context.device = &_device;
    _recording = std::make_unique<RecordingServices>(*_mixer, _dataFolder.Path());
    context.recording = _recording.get();
    auto screen = BuildMainScreen(context);
    // The pointer is taken before ownership moves to the stage, as the unique_ptr is empty
    // afterwards.
    _screen = screen.get();
    _stage->AdoptChild(std::move(screen));
}

MainScreenHarness::~MainScreenHarness()
{
    // The screen goes first because it was given pointers to the mixer and the recorder. After
    // this line the plain screen pointer must not be used.
    _stage.reset();
    _recording.reset(); // it listens on the mixer
    _offline.reset();
    _mixer.reset();
    _loop.reset();
}

GrooveboxEngine& MainScreenHarness::Engine() const
{
    auto parts = FindMainScreenParts(*_screen);
    EXPECT_NE(parts.engine, nullptr);
    return *parts.engine;
}

SequencerDriver& MainScreenHarness::Driver() const
{
    auto parts = FindMainScreenParts(*_screen);
    EXPECT_NE(parts.driver, nullptr);
    return *parts.driver;
}

Sequencer& MainScreenHarness::Voice(int index) const
{
    auto parts = FindMainScreenParts(*_screen);
    Sequencer* voice = parts.voices.at(static_cast<std::size_t>(index));
    EXPECT_NE(voice, nullptr) << "voice " << index;
    return *voice;
}

// Searches the tree by name on each call. A missing object records a test failure and then throws,
// because a reference has nothing to refer to, so callers never go on with a missing object.
ScreenObject& MainScreenHarness::Find(std::string_view name) const
{
    ScreenObject* found = _screen->FindByName(name);
    EXPECT_NE(found, nullptr) << "no object named " << name;
    if (found == nullptr)
        throw std::runtime_error("missing screen object " + std::string(name));
    return *found;
}

bool MainScreenHarness::Press(ButtonView& button)
{
    // A button inside a hidden parent counts as hidden too, so a test cannot press what the user
    // could not see.
    if (!button.ShownInHierarchy() || !button.Interactable())
        return false;
    button.Click();
    return true;
}

bool MainScreenHarness::Press(std::string_view name)
{
    // An absent name throws from Find, while an object that is no button fails the test and
    // returns false.
    auto* button = dynamic_cast<ButtonView*>(&Find(name));
    EXPECT_NE(button, nullptr) << name << " is not a button";
    return button != nullptr && Press(*button);
}

bool MainScreenHarness::PressStep(Group group, int row, int step)
{
    // Keys at or past the shown step count are hidden, so pressing one returns false and changes
    // nothing.
    ButtonView* button = Engine().StepButtons(group, row).at(static_cast<std::size_t>(step));
    EXPECT_NE(button, nullptr);
    return button != nullptr && Press(*button);
}

void MainScreenHarness::BackKey() { Engine().BackKeyDown(); }

void MainScreenHarness::RunFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        _loop->RunFrame();
        const std::size_t at = _rendered.size();
        // The buffer grows before its address is taken, since resizing may move it. Three frames
        // add 3 * 800 = 2400 audio frames, or 4800 interleaved values.
        _rendered.resize(at + static_cast<std::size_t>(kAudioFramesPerFrame * kChannels));
        _offline->RenderInto(_rendered.data() + at, kAudioFramesPerFrame);
    }
}

bool MainScreenHarness::RunUntilPlaying(int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i)
    {
        // The state is checked before each frame, so a transport that already plays costs no
        // frames. The check after the loop covers the last frame run.
        if (Driver().IsPlaying())
            return true;
        RunFrames(1);
    }
    return Driver().IsPlaying();
}

bool MainScreenHarness::StopTransport()
{
    if (!RunUntilPlaying() || !Press("StopButton"))
        return false;
    // One frame is run so that the stop can take hold before the transport and the first voice's
    // position are read.
    RunFrames(1);
    return !Driver().IsPlaying() && Voice(0).CurrentStep() == 0;
}

std::int64_t MainScreenHarness::AudioClockFrames() const { return _mixer->ClockFrames(); }

std::shared_ptr<const AudioClip> ClickClip(int frames)
{
    std::vector<float> values(static_cast<std::size_t>(frames * MainScreenHarness::kChannels), 0.0f);
    // Samples are interleaved, so the first kChannels values are the whole of frame 0. The clip
    // needs at least one frame.
    for (int c = 0; c < MainScreenHarness::kChannels; ++c)
        values[static_cast<std::size_t>(c)] = 1.0f;
    return AudioClip::FromValues("Click", std::move(values), MainScreenHarness::kChannels,
                                 static_cast<int>(MainScreenHarness::kSampleRate));
}

std::vector<std::int64_t> FindOnsets(const std::vector<float>& samples, int channels, float threshold,
                                     int quietFrames)
{
    std::vector<std::int64_t> onsets;
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    std::int64_t quiet = quietFrames; // the start counts as quiet
    for (std::int64_t f = 0; f < frames; ++f)
    {
        // The level of a frame is its loudest channel, so a sound in one channel alone is enough.
        float level = 0.0f;
        for (int c = 0; c < channels; ++c)
            level = std::max(level, std::abs(samples[static_cast<std::size_t>(f * channels + c)]));
        if (level > threshold)
        {
            // A sound counts as new only after enough quiet frames in a row. With the default of
            // 240, sounds at frames 0, 100 and 400 give onsets at 0 and 400: only 99 quiet frames
            // precede the second, but 299 precede the third.
            if (quiet >= quietFrames)
                onsets.push_back(f);
            quiet = 0;
        }
        else
            ++quiet;
    }
    return onsets;
}

float PeakLevel(const std::vector<float>& samples, int channels, std::int64_t from, std::int64_t to)
{
    float peak = 0.0f;
    const auto frames = static_cast<std::int64_t>(samples.size()) / channels;
    // The range is cut to the frames that exist, so it may reach past either end. An empty range
    // gives 0.
    for (std::int64_t f = std::max<std::int64_t>(0, from); f < std::min(to, frames); ++f)
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(samples[static_cast<std::size_t>(f * channels + c)]));
    return peak;
}
} // namespace wf
