// Cutting recordings: trims, crops and silence removal on clips. Indexes count interleaved values
// from the start of the clip, as the record panel's crop markers do; every cut falls on a frame
// boundary, so the channels of a stereo recording never swap. UI thread (new clips are made).
#pragma once

#include "platform/audio/audio_clip.h"

#include <cstdint>
#include <memory>

namespace wf
{
using ClipPtr = std::shared_ptr<const AudioClip>;

// The frames before value index `end` (rounded down to a whole frame), with the clip's name,
// channels and frequency.
ClipPtr TrimEndOfAudioClip(const ClipPtr& clip, std::int64_t end);
// The frames from value index `front` (rounded down to a whole frame) to the end.
ClipPtr TrimFrontOfAudioClip(const ClipPtr& clip, std::int64_t front);
// The frames between value indexes front and end (both rounded down to whole frames); empty when the
// markers cross.
ClipPtr CropClip(const ClipPtr& clip, std::int64_t front, std::int64_t end);
// Leading frames whose values all have a magnitude of at most `threshold` removed (negative values
// count as sound as much as positive ones); the clip itself when nothing sounds.
ClipPtr RemoveSilenceFromFrontOfAudioClip(const ClipPtr& clip, float threshold = 0.0f);
// Trailing frames of that kind removed; the last sounding frame stays.
ClipPtr RemoveSilenceFromEndOfAudioClip(const ClipPtr& clip, float threshold = 0.0f);
} // namespace wf
