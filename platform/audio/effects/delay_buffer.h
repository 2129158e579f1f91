// The delay line of the echo, the chorus and the reverb: a ring of past frames, each `width` values
// wide (one per channel, or one per line of the reverb), sized once on the UI thread. Reading and
// writing are inline and never allocate, so they serve the audio thread sample by sample or a run of
// frames at a time.
// A line costs nothing until it is used: its memory comes zeroed from the system, untouched, and the
// line keeps track of the stretch of frames that may hold sound since it was last cleared, so Clear
// zeroes only that stretch and a silent run writes only over frames that are not silent already.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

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

// Zeroed memory for a line, straight from the system for a large one (pages no one has touched cost
// nothing until they are written).
struct ZeroedValues
{
    // UI thread: `count` zeroed values; null when the system has no memory left.
    static float* Take(std::size_t count);
    // UI thread: gives back what Take gave (null is fine).
    static void Give(float* values, std::size_t count) noexcept;
};

class DelayBuffer
{
  public:
    DelayBuffer() = default;
    DelayBuffer(const DelayBuffer&) = delete;
    DelayBuffer& operator=(const DelayBuffer&) = delete;
    DelayBuffer(DelayBuffer&& other) noexcept { *this = std::move(other); }
    DelayBuffer& operator=(DelayBuffer&& other) noexcept
    {
        if (this != &other)
        {
            ZeroedValues::Give(_values, ValueCount(_mask + 1));
            _values = std::exchange(other._values, nullptr);
            _mask = std::exchange(other._mask, 0);
            _width = other._width;
            _position = other._position;
            _soundFrom = other._soundFrom;
            _soundUntil = other._soundUntil;
        }
        return *this;
    }
    ~DelayBuffer() { ZeroedValues::Give(_values, ValueCount(_mask + 1)); }

