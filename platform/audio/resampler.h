// Converts interleaved audio to another rate (Lagrange interpolation, latency compensated, so an
// onset keeps its time) and another channel count. UI thread or a loader thread, never audio.
#pragma once

#include "platform/audio/audio_clip.h"

namespace wf
{
// Values at `toRate` with the same channels; the input itself when the rates are equal.
ClipValues Resample(const ClipValues& values, int channels, double fromRate, double toRate);
// Mono to stereo copies the channel; stereo to mono averages; other counts repeat the last channel.
ClipValues ConvertChannels(const ClipValues& values, int fromChannels, int toChannels);
} // namespace wf
