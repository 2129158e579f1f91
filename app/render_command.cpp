#include "app/render_command.h"

#include "app/main_screen_layout.h"
#include "app/main_screen_voices.h"
#include "app/sharing_trials.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "fx/effect_parameters.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/master_limiter.h"
#include "platform/audio/offline_device.h"
#include "platform/audio/render_workers.h"
#include "platform/display.h"
#include "platform/audio/wav_writer.h"
#include "platform/audio/wav_writer_thread.h"
#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/large_buffer.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/no_other_processes.h"
#include "platform/preference_store.h"
#include "platform/preferences.h"
#include "platform/screen/button_view.h"
#include "platform/screen/theme.h"
#include "store/beat_file.h"
#include "store/beat_slots.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <thread>

namespace wf
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kChannels = 2;
// The app's device plays 256 frames a block; the demo's taps fall on such a block's start.
constexpr int kDeviceBlockFrames = 256;
constexpr int kFramesPerSecond = 60;

using Clock = std::chrono::steady_clock;
// The process's start as near as the program can tell: its statics are made before main runs.
const Clock::time_point kProcessStarted = Clock::now();

double SecondsSince(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Adds the time from its making to its end to one phase of a render.
class PhaseTimer
{
  public:
    explicit PhaseTimer(double& phase) : _phase(phase), _from(Clock::now()) {}
    ~PhaseTimer() { _phase += SecondsSince(_from); }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

  private:
    double& _phase;
    Clock::time_point _from;
};

// Adds the time sounds took to load while it lived to one phase.
class SoundTimer
{
  public:
    explicit SoundTimer(double& phase) : _phase(phase), _from(ClipLoader::LoadingSeconds()) {}
    ~SoundTimer() { _phase += ClipLoader::LoadingSeconds() - _from; }
    SoundTimer(const SoundTimer&) = delete;
    SoundTimer& operator=(const SoundTimer&) = delete;

  private:
    double& _phase;
    double _from;
};

// Builds the taps one after another, one a frame, from a starting frame.
class TapList
{
public:
    explicit TapList(std::vector<DemoTap>& taps) : _taps(taps) {}
    TapList& At(int frame)
    {
        _frame = frame;
        return *this;
    }
    TapList& Key(std::string_view name, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            _taps.push_back({_frame++, name.data(), 0, 0});
        return *this;
    }
    // Steps of one row of a group (0 drums, 1 bass, 2 samples).
    TapList& Steps(int group, int row, std::initializer_list<int> steps)
    {
        for (int step : steps)
            _taps.push_back({_frame++, nullptr, row, group * 64 + step});
        return *this;
    }

private:
    std::vector<DemoTap>& _taps;
    int _frame = 0;
};

// True when at least one row voice holds a sound that is not silence.
bool AnyRowSounds(const MainScreenParts& parts)
{
    for (const Sequencer* voice : parts.voices)
        if (voice != nullptr && voice->clip != nullptr && voice->clip->Samples() != nullptr)
            for (const float value : *voice->clip->Samples())
                if (value != 0.0f)
                    return true;
    return false;
}

// Set by the command, whose process ends as soon as its render is done: a render then leaves its screen
// standing for the process's end rather than taking it apart, which would only give memory back.
bool screensLeftAtExit = false;

// The real main screen without a window, over its own final mix (with the app's limiter), offline
// device and manual frame loop; the renders play it. Its first sounds load before its first screen
// object is made.
struct OfflineMainScreen
{
    // `mixFrames`: the most frames the mix takes at a time.
    OfflineMainScreen(PreferenceStore& store, int blockFrames, int mixFrames = kRenderBlockFrames)
        : mixer(kSampleRate, kChannels, mixFrames), device(mixer, blockFrames),
          loop(std::make_unique<ManualClock>(1.0 / kFramesPerSecond)),
          firstSounds(LoadFirstRowSounds(mixer.SampleRate(), mixer.Channels()))
    {
        mixer.SetLimiterEnabled(true); // the same final mix the app plays
        stage = std::make_unique<ScreenObject>("Stage");
        stage->setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
        MainScreenContext context;
        context.mixer = &mixer;
        context.store = &store;
        context.visualizers = false;
        context.leadSounds = false;
        context.firstSounds = &firstSounds;
        screen = &stage->AdoptChild(BuildMainScreen(context));
        screen->Stretch();
        parts = FindMainScreenParts(*screen);
    }
    ~OfflineMainScreen() { stage->RemoveAllChildren(); }
    OfflineMainScreen(const OfflineMainScreen&) = delete;
    OfflineMainScreen& operator=(const OfflineMainScreen&) = delete;

    AudioMixer mixer;
    OfflineAudioDevice device;
    FrameLoop loop;
    FirstRowClips firstSounds;
    std::unique_ptr<ScreenObject> stage;
    ScreenObject* screen = nullptr;
    MainScreenParts parts;
};

// The offline main screen of one render, its build and its teardown timed.
class TimedScreen
{
  public:
    TimedScreen(PreferenceStore& store, int blockFrames, RenderTimes& times, int mixFrames = kRenderBlockFrames)
        : _times(times)
    {
        PhaseTimer build(times.screenBuild);
        SoundTimer sounds(times.screenSounds);
        _screen = std::make_unique<OfflineMainScreen>(store, blockFrames, mixFrames);
    }
    ~TimedScreen()
    {
        PhaseTimer teardown(_times.exit);
        if (screensLeftAtExit)
            static_cast<void>(_screen.release()); // the process's end gives its memory back
        else
            _screen.reset();
    }
    TimedScreen(const TimedScreen&) = delete;
    TimedScreen& operator=(const TimedScreen&) = delete;

    OfflineMainScreen& operator*() const { return *_screen; }

  private:
    RenderTimes& _times;
    std::unique_ptr<OfflineMainScreen> _screen;
};

std::vector<DemoTap> MakeDemoBeat()
{
    constexpr int drums = 0, bass = 1, samples = 2;
    std::vector<DemoTap> taps;
    TapList t(taps);
    // Drum set 1 is current at start: a dub groove of kick, snare, off-beat hats and a rim shot.
    t.At(5)
        .Steps(drums, 0, {0, 7, 8, 10})
        .Steps(drums, 1, {4, 12})
        .Steps(drums, 2, {2, 6, 10, 14})
        .Steps(drums, 5, {15});
    // Bass set 1: a line on A, C, E and D.
    t.At(24).Key(screen::kPads[4]).Steps(bass, 0, {0, 3, 6}).Steps(bass, 1, {8}).Steps(bass, 3, {11}).Steps(bass, 2, {14});
    // Sample set 1 over 32 steps: Am, F, C and G, one a bar.
    t.At(34).Key(screen::kPads[12]).Key(screen::kStepUpButton, 8);
    t.Steps(samples, 0, {0}).Steps(samples, 1, {8}).Steps(samples, 2, {16}).Steps(samples, 3, {24});
    // Drum set 2 over 32 steps: the groove, then a second bar that builds into a fill.
    t.At(50).Key(screen::kPads[1]).Key(screen::kStepUpButton, 8);
    t.Steps(drums, 0, {0, 7, 8, 10, 16, 23, 24, 26})
        .Steps(drums, 1, {4, 12, 20, 28, 30, 31})
        .Steps(drums, 2, {2, 6, 10, 14, 18, 22, 26})
        .Steps(drums, 5, {15, 27, 29});
    // Back to drum set 1 (its own 16 steps) until the 32-step set takes over, then a tempo change
    // and back again.
    t.At(100).Key(screen::kPads[0]);
    t.At(8 * kFramesPerSecond).Key(screen::kPads[1]);
    t.At(12 * kFramesPerSecond).Key(screen::kTempoUpButton);
    t.At(20 * kFramesPerSecond).Key(screen::kPads[0]);
    return taps;
}
// Closes the file (its sync and rename), adding the time to `phase`.
bool CloseTimed(WavWriter& wav, double& phase)
{
    const PhaseTimer close(phase);
    return wav.Close();
}

// The final mix leaves the master limiter's look-ahead a few frames late: a file drops that many
// frames at its start and renders as many past its end, so every hit lies where it was played. Beside
// the mix, a thread of its own limits, converts and writes the file (the limiter there, on the same
// values, so the mix goes on meanwhile).
class PlayedMixWriter
{
public:
    // `leaveOut`: frames played before the file starts (the rounds of a loop-exact render), left out:
    // here, or by the writer after its limiter has heard them.
    PlayedMixWriter(WavWriter& wav, OfflineAudioDevice& device, AudioMixer& mixer, std::int64_t leaveOut,
                    const RenderThreading& threading)
        : _wav(wav), _device(device),
          _behind(threading.writer ? std::make_unique<WavWriterThread>(wav, kChannels) : nullptr)
    {
        if (_behind && threading.limiterBeside && mixer.LimiterEnabled())
        {
            mixer.SetLimiterEnabled(false);
            _limiter.Prepare(mixer.SampleRate());
            _latency = _limiter.LatencyFrames();
            _behind->LimitFirst(_limiter, leaveOut + _latency);
        }
        else
        {
            _latency = mixer.LatencyFrames();
            _toDrop = leaveOut + _latency;
        }
    }
    // Writes the next frames that came out of the device; false once a write failed.
    bool Write(const float* block, int frames)
    {
        const auto dropped = static_cast<int>(std::min<std::int64_t>(_toDrop, frames));
        _toDrop -= dropped;
        if (dropped == frames) return true;
        block += static_cast<std::ptrdiff_t>(dropped) * kChannels;
        return _behind ? _behind->Write(block, frames - dropped) : _wav.Write(block, frames - dropped);
    }
    // False once a write failed.
    bool Ok() const { return _behind ? _behind->Ok() : _wav.IsOpen(); }
    // Ends the file: the frames still inside the look-ahead (mix), then the writer's last chunks, the
    // sync and the rename (writing); false when anything failed (the WavWriter says what).
    bool Complete(std::vector<float>& block, RenderTimes& times)
    {
        if (Ok())
        {
            PhaseTimer mix(times.mix);
            Finish(block);
        }
        PhaseTimer writing(times.writing);
        return Written(times.writingWait) && CloseTimed(_wav, times.writingClose);
    }

private:
    // Renders and writes the frames still inside the look-ahead: the end of what was played.
    bool Finish(std::vector<float>& block)
    {
        const int blockFrames = static_cast<int>(block.size() / kChannels);
        for (int left = _latency; left > 0 && Ok();)
        {
            const int n = std::min(left, blockFrames);
            _device.RenderInto(block.data(), n);
            if (!Write(block.data(), n))
                return false;
            left -= n;
        }
        return Ok();
    }
    // Waits until everything is written (the writer thread done); the WavWriter may then be closed.
    // Adds the wait to `wait`.
    bool Written(double& wait)
    {
        if (!_behind) return _wav.IsOpen();
        const bool written = _behind->Finish();
        wait += _behind->WaitSeconds();
        _behind.reset();
        return written;
    }

    WavWriter& _wav;
    OfflineAudioDevice& _device;
    MasterLimiter _limiter; // the writer's, when it limits
    std::unique_ptr<WavWriterThread> _behind;
    int _latency = 0;
    std::int64_t _toDrop = 0; // frames still to leave out here
};

// The mixer's voices rendered on several threads for as long as it lives.
class MixThreads
{
  public:
    MixThreads(AudioMixer& mixer, int threads) : _mixer(mixer) { _mixer.SetRenderThreads(threads); }
    ~MixThreads() { _mixer.SetRenderThreads(1); }
    MixThreads(const MixThreads&) = delete;
    MixThreads& operator=(const MixThreads&) = delete;

  private:
    AudioMixer& _mixer;
};

} // namespace

