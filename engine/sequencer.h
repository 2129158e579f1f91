// One step-sequenced sample voice: on every on-step it restarts its clip at the exact frame of the step,
// inside the per-block callback of the audio source on its own screen object; the hit still sounding
// when the next step comes moves to the tails, so hits overlap instead of being cut.
//
// Threads: every public operation runs on the frame loop (message thread). The audio callback (audio
// thread) generates the signal and advances the step clock. They share single atomic values (tempo,
// step count, pattern entries, mute, the step counter), two event counters, and the playback state
// (clip data, read position, tails, next step time) under a per-voice lock that the callback only
// try-locks (a busy lock leaves its block unchanged) and the frame loop holds only while it swaps or
// resets that state. The callback never allocates, frees, logs or waits.
//
// Nothing the transport does clicks: the callback fades the sound out over kClickFadeSeconds, sample
// by sample, at a stop, pause, mute, change of sound, seek or cut hit, and back in at a resume or
// unmute; the source is paused or stopped only once that fade is over.
//
// A voice with no hit, tail or fade sounding writes nothing and tells its source so: the source then
// skips the block (no clearing, effects or mixing) while the step clock moves on exactly as before.
#pragma once

#include "engine/sequencer_base.h"
#include "engine/voice_effects.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_lock.h"
#include "platform/audio/clip_reader.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wf
{
class AudioSource;

class Sequencer : public SequencerBase, public VoiceEffects
{
public:
    // Which transitions fade (flags; `fadeWhen` may combine them).
    enum class FadeTarget : int
    {
        None = 0,
        Play = 1,
        Stop = 2,
        Mute = 4,
        UnMute = 8,
        Pause = 16,
        UnPause = 32
    };
    // The bit of a target in `fadeWhen`: fadeWhen = Flag(FadeTarget::Stop) | Flag(FadeTarget::Mute).
    static constexpr int Flag(FadeTarget target) { return static_cast<int>(target); }
    static constexpr int kSteps = 64;
    // Stop, pause, mute, a change of sound and a cut hit fade over this long on the audio thread,
    // sample by sample, and a resumed sound fades back in: nothing jumps to or from silence.
    static constexpr double kClickFadeSeconds = 0.005;

    // Invoked on the frame loop once per fired on-step / per fired step.
    std::function<void()> OnBeat;
    std::function<void()> OnAnyStep;
    // The sound; when absent at start-up the audio source's own clip is taken.
    std::shared_ptr<const AudioClip> clip;
    // Steps per loop: an even count from 2 to 64. Any other value plays as the nearest such count (an
    // odd one as the next above) and is set right, with a log line, on the next frame. Read by the
    // callback at each step.
    std::atomic<int> signatureLo{4};
    // The pattern, by step; only the first signatureLo entries play. Entries may be written while the
    // voice plays; each step reads its entry when it fires.
    std::array<std::atomic<bool>, kSteps> sequence{};
    // Most tails held at once (0 or less: every step cuts the hit). Change it through
    // SetMaxBackBufferSize while the voice runs so the tail list is sized on the frame loop.
    std::atomic<int> maxBackBufferSize{0};
    // Growth step of the tail list, kept for the layout; the list is sized to maxBackBufferSize at once.
    int increaseBackBufferBy = 1;
    // Default fade lengths in seconds, and which transitions fade.
    float fadeInDuration = 0.0f;
    float fadeOutDuration = 0.0f;
    int fadeWhen = 0;
    // The controller's loop factor for the step count (about steps × 3.75); kept for what stores and
    // shows it, but a step's length never depends on it, so every step count keeps the tempo.
    std::atomic<float> TiME_FACTOR{60.0f};
    // Beats per 16 steps: a step lasts SAMPLE_RATE_MULTiPLiER ÷ 16 beats, a sixteenth note at 4, so
    // P = rate × 60 ÷ bpm × SAMPLE_RATE_MULTiPLiER ÷ 16 frames at every step count.
    std::atomic<float> SAMPLE_RATE_MULTiPLiER{4.0f};

    // What the screen layout gives a voice before it wakes (the clip must be there at creation).
    struct Settings
    {
        std::shared_ptr<const AudioClip> clip;
        int bpm = 120;
        int signatureLo = 4;
        int maxBackBufferSize = 0;
        int increaseBackBufferBy = 1;
        float fadeInDuration = 0.0f;
        float fadeOutDuration = 0.0f;
        int fadeWhen = 0;
        bool playWhenReady = false;
        bool log = false;
    };

    Sequencer();
    explicit Sequencer(Settings settings);
    ~Sequencer() override;

    // True when the voice holds clip data.
    bool IsReady() const override;
    void OnAwake() override;

    // Changes the sound. Tails already sounding go on with the old sound; the current hit goes on from
    // the same place in the new one (the old fading out under it), or fades out where the new sound
    // is shorter. Null makes the voice silent and not ready, but a playing voice keeps stepping.
    void SetAudioClip(std::shared_ptr<const AudioClip> newClip);
    // Source volume = min(value ÷ 15, 0.99), never below 0; remembered as the unmuted volume.
    void SET_VOLUME(int VOL_VALUE);
    // Sizes the tail list for `size` tails (on the frame loop, never in the callback).
    void SetMaxBackBufferSize(int size);

    void Play() override;
    void Play(double newPercentage) override;
    void Play(float fadeDuration) override;
    void Stop() override;
    void Stop(float fadeDuration) override;
    void SetBpm(int newBpm) override;
    void SetPercentage(double newPercentage) override;
    void Pause(bool isPaused) override;
    void Pause(bool isPaused, float fadeDuration) override;
    void Mute(bool muted) override;
    void Mute(bool muted, float fadeDuration) override;
    void SetFadeDurations(float fadeIn, float fadeOut) override;
    // Flips isMuted without touching the volume.
    void ToggleMute() override;
    // Sets isMuted alone.
    void MuteInternal(bool muted) { isMuted.store(muted); }
    // Position in the loop, 0 to 1.
    float GetPercentage() const;
    // The step count a voice plays for `count`: the nearest even count from 2 to 64, an odd one
    // rounded up. Any thread.
    static int ValidStepCount(int count) noexcept;

    // Steps fired in the current loop: 1 to signatureLo while running, 0 after a stop; the step last
    // fired is CurrentStep() − 1. Any thread.
    int CurrentStep() const { return _currentStep.load(std::memory_order_relaxed); }
    // The voice's audio source (null before start-up found it).
    AudioSource* Source() const { return _audioSource.get(); }
    // The output rate read at start-up.
    double SampleRate() const { return _sampleRate; }
    // Events fired on the audio thread and not yet delivered (for tests and diagnostics).
    int PendingBeatEvents() const { return _fireBeatEvent.load(); }
    int PendingAnyStepEvents() const { return _fireAnyStepEvent.load(); }
    // Tails sounding now (frame loop; takes the voice lock).
    int SoundingTails();
    // Hits still fading out after a stop, a change of sound or a cut (frame loop; takes the voice lock).
    int FadingReleases();
    // Steps fired since creation, on-steps and off-steps (any thread; diagnostics and tests).
    std::uint64_t StepsFired() const { return _stepsFired.load(); }

protected:
    void Update() override;
    void OnDestroy() override;

    // The effect operations (SET_PiTCH, HiGHPASS_ON_OFF, ... SET_CHORUS_DEPTH) and the six effect
    // switches HiGHPASS_ON ... CHORUS_ON come from VoiceEffects and act on this voice's own source;
    // defined in sequencer_effects.cpp.
    AudioSource* EffectSource() const override;
    std::string EffectVoiceName() const override;

private:
    // One sounding tail: a reader of the clip data it came from (kept alive by the voice), with its own
    // read position in frames and the read rate its hit started with.
    using BackBuffer = ClipReader;

    // What the source waits for: it is paused or stopped once the voice's sound has faded out.
    enum class Park
    {
        None,
        Pause,
        Stop
    };

    Routine Init();
    void PlayInternal();
    void StopInternal();
    void PauseInternal();
    void UnPauseInternal();
    void ParkSource(Park park);
    void ParkSourceWhenSilent();
    void LogBadStepCount();
    bool UsesClipData(const float* data) const noexcept;
    void RestoreVolume();
    void FadeIn(float duration);
    void FadeOut(float duration);
    bool Fades(FadeTarget target) const;
    float SourceVolume() const;
    void SetSourceVolume(float volume);
    void CompleteFade();
    void EnsureTailRoom();
    void ReleaseRetiredClipData();

    // Audio thread. Render writes every value of `data` (the source's block, still holding an earlier
    // block's values), silence where nothing sounds, and returns whether anything does; RenderVoice
    // and RenderSounding write their frames the same way, the releases then add on top.
    bool Render(float* data, int frames, int channels) noexcept;
    // Writes silence over frames [from, to), unless the block holds silence already.
    void Silence(float* data, int from, int to, int channels) const noexcept;
    bool RenderVoice(float* data, int frames, int channels) noexcept;
    bool RenderSounding(float* data, int from, int to, int channels) noexcept;
    void MoveHitToBackBuffer(int from) noexcept;
    void FireStep(double tick, int signature) noexcept;
    void StartHit() noexcept;
    void Seek(double percentage, double tick, int signature) noexcept;
    void SkipOverdueSteps(std::int64_t blockStart, double tick, int signature) noexcept;
    double StepFrames(int tempo) const noexcept;
    void FadeSounding(float level) noexcept;
    bool Sounding() const noexcept;
    bool LiveSounding() const noexcept;
    void Release(const ClipReader& reader, int from) noexcept;
    void ReleaseSounding() noexcept;
    bool RenderReleases(float* data, int frames, int channels) noexcept;

    std::shared_ptr<AudioSource> _audioSource;
    AudioLock _stateLock;

    // Guarded by _stateLock.
    ClipSamples _clipData;
    const std::int16_t* _clipWholes = nullptr; // the clip's whole numbers, alive with _clipData (or null)
    std::int64_t _clipFrames = 0;
    int _clipChannels = 0;
    bool _blockSilent = false; // audio thread: the block being rendered held silence when handed over
    ClipReader _index;       // the current hit with its read position in frames; not reading: no current hit
    double _blockRate = 1.0; // the source's pitch, read once per block
    double _nextTick = 0.0;  // audio-clock frame of the next step
    // Steps are counted from an origin rather than summed, so rounding never moves a step by a
    // frame: _nextTick = _tickOrigin + _ticksSinceOrigin × _originTick, re-anchored when P changes.
    double _tickOrigin = 0.0;
    std::int64_t _ticksSinceOrigin = 0;
    double _originTick = 0.0;
    std::vector<BackBuffer> _backBuffer; // sized on the frame loop, never grown in the callback
    int _tailCount = 0;
    bool _backBufferExists = false;
    // A hit fading out after a stop, a change of sound, a seek or a cut, and the frame of the block it
    // goes on from (it may leave the voice in the middle of a block).
    struct ReleasedHit
    {
        ClipReader reader;
        int from = 0;
    };
    std::vector<ReleasedHit> _releases; // sized on the frame loop, never grown in the callback
    int _releaseCount = 0;
    float _level = 0.0f; // 1 while the voice sounds, 0 while it is paused, stopped or muted
    int _fadeFrames = 1; // kClickFadeSeconds in output frames
    std::vector<ClipSamples> _retiredClipData; // frame loop: replaced data that tails may still play

    std::atomic<int> _currentStep{0};
    std::atomic<int> _fireBeatEvent{0};
    std::atomic<int> _fireAnyStepEvent{0};
    std::atomic<std::uint64_t> _stepsFired{0};
    std::atomic<bool> _hasOnBeat{false};
    std::atomic<bool> _hasOnAnyStep{false};
    std::atomic<double> _progress{0.0};
    std::atomic<double> _newPercentage{-1.0};
    std::atomic<int> _seekLogStep{-1}; // a seek the frame loop still has to log
    std::atomic<double> _seekLogPercentage{0.0};
    double _sampleRate = 0.0;

    // Frame loop only.
    float _initialVolumeValue = 0.0f;
    float _volumeBeforeFade = 0.0f;
    float _volumeAfterFade = 0.0f;
    float _fadeProgress = 1.0f;
    float _fadeSpeed = 0.0f;
    FadeTarget _fadeTarget = FadeTarget::None;
    Park _park = Park::None;
    std::int64_t _pausedAt = -1; // audio-clock frame of the pause; −1: not paused
};
} // namespace wf
