#include "engine/sequencer.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_source_component.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace wf
{
namespace
{
// The first frame g in [from, frames) with S + g ≥ tick, or `frames` when the block holds none.
int FirstStepFrame(std::int64_t blockStart, double tick, int from, int frames) noexcept
{
    if (static_cast<double>(blockStart + from) >= tick)
        return from;
    const double offset = std::ceil(tick - static_cast<double>(blockStart));
    if (!(offset < static_cast<double>(frames)))
        return frames;
    auto g = std::max(static_cast<std::int64_t>(offset), static_cast<std::int64_t>(from));
    // The subtraction above may round; settle on the exact first frame.
    while (g > from && static_cast<double>(blockStart + g - 1) >= tick)
        --g;
    while (g < frames && static_cast<double>(blockStart + g) < tick)
        ++g;
    return static_cast<int>(g);
}
} // namespace

Sequencer::Sequencer() : Sequencer(Settings{}) {}

Sequencer::Sequencer(Settings settings)
{
    clip = std::move(settings.clip);
    bpm.store(settings.bpm);
    signatureLo.store(settings.signatureLo);
    maxBackBufferSize.store(settings.maxBackBufferSize);
    increaseBackBufferBy = settings.increaseBackBufferBy;
    fadeInDuration = settings.fadeInDuration;
    fadeOutDuration = settings.fadeOutDuration;
    fadeWhen = settings.fadeWhen;
    playWhenReady = settings.playWhenReady;
    log = settings.log;
}

Sequencer::~Sequencer()
{
    if (_audioSource)
        _audioSource->SetCallback({});
}

bool Sequencer::IsReady() const { return _clipData != nullptr; }

void Sequencer::OnAwake()
{
    _hasOnBeat.store(static_cast<bool>(OnBeat));
    _hasOnAnyStep.store(static_cast<bool>(OnAnyStep));
    StartRoutine(Init());
}

Routine Sequencer::Init()
{
    auto* component = Owner().GetComponent<AudioSourceComponent>();
    if (component == nullptr)
    {
        Log::Warning("Sequencer \"" + Owner().Name() + "\" has no audio source on its object");
        co_return;
    }
    _audioSource = component->SharedSource();
    AudioSource& source = *_audioSource;
    _initialVolumeValue = source.Volume();
    _volumeAfterFade = _initialVolumeValue;
    _sampleRate = source.Mixer().SampleRate();
    source.SetVolume(0.0f);
    source.SetCallback([this](float* data, int frames, int channels) { Render(data, frames, channels); });

    if (!clip)
    {
        // The voice plays the source's clip itself, step by step; the source only carries the callback.
        clip = source.Clip();
        source.SetClip(nullptr);
    }
    if (!clip)
    {
        Log::Warning("Audio Clip can not be null.");
        co_return;
    }
    for (;;)
    {
        if (IsReady())
        {
            if (playWhenReady)
                Play();
            OnReady();
            co_return;
        }
        if (clip && clip->IsLoaded())
        {
            AudioLockGuard guard(_stateLock);
            _clipData = clip->Samples();
            _clipFrames = clip->Frames();
            _clipChannels = clip->Channels();
        }
        co_await NextFrame{};
    }
}

void Sequencer::SetAudioClip(std::shared_ptr<const AudioClip> newClip)
{
    clip = std::move(newClip);
    ClipSamples data = clip ? clip->Samples() : nullptr;
    ClipSamples old;
    bool tailsUseOld = false;
    {
        AudioLockGuard guard(_stateLock);
        old = std::move(_clipData);
        _clipData = data;
        _clipFrames = clip ? clip->Frames() : 0;
        _clipChannels = clip ? clip->Channels() : 0;
        // The current hit goes on from the same position in the new sound, as far as that reaches.
        if (_index.IsReading() && _clipData)
            _index = ClipReader(_clipData->data(), _clipFrames, _clipChannels, _index.Rate(), _index.Position());
        else
            _index.Clear();
        if (old && old != data)
            for (int i = 0; i < _tailCount; ++i)
                tailsUseOld = tailsUseOld || _backBuffer[static_cast<std::size_t>(i)].Data() == old->data();
    }
    // Sounding tails still read the old data: keep it until they end; otherwise it goes here.
    if (tailsUseOld)
        _retiredClipData.push_back(std::move(old));
}

void Sequencer::SET_VOLUME(int VOL_VALUE)
{
    const float volume = std::max(0.0f, std::min(static_cast<float>(VOL_VALUE) / 15.0f, 0.99f));
    SetSourceVolume(volume);
    _initialVolumeValue = SourceVolume();
}

void Sequencer::SetMaxBackBufferSize(int size)
{
    maxBackBufferSize.store(size);
    EnsureTailRoom();
}

void Sequencer::EnsureTailRoom()
{
    const auto wanted = static_cast<std::size_t>(std::max(0, maxBackBufferSize.load()));
    if (_backBuffer.size() >= wanted)
        return;
    std::vector<BackBuffer> larger(wanted);
    {
        AudioLockGuard guard(_stateLock);
        std::copy_n(_backBuffer.begin(), _tailCount, larger.begin());
        _backBuffer.swap(larger);
    }
    // The smaller list is freed here, on the frame loop.
}

void Sequencer::ReleaseRetiredClipData()
{
    if (_retiredClipData.empty())
        return;
    std::vector<bool> used(_retiredClipData.size(), false);
    {
        AudioLockGuard guard(_stateLock);
        for (int i = 0; i < _tailCount; ++i)
            for (std::size_t r = 0; r < _retiredClipData.size(); ++r)
                if (_backBuffer[static_cast<std::size_t>(i)].Data() == _retiredClipData[r]->data())
                    used[r] = true;
    }
    std::size_t kept = 0;
    for (std::size_t r = 0; r < _retiredClipData.size(); ++r)
        if (used[r])
            _retiredClipData[kept++] = std::move(_retiredClipData[r]);
    _retiredClipData.resize(kept);
}

int Sequencer::SoundingTails()
{
    AudioLockGuard guard(_stateLock);
    return _tailCount;
}

float Sequencer::SourceVolume() const { return _audioSource ? _audioSource->Volume() : 0.0f; }

void Sequencer::SetSourceVolume(float volume)
{
    if (_audioSource)
        _audioSource->SetVolume(volume);
}

bool Sequencer::Fades(FadeTarget target) const
{
    const int bits = static_cast<int>(target);
    return (fadeWhen & bits) == bits;
}

void Sequencer::RestoreVolume()
{
    SetSourceVolume(isMuted.load() ? 0.0f : _initialVolumeValue);
    _fadeProgress = 1.0f;
}

void Sequencer::FadeOut(float duration)
{
    _fadeSpeed = 1.0f / duration;
    _fadeProgress = 0.0f;
    _volumeBeforeFade = SourceVolume();
    _volumeAfterFade = 0.0f;
}

void Sequencer::FadeIn(float duration)
{
    isMuted.store(false);
    _fadeSpeed = 1.0f / duration;
    _fadeProgress = 0.0f;
    _volumeBeforeFade = SourceVolume();
    _volumeAfterFade = _initialVolumeValue;
}

void Sequencer::PlayInternal()
{
    if (!_audioSource)
        return;
    EnsureTailRoom();
    {
        AudioLockGuard guard(_stateLock);
        _nextTick = static_cast<double>(_audioSource->Mixer().ClockFrames());
        _tickOrigin = _nextTick;
        _ticksSinceOrigin = 0;
        if (!_clipData && clip)
        {
            _clipData = clip->Samples();
            _clipFrames = clip->Frames();
            _clipChannels = clip->Channels();
        }
    }
    _audioSource->Play();
    SetIsPlaying(true);
}

void Sequencer::StopInternal()
{
    SetIsPlaying(false);
    if (_audioSource)
        _audioSource->Stop();
    ClipSamples released;
    {
        AudioLockGuard guard(_stateLock);
        released = std::move(_clipData);
        _clipFrames = 0;
        _clipChannels = 0;
        // No current hit: a start after a stop sounds nothing until its first step fires.
        _index.Clear();
        _currentStep.store(0);
        _tailCount = 0;
        _backBufferExists = false;
    }
    _retiredClipData.clear();
}

void Sequencer::Play() { Play(fadeInDuration); }

void Sequencer::Play(double newPercentage)
{
    SetPercentage(newPercentage);
    Play();
}

void Sequencer::Play(float fadeDuration)
{
    if (fadeDuration > 0.0f && !IsPlaying() && Fades(FadeTarget::Play))
    {
        _fadeTarget = FadeTarget::Play;
        PlayInternal();
        FadeIn(fadeDuration);
    }
    else
    {
        RestoreVolume();
        PlayInternal();
    }
}

void Sequencer::Stop() { Stop(fadeOutDuration); }

void Sequencer::Stop(float fadeDuration)
{
    if (fadeDuration > 0.0f && IsPlaying() && Fades(FadeTarget::Stop))
    {
        _fadeTarget = FadeTarget::Stop;
        FadeOut(fadeDuration);
    }
    else
    {
        RestoreVolume();
        StopInternal();
    }
}

void Sequencer::SetBpm(int newBpm) { bpm.store(FlooredBpm(newBpm)); }

void Sequencer::SetPercentage(double newPercentage) { _newPercentage.store(newPercentage); }

void Sequencer::Pause(bool isPaused) { Pause(isPaused, isPaused ? fadeOutDuration : fadeInDuration); }

void Sequencer::Pause(bool isPaused, float fadeDuration)
{
    if (fadeDuration > 0.0f && isPaused && Fades(FadeTarget::Pause))
    {
        _fadeTarget = FadeTarget::Pause;
        FadeOut(fadeDuration);
    }
    else if (fadeDuration > 0.0f && !isPaused && Fades(FadeTarget::UnPause))
    {
        _fadeTarget = FadeTarget::UnPause;
        if (_audioSource)
            _audioSource->UnPause();
        SetIsPlaying(true);
        FadeIn(fadeDuration);
    }
    else
    {
        RestoreVolume();
        if (_audioSource)
        {
            if (isPaused)
                _audioSource->Pause();
            else
                _audioSource->UnPause();
        }
        SetIsPlaying(!isPaused);
    }
}

void Sequencer::Mute(bool muted) { Mute(muted, muted ? fadeOutDuration : fadeInDuration); }

void Sequencer::Mute(bool muted, float fadeDuration)
{
    if (fadeDuration > 0.0f && muted && Fades(FadeTarget::Mute))
    {
        _fadeTarget = FadeTarget::Mute;
        FadeOut(fadeDuration);
    }
    else if (fadeDuration > 0.0f && !muted && Fades(FadeTarget::UnMute))
    {
        _fadeTarget = FadeTarget::UnMute;
        FadeIn(fadeDuration);
    }
    else
    {
        SetSourceVolume(muted ? 0.0f : _initialVolumeValue);
        _fadeProgress = 1.0f;
        isMuted.store(muted);
    }
}

void Sequencer::SetFadeDurations(float fadeIn, float fadeOut)
{
    fadeInDuration = fadeIn;
    fadeOutDuration = fadeOut;
}

void Sequencer::ToggleMute() { isMuted.store(!isMuted.load()); }

float Sequencer::GetPercentage() const
{
    const float loop = SAMPLE_RATE_MULTiPLiER.load() *
                       (TiME_FACTOR.load() * static_cast<float>(_sampleRate) / static_cast<float>(bpm.load()));
    return static_cast<float>(_progress.load()) / loop;
}

void Sequencer::Update()
{
    _hasOnBeat.store(static_cast<bool>(OnBeat));
    _hasOnAnyStep.store(static_cast<bool>(OnAnyStep));

    while (_fireAnyStepEvent.load() > 0)
    {
        if (log) // once per step per voice: only when this voice's debug log is asked for
            Log::Info("_fireAnyStepEvent : " + std::to_string(_fireAnyStepEvent.load()));
        _fireAnyStepEvent.fetch_sub(1);
        if (OnAnyStep)
            OnAnyStep();
    }
    while (_fireBeatEvent.load() > 0)
    {
        _fireBeatEvent.fetch_sub(1);
        if (OnBeat)
            OnBeat();
    }

    // The audio thread never logs: a seek it did is told here.
    if (const int step = _seekLogStep.exchange(-1); step >= 0 && log)
    {
        std::ostringstream line;
        line << "Set Percentage: " << step << " (%" << _seekLogPercentage.load() << ")";
        Log::Info(line.str());
    }

    if (_fadeProgress < 1.0f)
    {
        _fadeProgress = std::min(1.0f, _fadeProgress + static_cast<float>(Time().deltaTime) * _fadeSpeed);
        SetSourceVolume(_volumeBeforeFade + std::max(0.0f, _fadeProgress) * (_volumeAfterFade - _volumeBeforeFade));
        if (_fadeProgress >= 1.0f)
            CompleteFade();
    }
    ReleaseRetiredClipData();
}

void Sequencer::CompleteFade()
{
    switch (_fadeTarget)
    {
    case FadeTarget::Stop:
        StopInternal();
        break;
    case FadeTarget::Mute:
        isMuted.store(true);
        break;
    case FadeTarget::Pause:
        if (_audioSource)
            _audioSource->Pause();
        SetIsPlaying(false);
        break;
    default: // Play, UnMute and UnPause are complete once the volume is there.
        break;
    }
}

void Sequencer::OnDestroy()
{
    if (_audioSource)
        _audioSource->SetCallback({});
}

// ---- audio thread ----

void Sequencer::Render(float* data, int frames, int channels) noexcept
{
    if (!IsPlaying())
        return;
    AudioTryLockGuard guard(_stateLock);
    if (!guard.Owns() || !_clipData)
        return;

    const std::int64_t blockStart = _audioSource->Mixer().ClockFrames();
    int tempo = bpm.load(std::memory_order_relaxed);
    if (tempo < 1)
        tempo = 10;
    const int signature = std::clamp(signatureLo.load(std::memory_order_relaxed), 1, kSteps);
    double tick = _sampleRate * static_cast<double>(TiME_FACTOR.load(std::memory_order_relaxed)) / tempo *
                  static_cast<double>(SAMPLE_RATE_MULTiPLiER.load(std::memory_order_relaxed)) / signature;
    if (!(tick >= 1.0))
        tick = 1.0; // at most one step per frame, whatever the layout wrote
    if (tick != _originTick)
    {
        // A new tempo or step count: the step already due stays where it is, later ones use the new P.
        _tickOrigin = _nextTick;
        _ticksSinceOrigin = 0;
        _originTick = tick;
    }
    _blockRate = std::clamp(static_cast<double>(_audioSource->Pitch()), 1.0 / 64.0, 64.0);

    if (double seek = _newPercentage.load(); seek > -1.0)
    {
        Seek(seek, tick, signature);
        return;
    }

    const bool muted = isMuted.load(std::memory_order_relaxed);
    for (int f = 0; f < frames;)
    {
        const int step = FirstStepFrame(blockStart, _nextTick, f, frames);
        if (!muted)
        {
            const int end = std::min(step + 1, frames);
            RenderSounding(data, f, end, channels);
            _progress.store(tick * CurrentStep() + (end - 1), std::memory_order_relaxed);
        }
        if (step >= frames)
            break;
        if (!muted)
            MoveHitToBackBuffer();
        FireStep(tick, signature);
        f = step + 1;
    }
}

void Sequencer::RenderSounding(float* data, int from, int to, int channels) noexcept
{
    float* out = data + static_cast<std::ptrdiff_t>(from) * channels;
    // Tails, oldest first; a tail that ends leaves the list at once, keeping the order of the rest.
    int kept = 0;
    for (int i = 0; i < _tailCount; ++i)
    {
        BackBuffer& tail = _backBuffer[static_cast<std::size_t>(i)];
        if (tail.AddTo(out, to - from, channels))
            _backBuffer[static_cast<std::size_t>(kept++)] = tail;
    }
    _tailCount = kept;

    if (_index.IsReading() && !_index.AddTo(out, to - from, channels))
        _index.Clear();
}

void Sequencer::MoveHitToBackBuffer() noexcept
{
    const int most = maxBackBufferSize.load(std::memory_order_relaxed);
    if (most <= 0 || !_index.IsReading())
        return;
    if (!_backBufferExists)
    {
        // The list comes into being at the first hit that needs it; that hit's remainder is dropped.
        _backBufferExists = true;
        return;
    }
    if (_tailCount >= std::min(most, static_cast<int>(_backBuffer.size())))
        return; // full: the hit is cut
    _backBuffer[static_cast<std::size_t>(_tailCount++)] = _index;
}

void Sequencer::FireStep(double tick, int signature) noexcept
{
    _nextTick = _tickOrigin + static_cast<double>(++_ticksSinceOrigin) * tick;
    int k = _currentStep.load(std::memory_order_relaxed) + 1;
    if (k > signature)
        k = 1;
    _currentStep.store(k, std::memory_order_relaxed);
    _progress.store(tick * k, std::memory_order_relaxed);
    _stepsFired.fetch_add(1, std::memory_order_relaxed);
    if (sequence[static_cast<std::size_t>(k - 1)].load(std::memory_order_relaxed))
    {
        StartHit();
        if (_hasOnBeat.load(std::memory_order_relaxed))
            _fireBeatEvent.fetch_add(1);
    }
    else
        _index.Clear();
    if (_hasOnAnyStep.load(std::memory_order_relaxed))
        _fireAnyStepEvent.fetch_add(1);
}

void Sequencer::StartHit() noexcept
{
    // The clip restarts from its first frame at the source's pitch of this block.
    _index = ClipReader(_clipData->data(), _clipFrames, _clipChannels, _blockRate);
}

void Sequencer::Seek(double percentage, double tick, int signature) noexcept
{
    StartHit();
    _tailCount = 0;
    const double loop = tick * signature;
    const double step = std::clamp(loop * percentage / (loop / signature), 0.0, static_cast<double>(signature));
    const int newStep = static_cast<int>(std::nearbyint(step)); // halves to even
    _currentStep.store(newStep, std::memory_order_relaxed);
    _seekLogPercentage.store(percentage, std::memory_order_relaxed);
    _seekLogStep.store(newStep, std::memory_order_relaxed);
    // A newer seek asked for meanwhile stays pending for the next block.
    _newPercentage.compare_exchange_strong(percentage, -1.0);
}
} // namespace wf