const std::vector<DemoTap>& DemoBeat()
{
    static const std::vector<DemoTap> taps = MakeDemoBeat();
    return taps;
}

bool PressDemoTap(ScreenObject& mainScreen, const DemoTap& tap)
{
    ButtonView* button = nullptr;
    std::string what;
    if (tap.key != nullptr)
    {
        what = tap.key;
        button = dynamic_cast<ButtonView*>(mainScreen.FindByName(tap.key));
    }
    else if (tap.row >= 0 && tap.row < 6)
    {
        const std::string_view rowName = screen::kRowObjects[static_cast<std::size_t>(tap.row)];
        what = std::string(rowName) + " key " + std::to_string(tap.buttonIndex);
        if (ScreenObject* row = mainScreen.FindByName(rowName))
            button = row->FindNth<ButtonView>(tap.buttonIndex);
    }
    if (button == nullptr || !button->ShownInHierarchy())
    {
        Log::Warning("Demo beat: " + what + (button == nullptr ? " is missing" : " is hidden") + ", tap skipped");
        return false;
    }
    button->Click();
    return true;
}

RenderReport RenderDemo(double seconds, const std::filesystem::path& out,
                        const std::function<void(ScreenObject&, int)>& onFrame, int blockFrames, int threads)
{
    blockFrames = std::clamp(blockFrames, 1, kRenderBlockFrames);
    RenderReport report;
    WavWriter wav;
    if (!wav.Open(out, static_cast<int>(kSampleRate), kChannels))
    {
        report.problem = wav.Problem();
        return report;
    }

    const auto started = Clock::now();
    RenderTimes& times = report.times;
    MemoryPreferenceStore store;
    const TimedScreen timed(store, blockFrames, times);
    OfflineMainScreen& offline = *timed;
    ScreenObject& screen = *offline.screen;
    const MainScreenParts& parts = offline.parts;
    FrameLoop& loop = offline.loop;
    OfflineAudioDevice& device = offline.device;
    const RenderThreading threading = ChooseRenderThreading(threads);
    PlayedMixWriter played(wav, device, offline.mixer, 0, threading);
    MixThreads mixThreads(offline.mixer, threading.mix);
    SharingTrials sharing(offline.mixer, threading.mix > 1, kSampleRate);
    if (!AnyRowSounds(parts))
    {
        // Without a single sound the file would hold nothing but silence: keep the old one instead.
        report.problem = "none of the beat's sounds could be loaded from " + ClipLoader::ResourcesFolder().string();
        wav.Abandon();
        return report;
    }

    const auto total = static_cast<std::int64_t>(std::llround(seconds * kSampleRate));
    std::vector<float> block(static_cast<std::size_t>(blockFrames * kChannels));
    const auto& taps = DemoBeat();
    std::size_t nextTap = 0;
    std::int64_t rendered = 0;
    for (int frame = 0; rendered < total; ++frame)
    {
        {
            PhaseTimer frameTime(times.frameLoop);
            SoundTimer sounds(times.frameSounds);
            loop.RunFrame();
            while (nextTap < taps.size() && taps[nextTap].frame <= frame)
                PressDemoTap(screen, taps[nextTap++]);
            if (onFrame) onFrame(screen, frame);
        }
        // Audio up to the end of this frame, rounded up to whole blocks of the app's device as the
        // demo has always been timed: the next frame's taps fall on the same audio frame whatever
        // the mix's block size.
        const std::int64_t frameEnd = (static_cast<std::int64_t>(frame) + 1) *
                                      static_cast<std::int64_t>(kSampleRate) / kFramesPerSecond;
        const std::int64_t due =
            std::min(total, (frameEnd + kDeviceBlockFrames - 1) / kDeviceBlockFrames * kDeviceBlockFrames);
        while (rendered < due)
        {
            const auto n = static_cast<int>(std::min<std::int64_t>(blockFrames, due - rendered));
            {
                PhaseTimer mix(times.mix);
                sharing.Mix(n, [&] { device.RenderInto(block.data(), n); });
            }
            PhaseTimer writing(times.writing);
            if (!played.Write(block.data(), n))
                break; // a full disk: the rest would not fit either
            rendered += n;
        }
        if (!played.Ok()) break;
        if (frame == kFramesPerSecond && parts.driver != nullptr && !parts.driver->IsPlaying())
            Log::Warning("Demo beat: the transport has not started after one second");
    }
    report.ok = played.Complete(block, times);
    report.clipped = wav.ClippedValues();
    report.peak = wav.Peak();
    if (!report.ok)
        report.problem = wav.Problem();
    report.wallSeconds = SecondsSince(started);
    report.frames = rendered;
    report.seconds = static_cast<double>(rendered) / kSampleRate;
    report.realTimeMultiple = report.wallSeconds > 0 ? report.seconds / report.wallSeconds : 0.0;
    return report;
}

