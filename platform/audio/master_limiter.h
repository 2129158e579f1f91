// A safety limiter on the final mix: eighteen voices of full-scale drums and basses can sum past
// full scale, and a clipped recording or a crackling speaker is worse than a brief dip in level.
// It looks about 1.5 ms ahead: the mix comes out LatencyFrames() late, so the gain can glide down
// before a loud hit arrives and meet it at just the level it needs, shaping the hit instead of
// flattening its tops; afterwards the gain recovers smoothly (about 80 ms). No value ever passes the
// ceiling, and a mix that never needs limiting comes out bit-exact, only later. Stereo-linked (one
// gain for every channel), so the image does not shift.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace wf
{
class MasterLimiter
{
  public:
    static constexpr float kCeiling = 0.944f; // -0.5 dBFS
    static constexpr int kMaxChannels = 8;

    // UI thread: ready for 48 kHz.
    MasterLimiter();
    // UI thread, before the block stream starts or when the rate changes: sizes the look-ahead for the
    // rate (the only place that allocates) and starts again from silence at unity gain.
    void Prepare(double sampleRate);
    // Audio thread: limits `frames` interleaved frames in place (any number of frames, 1 to 8
    // channels); out comes the mix of LatencyFrames() earlier, silence at first. A NaN or infinite
    // value comes out as silence and never reaches the gain. A change of channel count starts again
    // from silence; more than 8 channels are only clamped to the ceiling. No allocation, no locks.
    void Process(float* data, int frames, int channels) noexcept;
    // Audio thread or a stopped stream: empties the look-ahead and goes back to unity gain.
    void Reset() noexcept;
    // Any thread but during Prepare: how many frames later the mix comes out (about 1.5 ms at the rate).
    int LatencyFrames() const noexcept { return _latency; }
    // The gain applied to the last frame that came out (1 when not limiting).
    float Gain() const noexcept { return _lastGain; }

  private:
    static constexpr int kPointFrames = 8;    // frames per gain point; the gain glides straight between
    static constexpr int kChunkFrames = 256;  // the most frames handled in one pass
    static constexpr int kMaxLookPoints = 80; // look-ahead at the highest rate, in points
    static constexpr int kPointCapacity = 64; // gain points kept: a chunk's and then some
    static constexpr std::uint32_t kHoldCapacity = 128; // a power of two above kMaxLookPoints

    void ProcessChunk(float* data, int frames) noexcept;
    void AddPeaks(const float* peaks, int count) noexcept;
    void Emit(float* out, int frames) noexcept;
    float* Frame(std::int64_t frame) noexcept;
    double Point(std::int64_t index) const noexcept { return _points[index & (kPointCapacity - 1)]; }

    int _latency = 0;         // frames: _lookPoints gain points less one frame
    int _lookPoints = 3;      // the hold spans this many points' peaks, the glide one fewer
    double _decay = 0.0;      // per point, the share of the gain reduction that remains while recovering
    double _glideShare = 0.5; // 1 / (_lookPoints - 1)
    int _channels = 2;

    // The mix still to come out, as absolute frame numbers since the last Reset: frames
    // [_bufferStart, _written) are held, [_emitted, _written) not yet out, [_peaked * kPointFrames,
    // _written) not yet measured.
    std::vector<float> _delay;
    std::int64_t _bufferStart = 0, _written = 0, _emitted = 0, _peaked = 0;
    float _unmeasured = 0.0f; // at least the largest magnitude of the frames not yet measured

    // Reductions are 1 less the gain. What the recent points need (1 less the ceiling over their peak,
    // at least 0), by point number modulo kHoldCapacity; a point's hold is the largest need of the last
    // _lookPoints up to it. The last point that needed anything.
    std::array<double, kHoldCapacity> _needs{};
    std::int64_t _lastNeed = 0;
    // The held and released reduction of the last _lookPoints - 1 points, their sum and how many are
    // above 0; the last of them.
    std::array<double, kMaxLookPoints> _reductions{};
    int _reductionAt = 0, _reductionsAbove = 0;
    double _reductionSum = 0.0, _release = 0.0;

    std::array<double, kPointCapacity> _points{};           // the gain at each point's first frame
    std::int64_t _lastBelow = -1;                           // the last point whose gain is below 1
    std::array<float, kPointFrames * kMaxChannels> _ramp{}; // per value of a point, its frame's share
    float _lastGain = 1.0f;
};
} // namespace wf
