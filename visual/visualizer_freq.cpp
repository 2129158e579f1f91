/*
 * Reduces a block of mix values to band levels and shows their held peaks as bar heights.
 * LateUpdate fetches the block, then ComputeBands must run before HoldPeaks, which compares the
 * new bands with the peaks kept from earlier frames. The peaks and their fall steps last between
 * frames, while the bands are computed afresh.
 */
#include "visual/visualizer_freq.h"

#include "platform/screen/screen_object.h"

#include <algorithm>
#include <cmath>

namespace wf
{
void VisualizerFreq::ComputeBands(std::span<const float> levels, float sensitivity,
                                  std::span<float, kSlots> freqBand)
{
    const auto m = static_cast<int>(levels.size() / kMinLevels);
    if (m == 0)
    {
        // Too few values to give every band one: the bands rest instead of dividing 0 by 0.
        std::fill_n(freqBand.begin(), kBands, 0.0f);
        return;
    }
    // Runs on across all bands, so each divides by the count of values read up to its end; that is
    // at least m, never 0.
    std::size_t c = 0;
    const auto run = [&](int n)
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k, ++c)
        {
            const float level = levels[c];
            sum += std::isfinite(level)
                       ? static_cast<double>(level) * 32767.0 * static_cast<double>(c + 1) / 10000.0
                       : 0.0;
        }
        return static_cast<float>(sum / static_cast<double>(c)) * sensitivity;
    };
    for (int i = 0; i < kBands / 2; ++i)
    {
        // Run lengths double with each pair, and the last pair takes m more. For m = 1 they are 1,
        // 2, 4 up to 64, then 129, and two of each make exactly 512, so the reads stay inside the
        // block.
        const int n = (1 << i) * m + (i == kBands / 2 - 1 ? m : 0);
        freqBand[static_cast<std::size_t>(2 * i)] = run(n);
        freqBand[static_cast<std::size_t>(2 * i + 1)] = run(n);
    }
}

void VisualizerFreq::HoldPeaks(std::span<const float, kSlots> freqBand, std::span<float, kSlots> bandBuffer,
                               std::span<float, kSlots> bufferDecrease)
{
    for (std::size_t k = 0; k < kSlots; ++k)
    {
        if (freqBand[k] > bandBuffer[k])
        {
            bandBuffer[k] = freqBand[k];
            bufferDecrease[k] = 0.1f;
        }
        // The step grows by a fifth each frame: a peak of 1.0 over a silent band goes to 0.9,
        // 0.78, 0.636. It may drop below the band, and the next call then lifts it back.
        if (freqBand[k] < bandBuffer[k])
        {
            bandBuffer[k] -= bufferDecrease[k];
            bufferDecrease[k] *= 1.2f;
        }
    }
}

void VisualizerFreq::LateUpdate()
{
    // Offers the source full room, then cuts the list to what was copied, so old values never
    // reach the bands.
    audioLevels.resize(kMaxLevels);
    const int got = mixBlock ? std::clamp(mixBlock(audioLevels), 0, kMaxLevels) : 0;
    audioLevels.resize(static_cast<std::size_t>(got));
    ComputeBands(audioLevels, sensitivity, freqBand);
    HoldPeaks(freqBand, bandBuffer, bufferDecrease);
    for (std::size_t k = 0; k < rects.size(); ++k)
    {
        const float peak = k < kSlots ? bandBuffer[k] : 0.0f;
        // The inner maximum keeps the upper limit from falling below 1, which std::clamp does not
        // allow.
        if (rects[k] != nullptr)
            rects[k]->SetLocalScale(1.0f, std::clamp(peak, 1.0f, std::max(1.0f, maxHeight)));
    }
}
} // namespace wf