// ---- Rendering a saved beat ----------------------------------------------------------------------

namespace
{
constexpr int kStartFrames = 600;        // the transport starts within ten seconds of frames
// A loop-exact render first plays the beat round for this long (in whole loops) and keeps none of it,
// so its first loop already holds what rings on from the loops before, as every loop after it does.
constexpr double kRingSeconds = 10.0;
constexpr std::array<const char*, 3> kStemNames = {"drums.wav", "bass.wav", "samples.wav"};

// What a render plays: saved beat `slot` of its store, or a beat read from a file.
struct BeatToPlay
{
    int slot = 0;
    const Session* session = nullptr; // when set, played instead of the slot
};

// Loads the beat as the saved-beats panel does and waits for its row sounds; empty when the beat is
// ready to play from its first step, else why not.
std::string LoadBeat(OfflineMainScreen& offline, const BeatToPlay& beat)
{
    GrooveboxEngine* engine = offline.parts.engine;
    SequencerDriver* driver = offline.parts.driver;
    if (engine == nullptr || driver == nullptr) return "the main screen has no controller";
    // No audio is rendered until the beat is in place, so its first step falls on the first frame.
    for (int frame = 0; frame < kStartFrames && !driver->IsPlaying(); ++frame)
        offline.loop.RunFrame();
    if (!driver->IsPlaying()) return "the transport did not start";
    if (beat.session != nullptr)
        engine->LoadBeat(*beat.session);
    else if (!engine->GET_PROGRESS(beat.slot))
        return "Saved Beat " + std::to_string(beat.slot) + " is empty";
    while (engine->RestoringRowSounds())
        offline.loop.RunFrame();
    if (!AnyRowSounds(offline.parts))
        return "none of the beat's sounds could be loaded from " + ClipLoader::ResourcesFolder().string();
    return {};
}

// One loop of the loaded beat in frames: the voices' step length (a sixteenth note at the tempo)
// times the steps after which every group that plays something is back at its first step.
double LoopFrames(OfflineMainScreen& offline)
{
    PatternModel& patterns = offline.parts.engine->Patterns();
    long long steps = 0;
    for (Group group : kPlayingGroups)
    {
        const Sequencer* voice = offline.parts.voices[PlayingIndexOf(group) * kRows];
        if (voice == nullptr || patterns.OnSteps(group, patterns.CurrentSet(group)) == 0) continue;
        const long long count = std::max(1, voice->signatureLo.load());
        steps = steps == 0 ? count : std::lcm(steps, count);
    }
    const Sequencer& first = *offline.parts.voices[0];
    if (steps == 0) steps = std::max(1, first.signatureLo.load());
    const double rate = first.SampleRate() > 0.0 ? first.SampleRate() : kSampleRate;
    const double step =
        rate * 60.0 / std::max(1, first.bpm.load()) * first.SAMPLE_RATE_MULTiPLiER.load() / 16.0;
    return std::max(1.0, step) * static_cast<double>(steps);
}

// Whether some row runs through an effect (a reverb's send too).
bool AnyEffectOn(const EffectSlots& effects)
{
    for (const EffectParameter& parameter : kEffectParameters)
        if (parameter.kind == ValueKind::Switch &&
            std::any_of((effects.*parameter.switches).begin(), (effects.*parameter.switches).end(),
                        [](bool on) { return on; }))
            return true;
    return false;
}

// One pass over the beat into `out`: every group, or `solo` alone.
bool RenderPass(PreferenceStore& store, const BeatToPlay& beat, const BeatRenderOptions& options, std::optional<Group> solo,
                const std::filesystem::path& out, BeatRenderReport& report)
{
    WavWriter wav;
    if (!wav.Open(out, static_cast<int>(kSampleRate), kChannels))
    {
        report.problem = wav.Problem();
        return false;
    }
    RenderTimes& times = report.times;
    // A beat without effects, known before its screen is built, is mixed in larger blocks; a saved
    // beat's effects are known only once it is loaded, so it is mixed frame by frame.
    const int framesPerMix =
        beat.session != nullptr && !AnyEffectOn(beat.session->effects) ? kBeatFramesPerMix : 1;
    const int mixFrames = kRenderBlockFrames * framesPerMix;
    const int blockFrames = std::clamp(options.blockFrames, 1, mixFrames);
    const TimedScreen timed(store, blockFrames, times, mixFrames);
    OfflineMainScreen& offline = *timed;
    const auto fail = [&](std::string problem)
    {
        report.problem = std::move(problem);
        wav.Abandon();
        return false;
    };
    std::string problem;
    {
        PhaseTimer frameTime(times.frameLoop);
        SoundTimer sounds(times.frameSounds);
        problem = LoadBeat(offline, beat);
    }
    if (!problem.empty()) return fail(problem);
    for (std::size_t v = 0; v < offline.parts.voices.size(); ++v)
        if (solo && kPlayingGroups[v / kRows] != *solo && offline.parts.voices[v] != nullptr)
            offline.parts.voices[v]->MuteInternal(true);

    const double loop = LoopFrames(offline);
    report.loopSeconds = loop / kSampleRate;
    const double length = options.loops > 0 ? loop * options.loops : options.seconds * kSampleRate;
    if (!(length <= kMaxRenderSeconds * kSampleRate))
    {
        char why[160];
        std::snprintf(why, sizeof why, "that is %.0f s of audio (one loop lasts %.1f s), more than the %.0f s a render may last",
                      length / kSampleRate, report.loopSeconds, kMaxRenderSeconds);
        return fail(why);
    }
    // Whole loops of the beat played before the file starts, so its end runs on into its start.
    const double rounds = options.loopExact ? std::max(1.0, std::ceil(kRingSeconds / report.loopSeconds)) : 0.0;
    const auto start = static_cast<std::int64_t>(std::llround(rounds * loop));
    const auto end = std::max(start + 1, static_cast<std::int64_t>(std::llround(rounds * loop + length)));
    std::vector<float> block(static_cast<std::size_t>(blockFrames * kChannels));
    const RenderThreading threading = ChooseRenderThreading(options.threads);
    PlayedMixWriter played(wav, offline.device, offline.mixer, start, threading);
    MixThreads mixThreads(offline.mixer, threading.mix);
    SharingTrials sharing(offline.mixer, threading.mix > 1, kSampleRate);
    std::int64_t rendered = 0;
    for (int frame = 0; rendered < end && played.Ok(); ++frame)
    {
        {
            PhaseTimer frameTime(times.frameLoop);
            SoundTimer sounds(times.frameSounds);
            offline.loop.RunFrame();
        }
        const std::int64_t mixedFrames = (frame + 1) / framesPerMix * framesPerMix;
        const std::int64_t due =
            std::min(end, mixedFrames * static_cast<std::int64_t>(kSampleRate) / kFramesPerSecond);
        while (rendered < due)
        {
            const std::int64_t until = rendered < start ? std::min(due, start) : due;
            const auto n = static_cast<int>(std::min<std::int64_t>(blockFrames, until - rendered));
            {
                PhaseTimer mix(times.mix);
                sharing.Mix(n, [&] { offline.device.RenderInto(block.data(), n); });
            }
            rendered += n;
            // Every block goes to the writer, the ones before the start too: they are left out after
            // the limiter has heard them.
            PhaseTimer writing(times.writing);
            if (!played.Write(block.data(), n))
                break; // a full disk: the rest would not fit either
        }
    }
    report.ok = played.Complete(block, times);
    report.clipped = wav.ClippedValues();
    report.peak = wav.Peak();
    if (!report.ok) report.problem = wav.Problem();
    report.frames = rendered - start;
    report.seconds = static_cast<double>(report.frames) / kSampleRate;
    return report.ok;
}

void PrintRender(const RenderReport& report, const std::string& what, const std::filesystem::path& out)
{
    std::printf("Rendered %.1f s of %s (48000 Hz, stereo, 16-bit) to %s\n", report.seconds, what.c_str(),
                out.string().c_str());
    std::printf("Took %.3f s: %.0fx real time; peak %.1f dBFS%s\n", report.wallSeconds,
                report.realTimeMultiple, 20.0 * std::log10(std::max(1e-9f, report.peak)),
                report.clipped > 0 ? (", " + std::to_string(report.clipped) + " values clipped").c_str()
                                   : "");
}

// Prints where the time went, phase by phase; `whole` is the process's time so far.
void PrintTimes(const RenderTimes& times, double whole)
{
    const double phases =
        times.start + times.screenBuild + times.frameLoop + times.mix + times.writing + times.exit;
    std::printf("Times in seconds:\n");
    std::printf("  start, JUCE   %8.4f\n", times.start);
    std::printf("  screen build  %8.4f  (loading sounds %.4f)\n", times.screenBuild, times.screenSounds);
    std::printf("  frame loop    %8.4f  (loading sounds %.4f)\n", times.frameLoop, times.frameSounds);
    std::printf("  mix           %8.4f\n", times.mix);
    std::printf("  writing       %8.4f  (waiting for the writer %.4f, sync and rename %.4f)\n", times.writing,
                times.writingWait, times.writingClose);
    std::printf("  exit          %8.4f\n", times.exit);
    std::printf("  other         %8.4f\n", std::max(0.0, whole - phases));
    std::printf("  whole         %8.4f\n", whole);
}

int RunBeatRender(const CommandLine::Render& options, RenderTimes& times)
{
    BeatRenderOptions how;
    how.seconds = options.seconds;
    how.loops = options.loops;
    how.loopExact = options.loopExact;
    how.stems = options.stems.value_or(std::filesystem::path());
    how.threads = options.threads;
    BeatRenderReport report;
    std::string what;
    if (options.slot)
    {
        Preferences store(DataFolder::File("preferences.db"));
        report = RenderSavedBeat(store, *options.slot, how, options.out);
        what = "Saved Beat " + std::to_string(*options.slot);
    }
    else
    {
        report = RenderBeatFile(*options.beat, how, options.out);
        what = options.beat->filename().string();
    }
    times += report.times;
    if (!report.ok)
    {
        std::fprintf(stderr, "wubforge: the render was not saved to %s: %s\n", options.out.string().c_str(),
                     report.problem.c_str());
        return 1;
    }
    if (options.loops > 0)
    {
        char loops[80];
        std::snprintf(loops, sizeof loops, " (%d loops of %.2f s%s)", options.loops, report.loopSeconds,
                      options.loopExact ? ", loop-exact" : "");
        what += loops;
    }
    PrintRender(report, what, options.out);
    if (report.stems > 0)
        std::printf("Stems: drums.wav, bass.wav and samples.wav in %s\n", how.stems.string().c_str());
    return 0;
}
} // namespace

