// The output spectrum under each window function: a tone peaks on its own bin at half the window's
// mean, and silence, short histories, broken values and wrong sizes give finite values.
#include "support/case_name.h"
#include "visual/output_spectrum.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
struct WindowCase
{
    const char* name;
    SpectrumWindow window;
    double mean; // the window's mean over its length
};

class SpectrumWindows : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(SpectrumWindows, AFullScaleToneOnABinReadsHalfTheWindowsMeanThere)
{
    const WindowCase c = GetParam();
    // 2048 samples hold exactly 100 periods of the tone, so it falls on bin 100 itself and not
    // between two bins, where its level would be shared among neighbours.
    constexpr int kBins = 1024, kBin = 100;
    std::vector<float> samples(2 * kBins);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(
            std::sin(2.0 * std::numbers::pi * kBin * static_cast<double>(i) / (2.0 * kBins)));
    std::vector<float> out(kBins);
    OutputSpectrum spectrum;
    spectrum.GetSpectrumData(samples, out, c.window);
    const auto peak = std::max_element(out.begin(), out.end());
    EXPECT_EQ(peak - out.begin(), kBin);
    // The tolerance scales with the window too: for Hamming the peak must lie within 0.0108 of
    // 0.27.
    EXPECT_NEAR(*peak, 0.5 * c.mean, 0.02 * c.mean);
    // Ten bins away is outside the main lobe of even the widest window here, Blackman Harris,
    // which reaches four bins to either side.
    EXPECT_LT(out[kBin + 10], 0.01f * *peak) << "far from the tone";
}

// For the windows built from cosines the mean is the constant term, as the cosines average out
// over the length: 0.42 for Blackman, so its peak is expected near 0.21.
INSTANTIATE_TEST_SUITE_P(Windows, SpectrumWindows,
                         ::testing::Values(WindowCase{"Rectangular", SpectrumWindow::Rectangular, 1.0},
                                           WindowCase{"Triangle", SpectrumWindow::Triangle, 0.5},
                                           WindowCase{"Hamming", SpectrumWindow::Hamming, 0.54},
                                           WindowCase{"Hanning", SpectrumWindow::Hanning, 0.5},
                                           WindowCase{"Blackman", SpectrumWindow::Blackman, 0.42},
                                           WindowCase{"Blackman Harris", SpectrumWindow::BlackmanHarris,
                                                      0.35875}),
                         [](const auto& info) { return test::CaseName(info.param.name); });

struct InputCase
{
    const char* name;
    std::vector<float> samples;
    int bins;
};

class SpectrumInputs : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(SpectrumInputs, GiveFiniteValuesAndSilenceGivesZeros)
{
    const InputCase& c = GetParam();
    // Starts at -1 so that a bin left unwritten fails the check for negative values below.
    std::vector<float> out(static_cast<std::size_t>(c.bins), -1.0f);
    OutputSpectrum spectrum;
    spectrum.GetSpectrumData(c.samples, out, SpectrumWindow::Hamming);
    // True for an empty history as well, so that case must also give exact zeros. NaN does not
    // equal 0, so the broken values are only held to finite, non-negative results.
    const bool silent = std::all_of(c.samples.begin(), c.samples.end(), [](float v) { return v == 0.0f; });
    for (std::size_t k = 0; k < out.size(); ++k)
    {
        ASSERT_TRUE(std::isfinite(out[k])) << "bin " << k;
        ASSERT_GE(out[k], 0.0f) << "bin " << k;
        if (silent)
        {
            ASSERT_EQ(out[k], 0.0f) << "bin " << k;
        }
    }
}

std::vector<float> Filled(std::size_t n, float value)
{
    // Round brackets give n copies of the value; braces would be read as a list of elements.
    return std::vector<float>(n, value);
}

// At two samples per bin, as in the tone test, 64 bins span 128 of the 10000 samples, while 8192
// bins would span 16384 and only 2048 are there.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SpectrumInputs,
    ::testing::Values(InputCase{"Silence", Filled(2048, 0.0f), 1024}, InputCase{"No history yet", {}, 1024},
                      InputCase{"Short history", Filled(100, 0.3f), 1024},
                      InputCase{"Longer history than needed", Filled(10000, 0.3f), 64},
                      InputCase{"Broken values", Filled(2048, std::numeric_limits<float>::quiet_NaN()), 1024},
                      InputCase{"Not a power of two", Filled(2048, 0.3f), 1000},
                      InputCase{"Too many values", Filled(2048, 0.3f), 8192}),
    [](const auto& info) { return test::CaseName(info.param.name); });
} // namespace
} // namespace wf
