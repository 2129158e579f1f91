// A safety limiter on the final mix: eighteen voices of full-scale drums and basses can sum past
// full scale, and a clipped recording or a crackling speaker is worse than a brief dip in level.
// Below the ceiling it leaves every value untouched; above it the gain drops at once (so no value
// ever passes the ceiling) and recovers smoothly. Stereo-linked, so the image does not shift.
#pragma once

namespace wf
{
class MasterLimiter
{
public:
    static constexpr float kCeiling = 0.944f; // -0.5 dBFS

    // UI thread, before the block stream starts or when the rate changes.
    void Prepare(double sampleRate);
    // Audio thread: limits `frames` interleaved frames in place. No allocation, no locks.
    void Process(float* data, int frames, int channels) noexcept;
    // Audio thread or a stopped stream: back to unity gain.
    void Reset() noexcept { _gain = 1.0; }
    // The gain applied to the last frame (1 when not limiting).
    float Gain() const noexcept { return static_cast<float>(_gain); }

private:
    // Double, because the recovery step near unity is smaller than a float's resolution there.
    double _gain = 1.0;
    double _release = 0.0; // per-frame share of the way back to unity gain
};
} // namespace wf
