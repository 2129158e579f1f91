/*
 * Reduces a clip to averaged magnitudes and paints them as bars mirrored about a middle line.
 * ComputeWaveform settles how many values make a point, and DrawWaveform takes its width from the
 * points and its bar scale from the channel count they carry along.
 */
#include "recording/waveform_picture.h"

#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

namespace wf
{
WaveformPoints ComputeWaveform(const AudioClip& clip)
{
    WaveformPoints out;
    out.channels = clip.Channels();
    const auto& values = *clip.Samples();
    const auto total = static_cast<std::int64_t>(values.size());
    std::int64_t resolution = std::max(1, clip.Frequency() / 60);
    std::int64_t count = total / resolution;
    // Ten minutes of mono at 48000 Hz hold 28800000 values; 800 per point would make 36000 points,
    // so 10000 points of 2880 values are used instead.
    if (count >= Waveform::kMaxPoints)
    {
        count = Waveform::kMaxPoints;
        resolution = total / Waveform::kMaxPoints;
    }
    out.resolution = static_cast<int>(resolution);
    out.points.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
    {
        double sum = 0.0;
        for (std::int64_t j = 0; j < resolution; ++j)
            sum += std::abs(values[static_cast<std::size_t>(i * resolution + j)]);
        out.points[static_cast<std::size_t>(i)] = static_cast<float>(sum / static_cast<double>(resolution));
    }
    return out;
}

RgbaImage DrawWaveform(const WaveformPoints& waveform)
{
    const int width = std::max<int>(1, static_cast<int>(waveform.points.size()));
    RgbaImage image(width, Waveform::kHeight, Waveform::kBackground);
    const float scale = waveform.channels == 1 ? 250.0f : 100.0f;
    const int middle = Waveform::kHeight / 2;
    for (int x = 0; x < static_cast<int>(waveform.points.size()); ++x)
    {
        const float value = waveform.points[static_cast<std::size_t>(x)];
        // The finite test and the cap come before the cast, which is undefined for NaN or a float
        // too large for int. A mono mean of 0.2 gives h = 50, so the loop paints 49 pixels on
        // either side of the middle.
        const int h = std::isfinite(value) ? static_cast<int>(std::min(value * scale, 1000.0f)) : 0;
        image.SetPixel(x, middle, Waveform::kLine);
        for (int y = 1; y < std::min(h, middle + 1); ++y)
        {
            image.SetPixel(x, middle - y, Waveform::kLine);
            image.SetPixel(x, middle + y, Waveform::kLine);
        }
    }
    return image;
}
} // namespace wf
