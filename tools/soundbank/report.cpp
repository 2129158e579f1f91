// The bank report: measures written files, so it shows what the app will actually play.
#include "tools/soundbank/report.h"

#include "tools/soundbank/wav_file.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <stdexcept>

namespace wf::bank
{
namespace
{
// In-place radix-2 transform. The length must be a power of two, because both the index reversal
// and the doubling passes rely on halving it evenly. The result is left unscaled.
void Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // j counts in bit-reversed order by carrying from the top bit down. With n = 8, i = 1, 2, 3
    // gives j = 4, 2, 6. Swapping only when i < j stops a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -kTwoPi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step)
            {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// The strongest spectral peak (Hann window over the first 1.4 s), refined between bins.
double DominantHz(const Sound& sound)
{
    constexpr std::size_t kSize = 1 << 16;
    std::vector<std::complex<double>> bins(kSize);
    const std::size_t used = std::min(kSize, sound.Frames());
    for (std::size_t i = 0; i < used; ++i)
    {
        // The window spans the samples in use, not the whole buffer, so a short sound also tapers
        // at both ends before the zero padding.
        const double w = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(used));
        bins[i] = w * 0.5 * (sound.left[i] + sound.right[i]);
    }
    Fft(bins);
    // Bin 0 is skipped so a constant offset can't win, and the search stops early enough that both
    // neighbours of the peak exist.
    std::size_t best = 1;
    for (std::size_t k = 2; k < kSize / 2 - 1; ++k)
        if (std::abs(bins[k]) > std::abs(bins[best]))
            best = k;
    const double a = std::log(std::abs(bins[best - 1]) + 1e-12), b = std::log(std::abs(bins[best]) + 1e-12),
                 c = std::log(std::abs(bins[best + 1]) + 1e-12);
    // Vertex of a parabola through three log magnitudes. For a = 1, b = 3, c = 2 the shift is
    // about +0.17 bins, towards the louder neighbour.
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (static_cast<double>(best) + shift) * kRate / static_cast<double>(kSize);
}

double Db(double v)
{
    // The floor turns silence into -180 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(v, 1e-9));
}
} // namespace

bool PrintReport(const std::filesystem::path& bank, const std::vector<std::string>& sounds)
{
    bool ok = true;
    std::printf("| sound | peak dBFS | RMS dBFS | length s | dominant Hz |\n|---|---|---|---|---|\n");
    for (const auto& name : sounds)
    {
        // Catching inside the loop lets the remaining sounds still be reported.
        try
        {
            const auto sound = ReadWav(bank / (name + ".wav"));
            double sum = 0.0;
            for (std::size_t i = 0; i < sound.Frames(); ++i)
                sum += sound.left[i] * sound.left[i] + sound.right[i] * sound.right[i];
            // The sum holds both channels, hence two samples per frame. The minimum of 1 covers an
            // empty file.
            const double rms = std::sqrt(sum / std::max<double>(1.0, 2.0 * static_cast<double>(sound.Frames())));
            std::printf("| %s | %.2f | %.1f | %.3f | %.1f |\n", name.c_str(), Db(sound.Peak()), Db(rms),
                        static_cast<double>(sound.Frames()) / kRate, DominantHz(sound));
        }
        catch (const std::exception& e)
        {
            std::printf("| %s | unreadable: %s | | | |\n", name.c_str(), e.what());
            ok = false;
        }
    }
    return ok;
}
} // namespace wf::bank
