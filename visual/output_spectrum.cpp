/*
 * Turns the newest samples of one channel into magnitudes through a windowed FFT. Each request
 * picks a cached transform by size and window, lays the samples at the end of its buffer, and
 * windows and transforms them in place. The buffer is reused between calls, so one object must not
 * serve two threads at once.
 */
#include "visual/output_spectrum.h"

#include "platform/juce_pch.h"

#include <algorithm>
#include <vector>

namespace wf
{
namespace
{
juce::dsp::WindowingFunction<float>::WindowingMethod MethodOf(SpectrumWindow window)
{
    using Method = juce::dsp::WindowingFunction<float>;
    switch (window)
    {
    case SpectrumWindow::Rectangular:
        return Method::rectangular;
    case SpectrumWindow::Triangle:
        return Method::triangular;
    case SpectrumWindow::Hamming:
        return Method::hamming;
    case SpectrumWindow::Hanning:
        return Method::hann;
    case SpectrumWindow::Blackman:
        return Method::blackman;
    case SpectrumWindow::BlackmanHarris:
        return Method::blackmanHarris;
    }
    // Reached only by a value outside the enumeration, which then gets no shaping.
    return Method::rectangular;
}
} // namespace

struct OutputSpectrum::Transform
{
    // The false leaves the window table unnormalised, so the window's mean lowers the magnitudes.
    // The buffer is twice the FFT length because JUCE's frequency-only transform needs that room
    // to work in place.
    Transform(int order, SpectrumWindow window)
        : fft(order), length(1 << order),
          windowing(static_cast<std::size_t>(length), MethodOf(window), false),
          data(static_cast<std::size_t>(2 * length))
    {
    }
    juce::dsp::FFT fft;
    // Must stay declared before the window and the buffer: members are initialised in this order
    // and both take their size from it.
    int length;
    juce::dsp::WindowingFunction<float> windowing;
    std::vector<float> data;
};

OutputSpectrum::OutputSpectrum() = default;
OutputSpectrum::~OutputSpectrum() = default;

OutputSpectrum::Transform& OutputSpectrum::TransformFor(int order, SpectrumWindow window)
{
    // A first request creates an empty slot here, and the transform is built just once for each
    // pair of order and window.
    auto& slot = _transforms[{order, window}];
    if (slot == nullptr) slot = std::make_unique<Transform>(order, window);
    return *slot;
}

void OutputSpectrum::GetSpectrumData(std::span<const float> samples, std::span<float> out,
                                     SpectrumWindow window)
{
    const auto bins = static_cast<int>(out.size());
    if (bins < kMinValues || bins > kMaxValues || !juce::isPowerOfTwo(bins))
    {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    // The FFT has twice as many points as there are bins: 1024 bins give 10 + 1 = order 11, so
    // 2048 points.
    Transform& t = TransformFor(juce::roundToInt(std::log2(bins)) + 1, window);
    // Clears what the previous transform left, including the second half, which the samples do not
    // overwrite.
    std::fill(t.data.begin(), t.data.end(), 0.0f);
    const auto n = std::min<std::size_t>(samples.size(), static_cast<std::size_t>(t.length));
    // The newest values end the frame; a short history leaves silence before them.
    std::copy(samples.end() - static_cast<std::ptrdiff_t>(n), samples.end(),
              t.data.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(t.length) - n));
    t.windowing.multiplyWithWindowingTable(t.data.data(), static_cast<std::size_t>(t.length));
    t.fft.performFrequencyOnlyForwardTransform(t.data.data(), true);
    const float scale = 1.0f / static_cast<float>(t.length);
    for (int k = 0; k < bins; ++k)
    {
        const float magnitude = t.data[static_cast<std::size_t>(k)] * scale;
        out[static_cast<std::size_t>(k)] = std::isfinite(magnitude) ? magnitude : 0.0f;
    }
}
} // namespace wf
