#include "engine/sequencer.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/mix_kernels.h"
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
    _fadeFrames = std::max(1, static_cast<int>(std::lround(_sampleRate * kClickFadeSeconds)));
    EnsureTailRoom();
    source.SetVolume(0.0f);
    source.SetCallback([this](float* data, int frames, int channels) { return Render(data, frames, channels); },
                       AudioSource::CallbackBlock::Writes);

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
            _clipWholes = clip->Wholes();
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
    bool oldStillPlays = false;
    {
        AudioLockGuard guard(_stateLock);
        old = std::move(_clipData);
        _clipData = data;
        _clipWholes = clip ? clip->Wholes() : nullptr;
        _clipFrames = clip ? clip->Frames() : 0;
        _clipChannels = clip ? clip->Channels() : 0;
        // The current hit goes on from the same place in the new sound, as far as that reaches, and
        // the old sound fades out under it rather than stopping dead.
        if (_index.IsReading())
        {
            const ClipReader oldHit = _index;
            _index.Clear();
            if (_clipData)
            {
                _index = ClipReader(_clipData->data(), _clipFrames, _clipChannels, oldHit.Rate(), oldHit.Position(),
                                    _clipWholes);
                _index.FadeTo(0.0f, 0);
                _index.FadeTo(_level, _fadeFrames);
            }
            Release(oldHit, 0);
        }
        oldStillPlays = old && old != data && UsesClipData(old->data());
    }
    // Sounding tails and fading hits still read the old data: keep it until they end; otherwise it
    // goes here.
    if (oldStillPlays)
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
    const auto tails = static_cast<std::size_t>(std::max(0, maxBackBufferSize.load()));
    // Every tail and the current hit may fade out at once, with room for a change of sound or two.
    const std::size_t releases = tails + 4;
    if (_backBuffer.size() >= tails && _releases.size() >= releases)
        return;
    std::vector<BackBuffer> largerTails(std::max(tails, _backBuffer.size()));
    std::vector<ReleasedHit> largerReleases(std::max(releases, _releases.size()));
    {
        AudioLockGuard guard(_stateLock);
        std::copy_n(_backBuffer.begin(), _tailCount, largerTails.begin());
        std::copy_n(_releases.begin(), _releaseCount, largerReleases.begin());
        _backBuffer.swap(largerTails);
        _releases.swap(largerReleases);
    }
    // The smaller lists are freed here, on the frame loop.
}

bool Sequencer::UsesClipData(const float* data) const noexcept
{
    for (int i = 0; i < _tailCount; ++i)
        if (_backBuffer[static_cast<std::size_t>(i)].Data() == data)
            return true;
    for (int i = 0; i < _releaseCount; ++i)
        if (_releases[static_cast<std::size_t>(i)].reader.Data() == data)
            return true;
    return false;
}

void Sequencer::ReleaseRetiredClipData()
{
    if (_retiredClipData.empty())
        return;
    std::vector<bool> used(_retiredClipData.size(), false);
    {
        AudioLockGuard guard(_stateLock);
        for (std::size_t r = 0; r < _retiredClipData.size(); ++r)
            used[r] = UsesClipData(_retiredClipData[r]->data());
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

int Sequencer::FadingReleases()
{
    AudioLockGuard guard(_stateLock);
    return _releaseCount;
}

int Sequencer::ValidStepCount(int count) noexcept
{
    if (count < 2)
        return 2;
    if (count > kSteps)
        return kSteps;
    return count % 2 == 0 ? count : count + 1;
}

void Sequencer::LogBadStepCount()
{
    int count = signatureLo.load();
    const int valid = ValidStepCount(count);
    if (valid == count)
        return;
    Log::Warning("Step count " + std::to_string(count) + " is not an even count from 2 to 64; the row plays " +
                 std::to_string(valid) + " steps");
    // A count written meanwhile is left for the next frame to judge.
    signatureLo.compare_exchange_strong(count, valid);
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
            _clipWholes = clip->Wholes();
            _clipFrames = clip->Frames();
            _clipChannels = clip->Channels();
        }
    }
    _park = Park::None;
    _pausedAt = -1;
    _audioSource->Play();
    SetIsPlaying(true);
}

void Sequencer::StopInternal()
{
    SetIsPlaying(false);
    _pausedAt = -1;
    ClipSamples released;
    {
        AudioLockGuard guard(_stateLock);
        // The voice is reset at once; what it was sounding fades out on the audio thread.
        ReleaseSounding();
        released = std::move(_clipData);
        _clipWholes = nullptr;
        _clipFrames = 0;
        _clipChannels = 0;
        // No current hit: a start after a stop sounds nothing until its first step fires.
        _currentStep.store(0);
        _backBufferExists = false;
    }
    if (released)
        _retiredClipData.push_back(std::move(released));
    ReleaseRetiredClipData();
    ParkSource(Park::Stop);
}

