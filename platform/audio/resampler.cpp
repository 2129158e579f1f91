/*
 * Rebuilds interleaved clip values for another sample rate or channel count. Resampling takes one
 * channel at a time out of the interleaved data, interpolates it and weaves it back, while channel
 * conversion works frame by frame. Both return new values and leave the input untouched.
 */
#include "platform/audio/resampler.h"

#include "platform/juce_pch.h"

#include <algorithm>
#include <cmath>

namespace wf
{
ClipValues Resample(const ClipValues& values, int channels, double fromRate, double toRate)
{
    // Input that can't be converted comes back unchanged, which also keeps the divisions below
    // away from zero.
    if (channels < 1 || fromRate <= 0.0 || toRate <= 0.0 || fromRate == toRate || values.empty())
        return values;
    const auto inFrames = static_cast<int>(values.size() / static_cast<std::size_t>(channels));
    const double ratio = fromRate / toRate; // input frames per output frame
    // Rounded up so a partial last frame is kept: 5 frames from 48000 to 24000 Hz have ratio 2 and
    // give 3.
    const int outFrames = std::max(1, static_cast<int>(std::ceil(inFrames / ratio)));
    // The interpolator answers late by its base latency (in input frames); produce that many extra
    // output frames and drop them from the front.
    const int skip = static_cast<int>(std::lround(juce::LagrangeInterpolator::getBaseLatency() / ratio));
    const int produce = outFrames + skip;

    std::vector<float> in(static_cast<std::size_t>(inFrames));
    std::vector<float> out(static_cast<std::size_t>(produce));
    ClipValues result(static_cast<std::size_t>(outFrames) * static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c)
    {
        for (int f = 0; f < inFrames; ++f)
            in[static_cast<std::size_t>(f)] = values[static_cast<std::size_t>(f * channels + c)];
        // The interpolator remembers recent samples, so each channel gets a fresh one; a shared
        // one would carry the end of one channel into the start of the next.
        juce::LagrangeInterpolator interpolator;
        // The extra output frames read past the input's end; with a wrap-around of 0 the
        // interpolator takes silence there.
        interpolator.process(ratio, in.data(), out.data(), produce, inFrames, 0);
        for (int f = 0; f < outFrames; ++f)
            result[static_cast<std::size_t>(f * channels + c)] = out[static_cast<std::size_t>(f + skip)];
    }
    return result;
}

ClipValues ConvertChannels(const ClipValues& values, int fromChannels, int toChannels)
{
    if (fromChannels == toChannels || fromChannels < 1 || toChannels < 1)
        return values;
    const std::size_t frames = values.size() / static_cast<std::size_t>(fromChannels);
    ClipValues result(frames * static_cast<std::size_t>(toChannels));
    for (std::size_t f = 0; f < frames; ++f)
    {
        const float* in = values.data() + f * static_cast<std::size_t>(fromChannels);
        float* out = result.data() + f * static_cast<std::size_t>(toChannels);
        if (toChannels == 1)
        {
            float sum = 0.0f;
            for (int c = 0; c < fromChannels; ++c)
                sum += in[c];
            out[0] = sum / static_cast<float>(fromChannels);
        }
        else
        {
            // From 2 channels to 4, the outputs take inputs 0, 1, 1, 1.
            for (int c = 0; c < toChannels; ++c)
                out[c] = in[std::min(c, fromChannels - 1)];
        }
    }
    return result;
}
} // namespace wf
