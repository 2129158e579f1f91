// The output spectrum: magnitude values of one channel of the recent mix, from JUCE's FFT under one
// of JUCE's window functions (message thread; the FFTs and windows are made on first use of a size).
#pragma once

#include <map>
#include <memory>
#include <span>
#include <utility>

namespace wf
{
enum class SpectrumWindow
{
    Rectangular,
    Triangle,
    Hamming,
    Hanning,
    Blackman,
    BlackmanHarris
};

class OutputSpectrum
{
  public:
    static constexpr int kMinValues = 64;
    static constexpr int kMaxValues = 4096;

    OutputSpectrum();
    ~OutputSpectrum();
    OutputSpectrum(const OutputSpectrum&) = delete;
    OutputSpectrum& operator=(const OutputSpectrum&) = delete;

    // Fills out with out.size() magnitudes (a power of two, kMinValues..kMaxValues) spanning 0 Hz to
    // half the sample rate, from an FFT of 2 × out.size() points over the last values of `samples`
    // (oldest first; missing ones count as silence). Value k is |X(k)| ÷ the FFT length, so a full-scale
    // sine on bin k reads about 0.5 times the window's mean. Any other size of out gives zeros.
    void GetSpectrumData(std::span<const float> samples, std::span<float> out, SpectrumWindow window);

  private:
    struct Transform;
    Transform& TransformFor(int order, SpectrumWindow window);
    std::map<std::pair<int, SpectrumWindow>, std::unique_ptr<Transform>> _transforms;
};
} // namespace wf