namespace
{
// The whole render of a beat: its file, then its stems when asked for.
BeatRenderReport RenderBeat(PreferenceStore& store, const BeatToPlay& beat, const BeatRenderOptions& options,
                            const std::filesystem::path& out)
{
    BeatRenderReport report;
    const auto started = std::chrono::steady_clock::now();
    if (options.loopExact && options.loops <= 0)
    {
        report.problem = "a loop-exact render needs a number of loops";
        return report;
    }
    if (beat.session == nullptr && !beat_slots::HoldsBeat(store, beat.slot))
    {
        report.problem = "Saved Beat " + std::to_string(beat.slot) + " is empty";
        return report;
    }
    if (!RenderPass(store, beat, options, std::nullopt, out, report)) return report;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report.realTimeMultiple = report.wallSeconds > 0 ? report.seconds / report.wallSeconds : 0.0;
    if (options.stems.empty()) return report;
    std::error_code error;
    std::filesystem::create_directories(options.stems, error);
    for (Group group : kPlayingGroups)
    {
        const char* name = kStemNames[PlayingIndexOf(group)];
        BeatRenderReport stem;
        const bool written = !error && RenderPass(store, beat, options, group, options.stems / name, stem);
        report.times += stem.times;
        if (!written)
        {
            report.ok = false;
            report.problem = std::string("the stem ") + name +
                             " was not saved: " + (error ? error.message() : stem.problem);
            return report;
        }
        ++report.stems;
    }
    return report;
}
} // namespace