void Sequencer::PauseInternal()
{
    if (IsPlaying() && _audioSource)
        _pausedAt = _audioSource->Mixer().ClockFrames();
    SetIsPlaying(false);
    ParkSource(Park::Pause);
}

void Sequencer::UnPauseInternal()
{
    _park = Park::None;
    if (_audioSource)
    {
        const auto now = static_cast<double>(_audioSource->Mixer().ClockFrames());
        {
            AudioLockGuard guard(_stateLock);
            // The step clock goes on as if the pause had not been: the next step comes as long after the
            // resume as it was due after the pause, and the steps that fell due meanwhile never fire.
            const double next = _pausedAt >= 0
                                    ? now + std::clamp(_nextTick - static_cast<double>(_pausedAt), 0.0, _originTick)
                                    : std::max(_nextTick, now);
            _nextTick = next;
            _tickOrigin = next;
            _ticksSinceOrigin = 0;
        }
        _audioSource->UnPause();
    }
    _pausedAt = -1;
    SetIsPlaying(true);
}

void Sequencer::ParkSource(Park park)
{
    _park = park;
    ParkSourceWhenSilent();
}

void Sequencer::ParkSourceWhenSilent()
{
    if (_park == Park::None || !_audioSource)
        return;
    {
        // The source keeps running the voice's callback until the voice's sound has faded out.
        AudioLockGuard guard(_stateLock);
        if (Sounding())
            return;
    }
    if (_park == Park::Stop)
        _audioSource->Stop();
    else
        _audioSource->Pause();
    _park = Park::None;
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
        UnPauseInternal();
        FadeIn(fadeDuration);
    }
    else
    {
        RestoreVolume();
        if (isPaused)
            PauseInternal();
        else
            UnPauseInternal();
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
    const float loop = static_cast<float>(StepFrames(bpm.load())) * static_cast<float>(ValidStepCount(signatureLo.load()));
    return static_cast<float>(_progress.load()) / loop;
}

