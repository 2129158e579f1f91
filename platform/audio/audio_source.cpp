#include "platform/audio/audio_source.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/effects/reverb.h"
#include "platform/audio/mix_kernels.h"
#include "platform/juce_pch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wf
{
AudioSource::AudioSource(AudioMixer& mixer) : _mixer(mixer) { _mixer.Attach(this); }

AudioSource::~AudioSource() { _mixer.Detach(this); }

void AudioSource::PrepareForMixer(double sampleRate, int channels, int maxFrames)
{
    AudioLockGuard guard(_lock);
    _block.assign(static_cast<std::size_t>(maxFrames) * static_cast<std::size_t>(channels), 0.0f);
    _dirtyValues = 0;
    _chain.Prepare(sampleRate, channels, maxFrames);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    ClipSamples samples = clip ? clip->Samples() : nullptr;
    {
        AudioLockGuard guard(_lock);
        std::swap(_samples, samples);
        _reader = _samples ? ClipReader(_samples->data(), clip->Frames(), clip->Channels()) : ClipReader{};
        _clipFrequency = clip ? clip->Frequency() : 0.0;
        _position.store(0.0, std::memory_order_relaxed);
        _seekRequest.store(-1.0, std::memory_order_relaxed);
        _timeFrequency.store(_clipFrequency, std::memory_order_relaxed);
    }
    _startFrame = 0.0;
    _clip = std::move(clip);
    // The old values (in `samples`) are released here, on the UI thread.
}

void AudioSource::SetCallback(Callback callback, CallbackBlock use)
{
    AudioLockGuard guard(_lock);
    std::swap(_callback, callback);
    _callbackWrites = use == CallbackBlock::Writes;
    // The old callback is destroyed after the lock is released, on the UI thread.
}

bool AudioSource::AddEffect(std::unique_ptr<EffectUnit> unit)
{
    if (!unit)
        return false;
    unit->Prepare(_mixer.SampleRate(), _mixer.Channels(), _mixer.MaxBlockFrames());
    AudioLockGuard guard(_lock);
    return _chain.Add(std::move(unit));
}

void AudioSource::Play()
{
    _releaseRequest.store(0, std::memory_order_relaxed);
    _seekRequest.store(_startFrame, std::memory_order_relaxed);
    _startFrame = 0.0;
    _paused.store(false, std::memory_order_relaxed);
    const auto generation = (_playState.load(std::memory_order_relaxed) >> 1) + 1;
    _playState.store((generation << 1) | 1u, std::memory_order_release);
}

void AudioSource::Stop()
{
    _releaseRequest.store(0, std::memory_order_relaxed);
    const auto generation = (_playState.load(std::memory_order_relaxed) >> 1) + 1;
    _playState.store(generation << 1, std::memory_order_release);
    _paused.store(false, std::memory_order_relaxed);
    _startFrame = 0.0;
    _seekRequest.store(0.0, std::memory_order_relaxed);
    _position.store(0.0, std::memory_order_relaxed);
}

void AudioSource::Release(int fadeFrames)
{
    if (fadeFrames <= 0)
    {
        Stop();
        return;
    }
    _releaseRequest.store(fadeFrames, std::memory_order_relaxed);
}

bool AudioSource::IsPlaying() const noexcept
{
    return (_playState.load(std::memory_order_acquire) & 1u) != 0 && !IsPaused();
}

double AudioSource::Time() const noexcept
{
    const double frequency = _timeFrequency.load(std::memory_order_relaxed);
    return frequency > 0.0 ? _position.load(std::memory_order_relaxed) / frequency : 0.0;
}

std::int64_t AudioSource::TimeFrames() const noexcept
{
    return static_cast<std::int64_t>(_position.load(std::memory_order_relaxed));
}

void AudioSource::SetTime(double seconds)
{
    SetTimeFrames(static_cast<std::int64_t>(std::llround(seconds * (_clip ? _clip->Frequency() : 0))));
}

void AudioSource::SetTimeFrames(std::int64_t frames)
{
    const double frame = static_cast<double>(std::clamp<std::int64_t>(frames, 0, _clip ? _clip->Frames() : 0));
    if ((_playState.load(std::memory_order_relaxed) & 1u) != 0)
        _seekRequest.store(frame, std::memory_order_relaxed);
    else
        _startFrame = frame;
    _position.store(frame, std::memory_order_relaxed);
}

namespace
{
// Adds the middle of an interleaved block (the mean of left and right, or the one channel) into a
// room's send bus, the channel gains moving from `from` to `to` across the block.
void SendInto(float* bus, const float* block, int frames, int channels, const float from[2],
              const float to[2]) noexcept
{
    if (bus == nullptr)
        return;
    const auto step = static_cast<std::size_t>(channels);
    const float frameShare = 1.0f / static_cast<float>(frames);
    if (channels == 1)
    {
        for (int f = 0; f < frames; ++f)
            bus[f] += block[f] * (from[0] + (to[0] - from[0]) * static_cast<float>(f + 1) * frameShare);
        return;
    }
    const float left = 0.5f * from[0], right = 0.5f * from[1];
    const float toLeft = 0.5f * to[0] - left, toRight = 0.5f * to[1] - right;
    if (channels == 2)
    {
        AddStereoMiddleInto(bus, block, frames, left, right, toLeft, toRight);
        return;
    }
    for (int f = 0; f < frames; ++f)
    {
        const float t = static_cast<float>(f + 1) * frameShare;
        bus[f] += block[step * static_cast<std::size_t>(f)] * (left + toLeft * t) +
                  block[step * static_cast<std::size_t>(f) + 1] * (right + toRight * t);
    }
}
} // namespace

void AudioSource::MixInto(float* mix, int frames, int channels, double outputRate) noexcept
{
    RenderBlock(frames, channels, outputRate, mix);
    SumInto(mix, frames, channels);
}

void AudioSource::RenderBlock(int frames, int channels, double outputRate, float* mix) noexcept
{
    _rendered = false;
    const auto state = _playState.load(std::memory_order_acquire);
    if ((state & 1u) == 0 || IsPaused()) return;
    AudioTryLockGuard guard(_lock);
    if (!guard.Owns()) return;

    // The block is left silent after every block that sounded, so a silent block needs no clearing;
    // nor does one that a callback writes whole.
    float* block = _block.data();
    const bool callbackWrites = _callbackWrites && _callback && _reader.Frames() <= 0;
    if (_dirtyValues > 0 && !callbackWrites)
    {
        juce::FloatVectorOperations::clear(block, static_cast<int>(_dirtyValues));
        _dirtyValues = 0;
    }
    const auto values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    _blockSilent = _dirtyValues == 0;
    TakeTargets(channels);
    if (mix != nullptr && callbackWrites && _targetRoom < 0 && _chain.StaysOff())
        _straight = StraightOffer(mix, channels);
    bool sounding = false;
    if (_reader.Frames() > 0)
    {
        if (!RenderClip(block, frames, channels, outputRate))
        {
            // The clip reached its end: the source stops, unless a Play or Stop came in meanwhile.
            auto expected = state;
            _playState.compare_exchange_strong(expected, state & ~1u, std::memory_order_acq_rel);
        }
        sounding = true;
    }
    if (_callback && _callback(block, frames, channels))
        sounding = true;
    // With the chain all off when the offer was made, it stays off for this block, as a switch in the
    // middle of the callback only counts from the next.
    const bool straight = _straight.mix != nullptr;
    _straight = {};
    // A callback that writes the block leaves it silent when nothing sounds, else holding sound.
    if (callbackWrites && sounding)
        _dirtyValues = std::max(_dirtyValues, values);
    else if (callbackWrites && _dirtyValues <= values)
        _dirtyValues = 0;
    _sounding = straight ? sounding : _chain.Process(block, frames, channels, sounding);
    _rendered = true;
}

void AudioSource::TakeTargets(int channels) noexcept
{
    // Volume and balance, ramped across the block when they changed while playing.
    const float volume = Volume();
    const float pan = std::clamp(Pan(), -1.0f, 1.0f);
    _target[0] = volume;
    _target[1] = volume;
    if (channels >= 2)
    {
        _target[0] = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
        _target[1] = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
    }
    _targetVolume = volume;
    const Reverb* send = _chain.Send();
    _targetRoom = send != nullptr && send->IsEnabled() ? send->Room() : -1;
}

AudioSource::StraightMix AudioSource::StraightOffer(float* mix, int channels) const noexcept
{
    // As AddInto sums the block: one gain for every value, not gliding (a source that starts sounds at
    // its gains at once).
    const float gain = _target[0];
    const bool ramp = _wasMixed && (_lastGain[0] != _target[0] || _lastGain[1] != _target[1]);
    if (ramp || channels > 2 || (channels == 2 && _target[1] != gain) || !std::isfinite(gain) ||
        (gain != 0.0f && std::abs(gain) < kLeastWholeGain))
        return {};
    return {mix, gain * (1.0f / 32768.0f)};
}

void AudioSource::SumInto(float* mix, int frames, int channels) noexcept
{
    if (!_rendered)
    {
        _wasMixed = false;
        return;
    }
    // The block stays the source's between the halves: only the mixer's Prepare resizes it, and the
    // mixer holds its lock across both.
    const float* block = _block.data();
    const float* target = _target;
    const int room = _targetRoom;
    if (!_wasMixed)
    {
        // A source that starts (or comes back) sounds, and sends, at its gains at once.
        _lastGain[0] = target[0];
        _lastGain[1] = target[1];
        _sendRoom = room;
    }
    if (_sounding)
    {
        _dirtyValues = std::max(_dirtyValues, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
        AddInto(mix, block, frames, channels, target, _targetVolume);
        SendToRooms(block, frames, channels, target, room);
    }
    // A silent block moves the gains on all the same, as mixing its silence would have.
    _lastGain[0] = target[0];
    _lastGain[1] = target[1];
    _sendRoom = room;
    _wasMixed = true;
    _rendered = false;
}

void AudioSource::AddInto(float* mix, const float* block, int frames, int channels, const float target[2],
                          float volume) noexcept
{
    const auto values = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    const bool ramp = _lastGain[0] != target[0] || _lastGain[1] != target[1];
    if (!ramp && (channels == 1 || (channels == 2 && target[0] == target[1])))
    {
        AddScaledInto(mix, block, target[0], static_cast<int>(values));
        return;
    }
    if (channels == 2)
    {
        AddGainedStereoInto(mix, block, frames, _lastGain, target, ramp);
        return;
    }
    for (int f = 0; f < frames; ++f)
    {
        const float t = ramp ? static_cast<float>(f + 1) / static_cast<float>(frames) : 1.0f;
        const float gainLeft = _lastGain[0] + (target[0] - _lastGain[0]) * t;
        const float gainRight = _lastGain[1] + (target[1] - _lastGain[1]) * t;
        const auto base = static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
        mix[base] += block[base] * gainLeft;
        if (channels >= 2)
            mix[base + 1] += block[base + 1] * gainRight;
        for (int c = 2; c < channels; ++c)
            mix[base + static_cast<std::size_t>(c)] += block[base + static_cast<std::size_t>(c)] * volume;
    }
}

void AudioSource::SendToRooms(const float* block, int frames, int channels, const float target[2], int room) noexcept
{
    constexpr float kNothing[2] = {0.0f, 0.0f};
    // The old room hears the sound fade out of it; its tail rings on.
    if (_sendRoom >= 0 && _sendRoom != room)
        SendInto(_mixer.RoomBus(_sendRoom), block, frames, channels, _lastGain, kNothing);
    if (room >= 0)
        SendInto(_mixer.RoomBus(room), block, frames, channels, _sendRoom == room ? _lastGain : kNothing, target);
}

bool AudioSource::RenderClip(float* block, int frames, int channels, double outputRate) noexcept
{
    const double seek = _seekRequest.exchange(-1.0, std::memory_order_relaxed);
    // A new start plays at full level, even if a release was fading the clip out.
    if (seek >= 0.0)
        _reader.FadeTo(1.0f, 0);
    if (const int release = _releaseRequest.exchange(0, std::memory_order_relaxed); release > 0)
        _reader.FadeTo(0.0f, release);
    _reader.SetPosition(seek >= 0.0 ? seek : _position.load(std::memory_order_relaxed));
    _reader.SetRate(std::clamp(static_cast<double>(Pitch()), 1.0 / 64.0, 64.0) * _clipFrequency / outputRate);
    _reader.SetLoop(Loop());
    const bool reading = _reader.AddTo(block, frames, channels);
    _position.store(_reader.Position(), std::memory_order_relaxed);
    // A finished release ends playback as the clip's end would.
    return reading && !_reader.IsSilent();
}
} // namespace wf
