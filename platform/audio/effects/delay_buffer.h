// The delay line of the echo, the chorus and the reverb: a ring of past frames, each `width` values
// wide (one per channel, or one per line of the reverb), sized once on the UI thread. Reading and
// writing are inline and never allocate, so they serve the audio thread sample by sample or a run of
// frames at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace wf
{
// Lagrange weights of a cubic read at fraction f (0 ≤ f < 1) past frame `whole`, for the frames at
// whole − 1, whole, whole + 1 and whole + 2; for floats and for vectors of them.
template <typename T> void CubicWeights(T f, T& before, T& here, T& next, T& after) noexcept
{
    const T fm1 = f - 1.0f;
    const T fm2 = f - 2.0f;
    const T fp1 = f + 1.0f;
    before = f * fm1 * fm2 * (-1.0f / 6.0f);
    here = fp1 * fm1 * fm2 * 0.5f;
    next = fp1 * f * fm2 * -0.5f;
    after = fp1 * f * fm1 * (1.0f / 6.0f);
}

class DelayBuffer
{
  public:
    // UI thread: room for at least `frames` past frames of `width` values (the ring is a power of two
    // frames long), all silent.
    void Allocate(int frames, int width)
    {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(std::max(frames, 1)) + 1)
            size *= 2;
        _mask = size - 1;
        _width = static_cast<std::size_t>(std::max(width, 1));
        _values.assign(size * _width, 0.0f);
        _write = 0;
    }
    // Audio thread: forgets everything written (no allocation).
    void Clear() noexcept
    {
        std::fill(_values.begin(), _values.end(), 0.0f);
        _write = 0;
    }
    // The longest delay in frames that can be read.
    int Capacity() const noexcept { return static_cast<int>(_mask); }

    // Audio thread: the frame being written now (`width` values); Advance moves on to the next one.
    float* Current() noexcept { return _values.data() + _write * _width; }
    void Advance() noexcept { _write = (_write + 1) & _mask; }
    // Audio thread: the frame written `delay` frames before the current one (1 ≤ delay ≤ Capacity()).
    const float* Past(int delay) const noexcept { return _values.data() + Index(delay) * _width; }
    // Audio thread: value `lane` at a fractional delay (1 ≤ delay < Capacity()), linearly interpolated.
    float PastAt(float delay, std::size_t lane) const noexcept
    {
        const int whole = static_cast<int>(delay);
        const float frac = delay - static_cast<float>(whole);
        const std::size_t at = Index(whole);
        const float a = _values[at * _width + lane];
        const float b = _values[((at - 1) & _mask) * _width + lane];
        return a + (b - a) * frac;
    }
    // Audio thread: the same through a cubic through the four nearest frames (2 ≤ delay < Capacity() − 1),
    // which keeps far more of the high end when the delay sways inside a feedback loop.
    float PastCubic(float delay, std::size_t lane) const noexcept
    {
        const int whole = static_cast<int>(delay);
        float taps[4];
        Around(whole, lane, taps);
        float w[4];
        CubicWeights(delay - static_cast<float>(whole), w[0], w[1], w[2], w[3]);
        return w[0] * taps[0] + w[1] * taps[1] + w[2] * taps[2] + w[3] * taps[3];
    }
    // Audio thread: value `lane` of the frames at delays whole − 1, whole, whole + 1 and whole + 2.
    void Around(int whole, std::size_t lane, float taps[4]) const noexcept
    {
        const std::size_t at = Index(whole);
        taps[0] = _values[((at + 1) & _mask) * _width + lane];
        taps[1] = _values[at * _width + lane];
        taps[2] = _values[((at - 1) & _mask) * _width + lane];
        taps[3] = _values[((at - 2) & _mask) * _width + lane];
    }

    // Audio thread: calls read(values, first, count) for the up to two stretches of the ring that hold
    // the `count` frames from the one written `delay` frames before the current frame on (`first` is
    // where the stretch starts among them; count ≤ delay, so all were written).
    template <typename Read> void ReadPast(int delay, int count, Read&& read) const noexcept
    {
        const std::size_t from = Index(delay);
        const auto n = static_cast<std::size_t>(count);
        const std::size_t first = std::min(n, _mask + 1 - from);
        read(_values.data() + from * _width, 0, static_cast<int>(first));
        if (first < n)
            read(_values.data(), static_cast<int>(first), static_cast<int>(n - first));
    }
    // Audio thread: calls write(values, first, count) for the up to two stretches of the ring that the
    // next `count` frames go into, then moves on past them.
    template <typename Write> void WriteNext(int count, Write&& write) noexcept
    {
        const auto n = static_cast<std::size_t>(count);
        const std::size_t first = std::min(n, _mask + 1 - _write);
        write(_values.data() + _write * _width, 0, static_cast<int>(first));
        if (first < n)
            write(_values.data(), static_cast<int>(first), static_cast<int>(n - first));
        _write = (_write + n) & _mask;
    }

    // Audio thread, for a run over several rings of one size that move on together: the values, one
    // less than the ring's length, and where the current frame is.
    const float* Values() const noexcept { return _values.data(); }
    std::size_t Mask() const noexcept { return _mask; }
    std::size_t WriteIndex() const noexcept { return _write; }

  private:
    std::size_t Index(int delay) const noexcept { return (_write - static_cast<std::size_t>(delay)) & _mask; }

    std::vector<float> _values;
    std::size_t _mask = 0;
    std::size_t _width = 1;
    std::size_t _write = 0;
};
} // namespace wf