void Sequencer::Update()
{
    LogBadStepCount();
    // The audio thread reads them every block: written only when a handler came or went.
    if (const bool has = static_cast<bool>(OnBeat); _hasOnBeat.load(std::memory_order_relaxed) != has)
        _hasOnBeat.store(has);
    if (const bool has = static_cast<bool>(OnAnyStep); _hasOnAnyStep.load(std::memory_order_relaxed) != has)
        _hasOnAnyStep.store(has);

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

    // The audio thread never logs: a seek it did is told here (looked at first: a swap every frame of
    // every voice would cost more than the rest of its frame).
    if (const int step = _seekLogStep.load(std::memory_order_relaxed) < 0 ? -1 : _seekLogStep.exchange(-1);
        step >= 0 && log)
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
    ParkSourceWhenSilent();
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
        PauseInternal();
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

bool Sequencer::Render(float* data, int frames, int channels) noexcept
{
    _blockSilent = _audioSource->BlockIsSilent();
    AudioTryLockGuard guard(_stateLock);
    if (!guard.Owns())
    {
        Silence(data, 0, frames, channels);
        return false;
    }
    const bool voice = RenderVoice(data, frames, channels);
    return RenderReleases(data, frames, channels) || voice;
}

void Sequencer::Silence(float* data, int from, int to, int channels) const noexcept
{
    if (!_blockSilent && to > from)
        std::fill(data + static_cast<std::ptrdiff_t>(from) * channels, data + static_cast<std::ptrdiff_t>(to) * channels,
                  0.0f);
}

bool Sequencer::RenderVoice(float* data, int frames, int channels) noexcept
{
    const bool playing = IsPlaying();
    const bool muted = isMuted.load(std::memory_order_relaxed);
    if (const float level = playing && !muted ? 1.0f : 0.0f; level != _level)
    {
        // Pause and mute fade what sounds out; resume and unmute fade it back in.
        _level = level;
        FadeSounding(level);
    }
    if (!playing)
    {
        // Paused: what sounded fades out, then holds still until the voice goes on.
        if (LiveSounding())
            return RenderSounding(data, 0, frames, channels);
        Silence(data, 0, frames, channels);
        return false;
    }

    const std::int64_t blockStart = _audioSource->Mixer().ClockFrames();
    const int signature = ValidStepCount(signatureLo.load(std::memory_order_relaxed));
    const double tick = StepFrames(bpm.load(std::memory_order_relaxed));
    if (tick != _originTick)
    {
        // A new tempo: the step already due stays where it is, later ones use the new P.
        _tickOrigin = _nextTick;
        _ticksSinceOrigin = 0;
        _originTick = tick;
    }
    _blockRate = std::clamp(static_cast<double>(_audioSource->Pitch()), 1.0 / 64.0, 64.0);

    if (double seek = _newPercentage.load(); seek > -1.0)
    {
        Seek(seek, tick, signature);
        Silence(data, 0, frames, channels);
        return false;
    }
    SkipOverdueSteps(blockStart, tick, signature);

    bool wrote = false;
    for (int f = 0; f < frames;)
    {
        const int step = FirstStepFrame(blockStart, _nextTick, f, frames);
        // A muted voice plays on only while its sound fades out; then it holds still and counts steps.
        const int end = std::min(step + 1, frames);
        if (!muted || LiveSounding())
        {
            wrote = RenderSounding(data, f, end, channels) || wrote;
            if (!muted)
                _progress.store(tick * CurrentStep() + (end - 1), std::memory_order_relaxed);
        }
        else
            Silence(data, f, end, channels);
        if (step >= frames)
            break;
        if (!muted)
            MoveHitToBackBuffer(step + 1);
        else
            Release(_index, step + 1);
        FireStep(tick, signature);
        f = step + 1;
    }
    return wrote;
}

double Sequencer::StepFrames(int tempo) const noexcept
{
    if (tempo < 1)
        tempo = 10;
    // A sixteenth note (at four beats per 16 steps) whatever the step count.
    const double step = _sampleRate * 60.0 / tempo *
                        static_cast<double>(SAMPLE_RATE_MULTiPLiER.load(std::memory_order_relaxed)) / 16.0;
    return step >= 1.0 ? step : 1.0; // at most one step per frame, whatever the layout wrote
}

void Sequencer::SkipOverdueSteps(std::int64_t blockStart, double tick, int signature) noexcept
{
    // A step clock that fell behind catches up in one go: the steps it missed are counted past
    // without firing, so only the step due now fires and the voice stays on the grid of the others.
    const double behind = static_cast<double>(blockStart) - _nextTick;
    if (!(behind >= tick))
        return;
    const auto missed = static_cast<std::int64_t>(std::floor(behind / tick));
    _ticksSinceOrigin += missed;
    _nextTick = _tickOrigin + static_cast<double>(_ticksSinceOrigin) * tick;
    const auto passed = static_cast<std::int64_t>(_currentStep.load(std::memory_order_relaxed)) + missed - 1;
    _currentStep.store(static_cast<int>(passed % signature) + 1, std::memory_order_relaxed);
}

bool Sequencer::RenderSounding(float* data, int from, int to, int channels) noexcept
{
    const bool adds = _tailCount > 0 || _index.IsReading();
    float* out = data + static_cast<std::ptrdiff_t>(from) * channels;
    const int frames = to - from;
    const int values = frames * channels;
    // The range still holds an earlier block's values: the first sums write it (as if into silence).
    bool fresh = !_blockSilent;
    // Nothing is in the range yet but silence or those earlier values.
    bool untouched = true;
    // Hits that play frame for frame at full level are summed together in one pass over the block;
    // any other hit is added on its own, after those before it, so every value sums in the same order.
    // Where all of them are sounds of 16-bit files and nothing else is in the range yet, their sums
    // are exact whatever the order, and they are summed as whole numbers: half the memory to read.
    constexpr int kRunBatch = 16;
    static_assert(kRunBatch <= kMaxWholeSources);
    const float* runs[kRunBatch];
    const std::int16_t* wholeRuns[kRunBatch];
    int runValues[kRunBatch];
    int pending = 0;
    int pendingWholes = 0;
    // The range's hits went straight into the final mix: the block holds none of them.
    bool straight = false;
    const auto addPending = [&](bool last) noexcept
    {
        // Straight into the mix only when these hits are all that this block brings to the range:
        // releases so far would add to it afterwards (those made later in the block start later).
        const AudioSource::StraightMix& mix = _audioSource->StraightIntoMix();
        if (last && untouched && pendingWholes == pending && pending > 0 && mix.mix != nullptr &&
            _releaseCount == 0)
        {
            AddWholeSumsInto(mix.mix + (out - data), wholeRuns, runValues, pending, mix.wholeGain);
            // The block holds silence there, as where a voice has nothing.
            if (fresh) std::fill(out, out + values, 0.0f);
            straight = true;
        }
        else if (untouched && pendingWholes == pending)
            WriteWholeSumsInto(out, wholeRuns, runValues, pending, fresh ? values : 0);
        else if (fresh)
            WriteSumsInto(out, runs, runValues, pending, values);
        else
            AddSumsInto(out, runs, runValues, pending);
        fresh = false;
        untouched = false;
        pending = 0;
        pendingWholes = 0;
    };
    const auto add = [&](ClipReader& hit) noexcept
    {
        if (hit.TakeStraightRun(frames, channels, runs[pending], wholeRuns[pending], runValues[pending]))
        {
            if (wholeRuns[pending] != nullptr) ++pendingWholes;
            if (++pending == kRunBatch) addPending(false);
            return hit.IsReading();
        }
        if (pending > 0) addPending(false);
        if (fresh)
        {
            Silence(data, from, to, channels);
            fresh = false;
        }
        untouched = false;
        return hit.AddTo(out, frames, channels);
    };
    // Tails, oldest first; a tail that ends leaves the list at once, keeping the order of the rest.
    int kept = 0;
    for (int i = 0; i < _tailCount; ++i)
    {
        BackBuffer& tail = _backBuffer[static_cast<std::size_t>(i)];
        if (add(tail))
            _backBuffer[static_cast<std::size_t>(kept++)] = tail;
    }
    _tailCount = kept;

    if (_index.IsReading() && !add(_index))
        _index.Clear();
    if (pending > 0 || fresh) addPending(true);
    return adds && !straight;
}

void Sequencer::FadeSounding(float level) noexcept
{
    _index.FadeTo(level, _fadeFrames);
    for (int i = 0; i < _tailCount; ++i)
        _backBuffer[static_cast<std::size_t>(i)].FadeTo(level, _fadeFrames);
}

bool Sequencer::LiveSounding() const noexcept
{
    if (_index.IsReading() && !_index.IsSilent())
        return true;
    for (int i = 0; i < _tailCount; ++i)
        if (!_backBuffer[static_cast<std::size_t>(i)].IsSilent())
            return true;
    return false;
}

bool Sequencer::Sounding() const noexcept { return _releaseCount > 0 || LiveSounding(); }

void Sequencer::Release(const ClipReader& reader, int from) noexcept
{
    if (!reader.IsReading() || reader.IsSilent())
        return;
    ReleasedHit released{reader, from};
    released.reader.FadeTo(0.0f, _fadeFrames);
    if (_releaseCount < static_cast<int>(_releases.size()))
    {
        _releases[static_cast<std::size_t>(_releaseCount++)] = released;
        return;
    }
    // No room left (many stops in a few milliseconds): the quietest fade gives way.
    int quietest = -1;
    for (int i = 0; i < _releaseCount; ++i)
        if (quietest < 0 || _releases[static_cast<std::size_t>(i)].reader.Gain() <
                                _releases[static_cast<std::size_t>(quietest)].reader.Gain())
            quietest = i;
    if (quietest >= 0 && _releases[static_cast<std::size_t>(quietest)].reader.Gain() < reader.Gain())
        _releases[static_cast<std::size_t>(quietest)] = released;
}

void Sequencer::ReleaseSounding() noexcept
{
    Release(_index, 0);
    _index.Clear();
    for (int i = 0; i < _tailCount; ++i)
        Release(_backBuffer[static_cast<std::size_t>(i)], 0);
    _tailCount = 0;
}

bool Sequencer::RenderReleases(float* data, int frames, int channels) noexcept
{
    bool wrote = false;
    int kept = 0;
    for (int i = 0; i < _releaseCount; ++i)
    {
        ReleasedHit released = _releases[static_cast<std::size_t>(i)];
        if (released.from < frames)
        {
            wrote = true;
            const bool reading = released.reader.AddTo(data + static_cast<std::ptrdiff_t>(released.from) * channels,
                                                       frames - released.from, channels);
            if (!reading || released.reader.IsSilent())
                continue;
        }
        released.from = 0;
        _releases[static_cast<std::size_t>(kept++)] = released;
    }
    _releaseCount = kept;
    return wrote;
}

void Sequencer::MoveHitToBackBuffer(int from) noexcept
{
    if (!_index.IsReading())
        return;
    const int most = maxBackBufferSize.load(std::memory_order_relaxed);
    if (most <= 0)
    {
        Release(_index, from); // no tails: the step cuts the hit, over a few milliseconds
        return;
    }
    if (!_backBufferExists)
    {
        // The list comes into being at the first hit that needs it; that hit's remainder is dropped.
        _backBufferExists = true;
        Release(_index, from);
        return;
    }
    if (_tailCount >= std::min(most, static_cast<int>(_backBuffer.size())))
    {
        Release(_index, from); // full: the hit is cut
        return;
    }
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
    // The clip restarts from its first frame at the source's pitch of this block. Without a sound the
    // voice steps on in silence. A muted voice's hit waits silently and fades in when it is unmuted.
    if (!_clipData)
    {
        _index.Clear();
        return;
    }
    _index = ClipReader(_clipData->data(), _clipFrames, _clipChannels, _blockRate, 0.0, _clipWholes);
    if (_level == 0.0f)
        _index.FadeTo(0.0f, 0);
}

void Sequencer::Seek(double percentage, double tick, int signature) noexcept
{
    ReleaseSounding();
    StartHit();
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
