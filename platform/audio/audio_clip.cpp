/*
 * Builds clips from silence or given values after checking their format, and copies values in and
 * out by frame offset. `_samples` and `_writable` share one buffer: players hold the first,
 * SetData writes through the second and replaces both when someone outside still holds the buffer.
 * A clip's whole numbers sit in the same allocation as its values and are dropped at the first
 * edit.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>

namespace wf
{
namespace
{
// A clip's values and their whole numbers in one allocation, so holding the values holds both.
struct ValuesAndWholes
{
    ClipValues values;
    ClipWholes wholes;
};
} // namespace

// Members are initialised in declaration order, so `_frames` and `_samples` read `values` before
// `_writable` moves it away. `channels` must not be 0 here; the factories check that first.
AudioClip::AudioClip(std::string name, std::shared_ptr<ClipValues> values, int channels, int frequency,
                     const std::int16_t* wholes)
    : _name(std::move(name)), _frames(static_cast<std::int64_t>(values->size()) / channels),
      _channels(channels), _frequency(frequency), _samples(values), _writable(std::move(values)),
      _wholes(wholes)
{
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::int64_t frames, int channels, int frequency)
{
    if (frames < 0 || channels < 1 || frequency <= 0)
        return nullptr;
    auto values = std::make_shared<ClipValues>(static_cast<std::size_t>(frames * channels), 0.0f);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(values), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::FromValues(std::string name, ClipValues values, int channels,
                                                 int frequency, ClipWholes wholes)
{
    if (channels < 1 || frequency <= 0 || values.size() % static_cast<std::size_t>(channels) != 0)
        return nullptr;
    if (wholes.size() != values.size() || wholes.empty())
    {
        auto shared = std::make_shared<ClipValues>(std::move(values));
        return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(shared), channels, frequency));
    }
    auto both = std::make_shared<ValuesAndWholes>(ValuesAndWholes{std::move(values), std::move(wholes)});
    const std::int16_t* whole = both->wholes.data();
    // This pointer leads to the values but owns the whole `both` object, so `whole` stays valid
    // for as long as anyone holds the values.
    std::shared_ptr<ClipValues> shared(both, &both->values);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(shared), channels, frequency, whole));
}

std::shared_ptr<AudioClip> AudioClip::FromValues(std::string name, std::span<const float> values,
                                                 int channels, int frequency)
{
    return FromValues(std::move(name), ClipValues(values.begin(), values.end()), channels, frequency);
}

bool AudioClip::GetData(std::span<float> out, std::int64_t offsetFrames) const
{
    if (offsetFrames < 0 || offsetFrames > _frames)
        return false;
    const auto& values = *_samples;
    const auto start = static_cast<std::size_t>(offsetFrames * _channels);
    // The offset check keeps `start` within the buffer, so the unsigned subtraction cannot wrap.
    // With 100 stereo frames, offset 98 and room for 10 values, `start` is 196 and 4 are copied;
    // the rest of `out` stays as it was.
    const auto count = std::min(out.size(), values.size() - start);
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    return true;
}

bool AudioClip::SetData(std::span<const float> values, std::int64_t offsetFrames)
{
    if (offsetFrames < 0 || offsetFrames > _frames)
        return false;
    // The whole numbers no longer match what is written.
    _wholes = nullptr;
    // A player may hold the current buffer: write into a private copy and publish that.
    if (_writable.use_count() > 2)
    {
        // The clip's own two pointers account for two references, so a third is someone outside.
        // Both move to the copy, which brings the count back to two.
        _writable = std::make_shared<ClipValues>(*_writable);
        _samples = _writable;
    }
    auto& target = *_writable;
    const auto start = static_cast<std::size_t>(offsetFrames * _channels);
    const auto count = std::min(values.size(), target.size() - start);
    std::copy_n(values.begin(), count, target.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}
} // namespace wf
