// An audio source: plays a clip, or runs a per-block callback that writes a voice's signal, through
// its effect chain, volume and stereo pan into the final mix of its mixer, and, while its reverb is
// on, after volume and pan into the mixer's shared room of the reverb's environment (the wet sound of
// a panned source is not panned: the room hears the middle of the source). A playing source whose
// callback wrote nothing and whose units no longer ring costs no clearing, effects or mixing.
// Every operation here is for the UI thread unless it says otherwise. Volume, pitch, pan and the
// transport flags are atomics picked up from the next block; clip, callback and chain are swapped under
// the source's lock, which the audio thread only try-locks (a busy lock leaves the source silent for
// that one block).
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_lock.h"
#include "platform/audio/clip_reader.h"
#include "platform/audio/effect_chain.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wf
{
class AudioMixer;

class AudioSource
{
public:
    // Adds to the interleaved block of the source (frames × channels values) and says whether it added
    // anything; false promises the block is as it was. Audio thread.
    using Callback = std::function<bool(float* interleaved, int frames, int channels)>;

    // Joins the mixer's final mix; the source must not outlive the mixer.
    explicit AudioSource(AudioMixer& mixer);
    // Leaves the mix; after this returns the audio thread no longer touches the source.
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    AudioMixer& Mixer() const { return _mixer; }

    // The clip this source plays (null: none, only the callback sounds). Changing it keeps the
    // transport state; the read position starts over.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // How a callback treats the block it is handed. Adds: the block holds what the clip added
    // (silence without a clip), the callback adds to it, and false promises it left the block as it
    // was. Writes (for a source without a clip): the block still holds an earlier block's values, and
    // the callback writes every one of them, silence where it has nothing, answering whether any is
    // sound: the source then never clears the block first.
    enum class CallbackBlock
    {
        Adds,
        Writes
    };
    // The per-block callback (empty: none). It runs after the clip, before the effect chain.
    void SetCallback(Callback callback, CallbackBlock use = CallbackBlock::Adds);
    // Audio thread, inside the callback: the block it was handed holds silence already, so a callback
    // that writes the block may leave its silent values unwritten.
    bool BlockIsSilent() const noexcept { return _blockSilent; }
    // Audio thread, inside a callback that writes the block: where it may add sums of 16-bit values
    // (AddWholeSumsInto at `wholeGain`) straight into the final mix instead of writing them into the
    // block; `mix` null when it may not. Offered only while every effect is off, no room hears the
    // source and its gain holds still across the block, and only on the thread that sums the sources
    // in their order: a range added so sums into the mix to the very bits the block would have given,
    // as long as nothing else goes into that range and the block holds silence there (as anywhere the
    // callback has nothing). The mix then reads and writes each of those values once instead of twice.
    struct StraightMix
    {
        float* mix = nullptr;
        float wholeGain = 0.0f;
    };
    const StraightMix& StraightIntoMix() const noexcept { return _straight; }

    // 0 silent, 1 unchanged; applied with the pan as the block is summed into the mix.
    void SetVolume(float volume) noexcept { _volume.store(volume, std::memory_order_relaxed); }
    float Volume() const noexcept { return _volume.load(std::memory_order_relaxed); }
    // Read rate of the clip: 2 an octave up, 0.5 an octave down (kept within 1/64 .. 64). A voice
    // that writes its own signal reads it as its own read rate.
    void SetPitch(float pitch) noexcept { _pitch.store(pitch, std::memory_order_relaxed); }
    float Pitch() const noexcept { return _pitch.load(std::memory_order_relaxed); }
    // Stereo balance: −1 full left, 0 centre (both channels unchanged), +1 full right.
    void SetPan(float pan) noexcept { _pan.store(pan, std::memory_order_relaxed); }
    float Pan() const noexcept { return _pan.load(std::memory_order_relaxed); }
    // A looping clip starts over at its end instead of stopping the source.
    void SetLoop(bool loop) noexcept { _loop.store(loop, std::memory_order_relaxed); }
    bool Loop() const noexcept { return _loop.load(std::memory_order_relaxed); }

    // Starts from the beginning of the clip (or from the time set while stopped) and unpauses.
    void Play();
    // Ends playback; the next Play starts from the beginning.
    void Stop();
    // Ends playback with the clip fading to silence over `fadeFrames` output frames, so a held sound
    // let go of ends without a click; the source stops itself once silent. A Play meanwhile starts
    // over at full level. 0 or less stops at once.
    void Release(int fadeFrames);
    // Holds playback where it is; UnPause goes on from there. Neither starts a stopped source.
    void Pause() noexcept { _paused.store(true, std::memory_order_relaxed); }
    void UnPause() noexcept { _paused.store(false, std::memory_order_relaxed); }
    // Playing and not paused (any thread). A clip that reaches its end without looping stops the source.
    bool IsPlaying() const noexcept;
    bool IsPaused() const noexcept { return _paused.load(std::memory_order_relaxed); }

    // Read position in the clip in seconds of the clip and in clip frames (any thread).
    double Time() const noexcept;
    std::int64_t TimeFrames() const noexcept;
    // Moves the read position (takes effect at the next block; while stopped, at the next Play).
    void SetTime(double seconds);
    void SetTimeFrames(std::int64_t frames);

    // Appends an effect unit to the chain, prepared for the mixer's format; false when the chain is full.
    bool AddEffect(std::unique_ptr<EffectUnit> unit);
    // The chain, to find units and switch them (units and their atomics are safe to touch here).
    const EffectChain& Effects() const { return _chain; }

private:
    friend class AudioMixer;

    // Mixer, with the mixer's lock held and the audio thread excluded: sizes buffers and units.
    void PrepareForMixer(double sampleRate, int channels, int maxFrames);
    // Audio thread: renders this source's block and adds it into `mix` (RenderBlock, then SumInto).
    void MixInto(float* mix, int frames, int channels, double outputRate) noexcept;
    // Audio thread or a mixer's helper, one thread per source at a time: the first half of MixInto,
    // which touches only this source's own state and block (clip, callback, effect chain) and keeps
    // what the sum needs. Sources of one mixer may render at the same time on different threads.
    // `mix`: the final mix, when the sum follows at once on this thread (the callback may then add
    // straight into it).
    void RenderBlock(int frames, int channels, double outputRate, float* mix = nullptr) noexcept;
    // Audio thread, in RenderBlock: the gains and room the block will be summed at.
    void TakeTargets(int channels) noexcept;
    // Audio thread, in RenderBlock: what the callback may add straight into `mix`, if anything.
    StraightMix StraightOffer(float* mix, int channels) const noexcept;
    // Audio thread, after RenderBlock, in the sources' order: adds the rendered block at its volume
    // and pan into `mix` and sends it to its room.
    void SumInto(float* mix, int frames, int channels) noexcept;
    // Audio thread: adds the clip's next block into `block`; false once a clip that does not loop ended.
    bool RenderClip(float* block, int frames, int channels, double outputRate) noexcept;
    // Audio thread: adds the rendered block at its channel gains (`volume` for channels past two) into
    // the mix, ramped from the last block's gains.
    void AddInto(float* mix, const float* block, int frames, int channels, const float target[2],
                 float volume) noexcept;
    // Audio thread: sends the rendered block at its channel gains to the room of `room` (−1 none),
    // fading out of the room it sent to last block if that was another.
    void SendToRooms(const float* block, int frames, int channels, const float target[2], int room) noexcept;

    AudioMixer& _mixer;
    AudioLock _lock; // guards _samples, _reader, _clipFrequency, _callback, _chain and _block

    std::shared_ptr<const AudioClip> _clip; // UI side
    ClipSamples _samples;                   // what the audio thread reads, through _reader
    ClipReader _reader;
    double _clipFrequency = 0.0;
    Callback _callback;
    bool _callbackWrites = false; // the callback writes the whole block (CallbackBlock::Writes)
    EffectChain _chain;
    std::vector<float> _block;

    std::atomic<float> _volume{1.0f};
    std::atomic<float> _pitch{1.0f};
    std::atomic<float> _pan{0.0f};
    std::atomic<bool> _loop{false};
    std::atomic<bool> _paused{false};
    // Play generation in the upper bits, playing in bit 0: a clip ending on the audio thread clears
    // the bit only if no Play or Stop came in meanwhile.
    std::atomic<std::uint32_t> _playState{0};
    std::atomic<double> _seekRequest{-1.0}; // clip frame to jump to, −1 none
    std::atomic<int> _releaseRequest{0};    // output frames of a release fade asked for, 0 none
    std::atomic<double> _position{0.0};     // clip frames
    std::atomic<double> _timeFrequency{0.0}; // the clip's frequency, so Time() never reads _clip
    double _startFrame = 0.0;                // UI side: where the next Play starts

    // Audio thread only.
    float _lastGain[2] = {0.0f, 0.0f};
    bool _wasMixed = false;
    std::size_t _dirtyValues = 0; // values of _block written since it was last cleared
    bool _blockSilent = true;     // the block handed to the callback holds silence
    int _sendRoom = -1;           // the room sent to in the last block, −1 none
    // What RenderBlock left for SumInto: whether the source took part in the block, whether the block
    // sounds, and its gains and room.
    bool _rendered = false;
    bool _sounding = false;
    float _target[2] = {0.0f, 0.0f};
    float _targetVolume = 0.0f;
    int _targetRoom = -1;
    StraightMix _straight; // offered to the callback running now
};
} // namespace wf
