#include "platform/audio/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace wf
{
void MasterLimiter::Prepare(double sampleRate)
{
    // Recover with a time constant of about 80 ms: fast enough not to pump on a beat, slow enough
    // that the gain does not follow single waveform cycles (which would distort basses).
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    _release = 1.0 - std::exp(-1.0 / (0.08 * rate));
    _gain = 1.0;
}

void MasterLimiter::Process(float* data, int frames, int channels) noexcept
{
    if (_release <= 0.0)
        Prepare(48000.0);
    for (int f = 0; f < frames; ++f)
    {
        float* frame = data + static_cast<long>(f) * channels;
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));

        // Recover first, then clamp to what this frame allows: the ceiling is never passed.
        double gain = _gain + (1.0 - _gain) * _release;
        if (gain > 0.99999)
            gain = 1.0; // fully recovered: quiet passages stay bit-exact
        if (peak * gain > kCeiling)
            gain = kCeiling / peak;
        _gain = gain;
        if (gain < 1.0)
        {
            const float g = static_cast<float>(gain);
            for (int c = 0; c < channels; ++c)
                frame[c] *= g;
        }
    }
}
} // namespace wf
