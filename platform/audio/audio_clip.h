// An audio clip: a named sound of interleaved float values with a frame count, channel count and
// frequency. Clips are made and edited on the UI thread. Players never read a clip directly: they take
// its Samples(), an immutable shared buffer, so editing a clip that is playing copies its values first
// (the player keeps the old ones) and the audio thread never sees a half-written clip.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace wf
{
// An allocator whose vectors grow without filling what they grow by (unless given a value), for
// buffers written whole right after they are made: a sound read from its file is not zeroed first.
template <class T> struct FillLaterAllocator : std::allocator<T>
{
    template <class U> struct rebind
    {
        using other = FillLaterAllocator<U>;
    };
    FillLaterAllocator() = default;
    template <class U> FillLaterAllocator(const FillLaterAllocator<U>&) noexcept {}
    template <class U> void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        std::construct_at(at, std::forward<Args>(args)...);
    }
};

// A clip's values (frames × channels, interleaved). Made with a size only, they start undefined:
// give a value (`ClipValues(n, 0.0f)`) where silence is meant.
using ClipValues = std::vector<float, FillLaterAllocator<float>>;
// The same values as 16-bit whole numbers, as a 16-bit file holds them.
using ClipWholes = std::vector<std::int16_t, FillLaterAllocator<std::int16_t>>;
// The immutable values of a clip as players hold them.
using ClipSamples = std::shared_ptr<const ClipValues>;

class AudioClip
{
public:
    // UI thread: a silent clip; frames ≥ 0, channels ≥ 1, frequency > 0 (else null).
    static std::shared_ptr<AudioClip> Create(std::string name, std::int64_t frames, int channels, int frequency);
    // UI thread: a clip holding these interleaved values (their count must be a multiple of channels).
    // `wholes`, when given, holds the same values as 16-bit whole numbers (value × 32768, as a 16-bit
    // file holds them); it is kept only when its count matches.
    static std::shared_ptr<AudioClip> FromValues(std::string name, ClipValues values, int channels,
                                                 int frequency, ClipWholes wholes = {});
    // UI thread: a clip holding a copy of these interleaved values.
    static std::shared_ptr<AudioClip> FromValues(std::string name, std::span<const float> values,
                                                 int channels, int frequency);

    const std::string& Name() const { return _name; }
    std::int64_t Frames() const { return _frames; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    double LengthSeconds() const { return static_cast<double>(_frames) / _frequency; }
    // Clips are loaded whole before they are handed out, so their data is always there.
    bool IsLoaded() const { return true; }

    // UI thread: copies values from value offset `offsetFrames × channels` into `out`, as far as the
    // clip reaches; false (nothing copied) when the offset lies outside the clip.
    bool GetData(std::span<float> out, std::int64_t offsetFrames) const;
    // UI thread: writes values from frame `offsetFrames` on, as far as the clip reaches; false when the
    // offset lies outside the clip. Players of the old values keep hearing them.
    bool SetData(std::span<const float> values, std::int64_t offsetFrames);

    // Any thread holding the clip: the current values, shared and never changed afterwards.
    const ClipSamples& Samples() const { return _samples; }
    // The current values as 16-bit whole numbers, for a clip of a 16-bit file as read (null for any
    // other clip, and once its values are edited): hits of such clips are summed exactly as integers.
    // They live as long as the Samples() they mirror, so whoever holds those may read them.
    const std::int16_t* Wholes() const { return _wholes; }

private:
    AudioClip(std::string name, std::shared_ptr<ClipValues> values, int channels, int frequency,
              const std::int16_t* wholes = nullptr);

    std::string _name;
    std::int64_t _frames;
    int _channels;
    int _frequency;
    ClipSamples _samples;
    std::shared_ptr<ClipValues> _writable; // same buffer as _samples
    const std::int16_t* _wholes;           // kept alive with _samples, or null
};
} // namespace wf
