/*
 * Renders a block in pieces of at most `MaxBlockFrames()`, each starting as silence that the
 * sources and then the rooms add to. The mixing needs `_lock`, which RenderPiece only tries for,
 * while UI calls wait for it to change the format, the helpers or a list. Sources mark a room as
 * fed through RoomBus while they are summed, so the rooms come after them. A source takes its own
 * lock inside `_lock`, so the order is mixer first, then source.
 */
#include "platform/audio/audio_mixer.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/effects/reverb_room.h"
#include "platform/audio/mix_tap.h"
#include "platform/audio/render_workers.h"
#include "platform/log.h"

#include <algorithm>
#include <cstring>

namespace wf
{
static_assert(AudioMixer::kMaxSources <= RenderWorkers::kMaxJobs, "every source is a job of the helpers");

AudioMixer::AudioMixer(double sampleRate, int channels, int maxBlockFrames)
    : _sampleRate(sampleRate > 0.0 ? sampleRate : 48000.0),
      _channels(std::max(1, channels)),
      _maxBlockFrames(std::max(16, maxBlockFrames))
{
    _limiter.Prepare(_sampleRate.load());
    for (std::size_t room = 0; room < _rooms.size(); ++room)
        _rooms[room] = std::make_unique<ReverbRoom>(static_cast<ReverbEnvironment>(room));
    PrepareRooms();
}

AudioMixer::~AudioMixer()
{
    if (_sourceCount > 0)
        Log::Warning("Audio mixer destroyed while sources still play into it");
}

void AudioMixer::Prepare(double sampleRate, int channels, int maxBlockFrames)
{
    AudioLockGuard guard(_lock);
    _sampleRate.store(sampleRate > 0.0 ? sampleRate : 48000.0, std::memory_order_relaxed);
    _channels.store(std::max(1, channels), std::memory_order_relaxed);
    _maxBlockFrames.store(std::max(16, maxBlockFrames), std::memory_order_relaxed);
    _limiter.Prepare(SampleRate());
    PrepareRooms();
    for (int i = 0; i < _sourceCount; ++i)
        _sources[static_cast<std::size_t>(i)]->PrepareForMixer(SampleRate(), Channels(), MaxBlockFrames());
}

void AudioMixer::PrepareRooms()
{
    for (auto& room : _rooms)
        room->Prepare(SampleRate(), MaxBlockFrames());
    _soundingRooms.store(0, std::memory_order_relaxed);
    _fedRooms = 0;
}

float* AudioMixer::RoomBus(int room) noexcept
{
    // The bit gets the room rendered in this piece even if it slept; without it the sound written
    // to the bus would go unanswered.
    _fedRooms |= 1u << room;
    return _rooms[static_cast<std::size_t>(room)]->SendBus();
}

void AudioMixer::RenderSource(void* mixer, int index) noexcept
{
    auto& self = *static_cast<AudioMixer*>(mixer);
    self._sources[static_cast<std::size_t>(index)]->RenderBlock(self._pieceFrames, self._pieceChannels,
                                                                self._pieceRate);
}

void AudioMixer::SumSource(void* mixer, int index) noexcept
{
    auto& self = *static_cast<AudioMixer*>(mixer);
    self._sources[static_cast<std::size_t>(index)]->SumInto(self._pieceOut, self._pieceFrames,
                                                            self._pieceChannels);
}

void AudioMixer::SetRenderThreads(int threads)
{
    threads = std::clamp(threads, 1, kMaxSources);
    if (threads == RenderThreads()) return;
    // Threads start and stop outside the lock; the swap waits for a block in progress.
    auto workers = threads > 1 ? std::make_unique<RenderWorkers>(threads - 1) : nullptr;
    AudioLockGuard guard(_lock);
    // After the swap `workers` holds the old helpers. `guard` was declared later and is destroyed
    // first, so they are shut down only once the lock is free and rendering can go on.
    std::swap(_workers, workers);
}

int AudioMixer::RenderThreads() const
{
    return _workers ? _workers->Helpers() + 1 : 1;
}

void AudioMixer::Render(float* out, int frames) noexcept
{
    const int channels = Channels();
    const int piece = MaxBlockFrames();
    for (int done = 0; done < frames;)
    {
        // With pieces of 1024, 2500 frames go out as 1024, 1024 and 452.
        const int n = std::min(piece, frames - done);
        RenderPiece(out + static_cast<std::ptrdiff_t>(done) * channels, n, channels);
        done += n;
    }
}

void AudioMixer::RenderPiece(float* out, int frames, int channels) noexcept
{
    // Clearing comes before the lock attempt, so a piece that finds the lock busy is silence and
    // not whatever the buffer held.
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    AudioTryLockGuard guard(_lock);
    if (guard.Owns())
    {
        // The format cannot change while we hold the lock.
        channels = Channels();
        const double rate = SampleRate();
        if (_workers && _shareSources.load(std::memory_order_relaxed))
        {
            // Every source renders its own block on whichever thread is free; the sums run here in
            // the sources' order as their blocks come in, so the mix adds up exactly as on one thread.
            _pieceOut = out;
            _pieceFrames = frames;
            _pieceChannels = channels;
            _pieceRate = rate;
            _workers->Run(_sourceCount, &AudioMixer::RenderSource, &AudioMixer::SumSource, this);
        }
        else
            for (int i = 0; i < _sourceCount; ++i)
                _sources[static_cast<std::size_t>(i)]->MixInto(out, frames, channels, rate);
        // The rooms answer what the sources sent them, after the sources; a room that sleeps with
        // nothing sent to it is not even asked.
        const auto clock = _clockFrames.load(std::memory_order_relaxed);
        // A room is due when it was fed now or still sounded after the last mixed piece. If room 2
        // was fed (4) and room 0 rings on (1), `due` is 5; should room 0 now return false and room
        // 2 true, 4 is kept for the next piece.
        const unsigned due = _fedRooms | _soundingRooms.load(std::memory_order_relaxed);
        unsigned sounding = 0;
        for (std::size_t room = 0; room < _rooms.size(); ++room)
            if ((due & (1u << room)) != 0 && _rooms[room]->Render(out, frames, channels, clock))
                sounding |= 1u << room;
        _soundingRooms.store(sounding, std::memory_order_relaxed);
        _fedRooms = 0;
        // Before the taps: what is recorded is what is heard.
        if (_limiterOn.load(std::memory_order_relaxed))
            _limiter.Process(out, frames, channels);
        for (int i = 0; i < _tapCount; ++i)
            _taps[static_cast<std::size_t>(i)]->OnMix(out, frames, channels, clock);
    }
    // The clock moves after the rooms and taps have run, so the `clock` they are given is the
    // first frame of this very piece.
    _clockFrames.fetch_add(frames, std::memory_order_release);
}

bool AudioMixer::AddTap(MixTap* tap)
{
    if (tap == nullptr)
        return false;
    AudioLockGuard guard(_lock);
    if (_tapCount >= kMaxTaps)
    {
        Log::Warning("Final mix has no room for another listener");
        return false;
    }
    // A tap added twice is called twice per piece, and one RemoveTap call takes out both entries.
    _taps[static_cast<std::size_t>(_tapCount++)] = tap;
    return true;
}

void AudioMixer::RemoveTap(MixTap* tap)
{
    AudioLockGuard guard(_lock);
    auto end = std::remove(_taps.begin(), _taps.begin() + _tapCount, tap);
    _tapCount = static_cast<int>(end - _taps.begin());
}

bool AudioMixer::Attach(AudioSource* source)
{
    AudioLockGuard guard(_lock);
    if (_sourceCount >= kMaxSources)
    {
        Log::Warning("Audio mixer is full: a source stays silent");
        return false;
    }
    // The source's buffer and effects must fit the format before it enters the list, since the
    // next piece may render it as soon as the lock is free.
    source->PrepareForMixer(SampleRate(), Channels(), MaxBlockFrames());
    _sources[static_cast<std::size_t>(_sourceCount++)] = source;
    return true;
}

void AudioMixer::Detach(AudioSource* source)
{
    AudioLockGuard guard(_lock);
    // std::remove closes the gap and keeps the others in order. A source that Attach turned away
    // is not in the list, so its destructor's Detach finds nothing and the count stays.
    auto end = std::remove(_sources.begin(), _sources.begin() + _sourceCount, source);
    _sourceCount = static_cast<int>(end - _sources.begin());
}
} // namespace wf