BeatRenderReport RenderSavedBeat(PreferenceStore& store, int slot, const BeatRenderOptions& options,
                                 const std::filesystem::path& out)
{
    return RenderBeat(store, BeatToPlay{slot}, options, out);
}

BeatRenderReport RenderBeatFile(const std::filesystem::path& beat, const BeatRenderOptions& options,
                                const std::filesystem::path& out)
{
    BeatRenderReport report;
    const std::optional<Bytes> bytes = Files::ReadAll(beat);
    if (!bytes)
    {
        report.problem = beat.string() + " can not be read";
        return report;
    }
    const beat_file::ReadResult read =
        beat_file::Read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!read.session)
    {
        report.problem = beat.string() + " is not a beat: " + read.error;
        return report;
    }
    // The beat goes straight to the engine, as its slot would after a save: what a file can hold
    // comes back from the store unchanged, and its thousands of keys would cost more than the mix
    // of a short render. The store of its own holds only what the screen keeps there.
    MemoryPreferenceStore store;
    return RenderBeat(store, BeatToPlay{0, &*read.session}, options, out);
}

RenderThreading ChooseRenderThreading(int threads)
{
    // The writer mostly waits for the disk, so it pays even on a single core: the mix goes on meanwhile.
    if (threads <= 0) threads = std::clamp(UsableCores(), 2, kDefaultRenderThreads);
    if (threads <= 1) return {};
    return {threads - 1, true, UsableCores() > 1};
}

