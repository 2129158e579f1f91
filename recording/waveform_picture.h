// The waveform picture of a recording, drawn by the record panel and saved as the recording's
// thumbnail: one column per point, 100 rows, green bars on grey. Any thread but the audio thread.
#pragma once

#include "platform/png_image.h"

#include <vector>

namespace wf
{
class AudioClip;

struct WaveformPoints
{
    std::vector<float> points; // mean magnitude of each run of `resolution` values
    int resolution = 0;        // interleaved values per point
    int channels = 0;
};

namespace Waveform
{
inline constexpr int kHeight = 100;
inline constexpr int kMaxPoints = 10000;
inline const Rgba kBackground{128, 128, 128, 255};
inline const Rgba kLine{0, 255, 0, 255};
} // namespace Waveform

// Points of a clip: frequency ÷ 60 values each (a sixtieth of a second of a mono clip), or an even
// share of the values when that would make more than kMaxPoints points.
WaveformPoints ComputeWaveform(const AudioClip& clip);
// The picture: as many columns as points (at least one), kHeight rows, each point a bar about the
// middle row, mono bars scaled by 250 and stereo ones by 100 (parts beyond the picture are cut).
RgbaImage DrawWaveform(const WaveformPoints& waveform);
} // namespace wf
