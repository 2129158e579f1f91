/*
 * Cuts clips by turning value indexes into frame numbers and copying the frames between them into
 * a new clip. The trims and the crop divide by the channel count and share one helper that does
 * the clamping and copying. Silence removal finds the outermost sounding value and passes its
 * index to a trim. A null clip gives null.
 */
#include "recording/clip_tools.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wf
{
namespace
{
// The frames [first, last) of the clip as a new clip of the same name and format.
ClipPtr Frames(const AudioClip& clip, std::int64_t first, std::int64_t last)
{
    // first is settled before last because it is the lower bound for last. With stereo markers 10
    // and 4 the frames are 5 and 2, last is raised to 5 and the result is empty.
    first = std::clamp<std::int64_t>(first, 0, clip.Frames());
    last = std::clamp<std::int64_t>(last, first, clip.Frames());
    const auto& all = *clip.Samples();
    const auto channels = static_cast<std::size_t>(clip.Channels());
    ClipValues values(all.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * channels),
                      all.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(last) * channels));
    return AudioClip::FromValues(clip.Name(), std::move(values), clip.Channels(), clip.Frequency());
}

bool Sounds(float value, float threshold)
{
    return std::abs(value) > threshold;
}
} // namespace

ClipPtr TrimEndOfAudioClip(const ClipPtr& clip, std::int64_t end)
{
    if (!clip) return nullptr;
    return Frames(*clip, 0, std::max<std::int64_t>(end, 0) / clip->Channels());
}

ClipPtr TrimFrontOfAudioClip(const ClipPtr& clip, std::int64_t front)
{
    if (!clip) return nullptr;
    return Frames(*clip, std::max<std::int64_t>(front, 0) / clip->Channels(), clip->Frames());
}

ClipPtr CropClip(const ClipPtr& clip, std::int64_t front, std::int64_t end)
{
    if (!clip) return nullptr;
    const int c = clip->Channels();
    return Frames(*clip, std::max<std::int64_t>(front, 0) / c, std::max<std::int64_t>(end, 0) / c);
}

ClipPtr RemoveSilenceFromFrontOfAudioClip(const ClipPtr& clip, float threshold)
{
    if (!clip) return nullptr;
    const auto& values = *clip->Samples();
    const auto first =
        std::find_if(values.begin(), values.end(), [&](float v) { return Sounds(v, threshold); });
    // A clip with no sounding value comes back as the same object, not a copy.
    if (first == values.end()) return clip;
    return TrimFrontOfAudioClip(clip, first - values.begin());
}

ClipPtr RemoveSilenceFromEndOfAudioClip(const ClipPtr& clip, float threshold)
{
    if (!clip) return nullptr;
    const auto& values = *clip->Samples();
    const auto last =
        std::find_if(values.rbegin(), values.rend(), [&](float v) { return Sounds(v, threshold); });
    if (last == values.rend()) return clip;
    const std::int64_t index = values.rend() - last - 1;
    const int c = clip->Channels();
    // The index is rounded up past its frame because the trim rounds down. In stereo, a last sound
    // at index 4 gives end 6; passing 5 would drop that frame.
    return TrimEndOfAudioClip(clip, (index / c + 1) * c);
}
} // namespace wf