RenderTimes& RenderTimes::operator+=(const RenderTimes& other)
{
    start += other.start;
    screenBuild += other.screenBuild;
    screenSounds += other.screenSounds;
    frameLoop += other.frameLoop;
    frameSounds += other.frameSounds;
    mix += other.mix;
    writing += other.writing;
    writingWait += other.writingWait;
    writingClose += other.writingClose;
    exit += other.exit;
    return *this;
}

int RunRenderCommand(const CommandLine::Render& options)
{
    HoldTheHeapOnLargePages();
    // A render starts no other process; JUCE's desktop then hears "no" at once when it would start the
    // settings program to learn its theme.
    ForbidOtherProcesses();
    UseNoDisplay();
    RenderTimes times;
    int code = 0;
    // Never shut down: the process ends below, once the file is in place and everything is said.
    juce::ScopedJuceInitialiser_GUI juce;
    // JUCE's desktop, which the screen needs, before the render loads a sound or opens its file.
    MakeDesktopBeforeAnyFile();
    screensLeftAtExit = true;
    times.start = SecondsSince(kProcessStarted);
    if (options.demo)
    {
        const RenderReport report = RenderDemo(options.seconds, options.out, {}, kRenderBlockFrames, options.threads);
        times += report.times;
        if (report.ok)
            PrintRender(report, "the demo beat", options.out);
        else
        {
            std::fprintf(stderr, "wubforge: the render was not saved to %s: %s\n", options.out.string().c_str(),
                         report.problem.c_str());
            code = 1;
        }
    }
    else
        code = RunBeatRender(options, times);
    if (options.times) PrintTimes(times, SecondsSince(kProcessStarted));
    // Taking the screens, JUCE and the program's statics apart would only give memory back to a
    // process that is ending: the log has written every line already, so only stdio is flushed.
    std::fflush(nullptr);
    std::_Exit(code);
}
} // namespace wf