    // UI thread: room for at least `frames` past frames of `width` values (the ring is a power of two
    // frames long), all silent. The memory is not touched here.
    void Allocate(int frames, int width)
    {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(std::max(frames, 1)) + 1)
            size *= 2;
        ZeroedValues::Give(_values, ValueCount(_mask + 1));
        _width = static_cast<std::size_t>(std::max(width, 1));
        _mask = size - 1;
        _values = ZeroedValues::Take(size * _width);
        if (!_values)
        {
            // No memory: a one-frame line that reads silence rather than a crash.
            _mask = 0;
            _values = ZeroedValues::Take(_width);
        }
        _position = _soundFrom = _soundUntil = 0;
    }
    // Audio thread: forgets everything written (no allocation), zeroing only the frames that may hold
    // sound.
    void Clear() noexcept
    {
        const std::int64_t from = SoundFrom();
        if (from < _soundUntil)
            ForEachStretch(from, _soundUntil - from,
                           [this](std::size_t slot, std::size_t count)
                           { std::fill_n(_values + slot * _width, count * _width, 0.0f); });
        _position = _soundFrom = _soundUntil = 0;
    }
    // The longest delay in frames that can be read.
    int Capacity() const noexcept { return static_cast<int>(_mask); }
    // Audio thread: whether any of the line's frames may hold sound (written since the last clear and
    // not yet written over by silence).
    bool HoldsSound() const noexcept { return SoundFrom() < _soundUntil; }
    // Audio thread: whether the `count` frames from the one written `delay` frames before the current
    // frame on are known to be silent.
    bool Silent(int delay, int count) const noexcept
    {
        const std::int64_t from = _position - delay;
        return from >= _soundUntil || from + count <= SoundFrom();
    }

    // Audio thread: the frame being written now (`width` values); Advance moves on to the next one and
    // counts the frame as sound (a frame written here counts only once Advance has been called).
    float* Current() noexcept { return _values + Slot(_position) * _width; }
    void Advance() noexcept
    {
        NoteSound(1);
        ++_position;
    }
    // Audio thread: the frame written `delay` frames before the current one (1 ≤ delay ≤ Capacity()).
    const float* Past(int delay) const noexcept { return _values + Index(delay) * _width; }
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
        read(_values + from * _width, 0, static_cast<int>(first));
        if (first < n) read(_values, static_cast<int>(first), static_cast<int>(n - first));
    }
    // Audio thread: calls write(values, first, count) for the up to two stretches of the ring that the
    // next `count` frames go into, then moves on past them; they count as sound.
    template <typename Write> void WriteNext(int count, Write&& write) noexcept
    {
        WriteNext(count, 0.0f,
                  [&](float* values, int first, int n)
                  {
                      write(values, first, n);
                      return 1.0f;
                  });
    }
    // Audio thread: the same with a write that returns the loudest value it wrote: frames whose
    // loudest value stays below `floor` are far below hearing and are written as silence instead
    // (exact zeros need no more; anything else is zeroed).
    template <typename Write> void WriteNext(int count, float floor, Write&& write) noexcept
    {
        const auto n = static_cast<std::size_t>(count);
        const std::size_t at = Slot(_position);
        const std::size_t first = std::min(n, _mask + 1 - at);
        float loudest = write(_values + at * _width, 0, static_cast<int>(first));
        if (first < n)
            loudest = std::max(loudest, write(_values, static_cast<int>(first), static_cast<int>(n - first)));
        Written(count, loudest, floor);
    }
    // Audio thread: a run of `count` frames (count ≤ delay) each of which reads the frame written
    // `delay` frames before it and is written itself: calls run(past, next, first, n), which returns
    // the loudest value it wrote, for the up to three stretches in which neither the frames read nor
    // those written wrap around the ring, then moves on past the run. A run whose loudest value stays
    // below `floor` is far below hearing: it is written as silence instead, so a tail that fades away
    // ends in exact silence; any other counts as sound.
    template <typename Run> void ReadWriteNext(int delay, int count, float floor, Run&& run) noexcept
    {
        const std::size_t ring = _mask + 1;
        float loudest = 0.0f;
        for (int first = 0; first < count;)
        {
            const std::size_t from = Slot(_position + first - delay);
            const std::size_t to = Slot(_position + first);
            const auto n =
                static_cast<int>(std::min({static_cast<std::size_t>(count - first), ring - from, ring - to}));
            loudest = std::max(loudest, run(static_cast<const float*>(_values + from * _width),
                                            _values + to * _width, first, n));
            first += n;
        }
        Written(count, loudest, floor);
    }
    // Audio thread: the next `count` frames are silence; only those that may still hold sound are
    // written.
    void WriteSilence(int count) noexcept
    {
        // The frames written over are the ones a whole ring back; those in the stretch that may hold
        // sound are zeroed.
        const std::int64_t ring = static_cast<std::int64_t>(_mask) + 1;
        const std::int64_t from = std::max(_position - ring, SoundFrom());
        const std::int64_t to = std::min(_position + count - ring, _soundUntil);
        if (from < to)
            ForEachStretch(from, to - from,
                           [this](std::size_t slot, std::size_t n)
                           { std::fill_n(_values + slot * _width, n * _width, 0.0f); });
        _position += count;
    }

    // Audio thread, for a run over several rings of one size that move on together: the values, one
    // less than the ring's length, and where the current frame is.
    const float* Values() const noexcept { return _values; }
    std::size_t Mask() const noexcept { return _mask; }
    std::size_t WriteIndex() const noexcept { return Slot(_position); }

  private:
    // The values in `frames` frames of the line as allocated (none before Allocate).
    std::size_t ValueCount(std::size_t frames) const noexcept { return _values ? frames * _width : 0; }
    std::size_t Slot(std::int64_t position) const noexcept
    {
        return static_cast<std::size_t>(position) & _mask;
    }
    std::size_t Index(int delay) const noexcept { return Slot(_position - delay); }
    // The first frame that may still hold sound: the oldest still in the ring is the one a whole ring
    // back, in the slot of the current frame.
    std::int64_t SoundFrom() const noexcept
    {
        return std::max(_soundFrom, _position - static_cast<std::int64_t>(_mask) - 1);
    }
    // The `count` frames from the current one on were written, the loudest value `loudest`: sound,
    // or silence below `floor` (zeroed unless they are zeros already); then moves on past them.
    void Written(int count, float loudest, float floor) noexcept
    {
        if (!(loudest < floor)) // NaN too: it is no silence
            NoteSound(count);
        else if (loudest != 0.0f)
            ForEachStretch(_position, count,
                           [this](std::size_t slot, std::size_t n)
                           { std::fill_n(_values + slot * _width, n * _width, 0.0f); });
        _position += count;
    }
    // The `count` frames from the current one on are sound.
    void NoteSound(int count) noexcept
    {
        if (!HoldsSound()) _soundFrom = _position;
        _soundUntil = _position + count;
    }
    // Calls visit(slot, count) for the up to two stretches of the ring holding the `count` frames
    // (at most a ring) from position `from` on.
    template <typename Visit>
    void ForEachStretch(std::int64_t from, std::int64_t count, Visit&& visit) noexcept
    {
        const auto n = std::min(static_cast<std::size_t>(count), _mask + 1);
        const std::size_t at = Slot(from);
        const std::size_t first = std::min(n, _mask + 1 - at);
        visit(at, first);
        if (first < n) visit(std::size_t{0}, n - first);
    }

    float* _values = nullptr;
    std::size_t _mask = 0;
    std::size_t _width = 1;
    // Frames moved on since the last clear; the current frame is at _position. Frames in
    // [_soundFrom, _soundUntil) may hold sound.
    std::int64_t _position = 0;
    std::int64_t _soundFrom = 0;
    std::int64_t _soundUntil = 0;
};
} // namespace wf
