// The echo's delay line: a ring of past frames, `width` values each, whose length follows the delay in
// use inside room for the longest one, sized once on the UI thread. A ring exactly as long as the
// delay reads each repeat from the frame it then writes over, so an echo of a few hundred
// milliseconds walks only that much memory, which stays in the processor's cache between blocks
// even with every voice echoing (a ring of the longest delay would stream it all from main memory).
// Changing the length re-lays out the history in place: the frames kept stay in order, frames older
// than the history read as silence. Everything but Allocate serves the audio thread: no allocation,
// no lock, no I/O.
// Like the other lines it keeps track of the stretch of frames that may hold sound, so silence costs
// little and a tail below hearing ends in exact zeros.
#pragma once

#include "platform/audio/effects/delay_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace wf
{
// Asks the processor to bring the cache line holding `at` into its cache, to be read and written.
// The empty volatile statement is the point: a function whose only work is such hints looks to GCC
// like one without effects, and a call to it would be dropped.
inline void FetchLine(float* at) noexcept
{
    __builtin_prefetch(at, 1, 3);
    asm volatile("" : : "r"(at));
}

class EchoLine
{
  public:
    EchoLine() = default;
    EchoLine(const EchoLine&) = delete;
    EchoLine& operator=(const EchoLine&) = delete;
    ~EchoLine() { ZeroedValues::Give(_values, _capacity * _width); }

    // UI thread: room for rings of up to `frames` frames of `width` values, all silent, the ring one
    // frame long. The memory is not touched here.
    void Allocate(int frames, int width)
    {
        ZeroedValues::Give(_values, _capacity * _width);
        _width = static_cast<std::size_t>(std::max(width, 1));
        _capacity = static_cast<std::size_t>(std::max(frames, 1));
        _values = ZeroedValues::Take(_capacity * _width);
        if (!_values)
        {
            // No memory: a one-frame line that reads silence rather than a crash.
            _capacity = 1;
            _values = ZeroedValues::Take(_width);
        }
        _length = 1;
        _touched = 1;
        _slot = 0;
        _position = _soundFrom = _soundUntil = 0;
        _heldFrom = kAlways;
    }
    // The longest ring, in frames.
    int Capacity() const noexcept { return static_cast<int>(_capacity); }
    // The ring's length now: the longest delay that can be read.
    int Length() const noexcept { return static_cast<int>(_length); }

    // Audio thread: a ring of `frames` frames (1 .. Capacity()) holding the latest frames written, in
    // order; frames further back than the ring held before read as silence.
    void SetLength(int frames) noexcept
    {
        const auto length = static_cast<std::size_t>(std::clamp(frames, 1, Capacity()));
        if (length == _length) return;
        if (!HoldsSound())
        {
            // Every frame of the ring is silent, and so is what it lets go of: only frames added to it
            // need zeroing, and silence of any age reads as silence.
            Zero(_length, length);
            _slot = 0;
            _heldFrom = kAlways;
        }
        else if (length < _length)
            Shrink(length);
        else
            Grow(length);
        _length = length;
        _touched = std::max(_touched, _length);
    }
    // Audio thread: how many frames more must be written before `delay` frames back is the sound
    // written then (0 or less: it is already; frames before the last Clear count as silence written).
    std::int64_t FramesUntilHeld(int delay) const noexcept { return _heldFrom + delay - _position; }
    // Audio thread: forgets everything written, zeroing only the frames that may hold sound.
    void Clear() noexcept
    {
        const std::int64_t from = SoundFrom();
        if (from < _soundUntil)
            ForEachStretch(from, _soundUntil - from,
                           [this](std::size_t slot, std::size_t n) { Zero(slot, slot + n); });
        _slot = 0;
        _position = _soundFrom = _soundUntil = 0;
        _heldFrom = kAlways;
    }
    // Audio thread: whether any frame of the ring may hold sound.
    bool HoldsSound() const noexcept { return SoundFrom() < _soundUntil; }
    // Audio thread: whether the `count` frames from the one written `delay` frames before the current
    // frame on are known to be silent.
    bool Silent(int delay, int count) const noexcept
    {
        const std::int64_t from = _position - delay;
        return from >= _soundUntil || from + count <= SoundFrom();
    }

    // Audio thread: calls read(values, first, count) for the up to two stretches of the ring holding
    // the `count` frames from the one written `delay` frames before the current one on (count ≤ delay ≤
    // Length()).
    template <typename Read> void ReadPast(int delay, int count, Read&& read) const noexcept
    {
        const std::size_t from = SlotBack(static_cast<std::size_t>(delay));
        const auto n = static_cast<std::size_t>(count);
        const std::size_t first = std::min(n, _length - from);
        read(static_cast<const float*>(_values + from * _width), 0, static_cast<int>(first));
        if (first < n)
            read(static_cast<const float*>(_values), static_cast<int>(first), static_cast<int>(n - first));
    }
    // Audio thread: a run of `count` frames (count ≤ delay ≤ Length()) each of which reads the frame
    // written `delay` frames before it and is written itself: calls run(past, next, first, n), which
    // returns the loudest value it wrote, for the stretches in which neither the frames read nor those
    // written wrap around the ring (past and next are the same values when the delay is the ring's
    // length: each value is read before it is written), then moves on past the run. A run whose loudest
    // value stays below `floor` is written as silence instead; any other counts as sound.
    template <typename Run> void ReadWriteNext(int delay, int count, float floor, Run&& run) noexcept
    {
        float loudest = 0.0f;
        std::size_t from = SlotBack(static_cast<std::size_t>(delay));
        std::size_t to = _slot;
        for (int first = 0; first < count;)
        {
            const auto n = static_cast<int>(
                std::min({static_cast<std::size_t>(count - first), _length - from, _length - to}));
            loudest = std::max(loudest, run(static_cast<const float*>(_values + from * _width),
                                            _values + to * _width, first, n));
            first += n;
            from = Wrapped(from + static_cast<std::size_t>(n));
            to = Wrapped(to + static_cast<std::size_t>(n));
        }
        const std::size_t start = _slot;
        if (!(loudest < floor)) // NaN too: it is no silence
            NoteSound(count);
        else if (loudest != 0.0f)
            ForEachStretch(_position, count,
                           [this](std::size_t slot, std::size_t n) { Zero(slot, slot + n); });
        _slot = Wrapped(start + static_cast<std::size_t>(count) % _length);
        _position += count;
    }
    // Audio thread: the next `count` frames are silence; only those that may still hold sound are
    // written.
    void WriteSilence(int count) noexcept
    {
        // The frames written over are the ones a whole ring back.
        const auto ring = static_cast<std::int64_t>(_length);
        const std::int64_t from = std::max(_position - ring, SoundFrom());
        const std::int64_t to = std::min(_position + count - ring, _soundUntil);
        if (from < to)
            ForEachStretch(from, to - from,
                           [this](std::size_t slot, std::size_t n) { Zero(slot, slot + n); });
        _slot = Wrapped(_slot + static_cast<std::size_t>(count) % _length);
        _position += count;
    }
    // Audio thread: asks the processor to bring into its cache the `count` frames from the one `delay`
    // frames before the current one on, to be read and written by the coming block.
    void Prefetch(int delay, int count) const noexcept
    {
        constexpr std::size_t kLine = 64 / sizeof(float);
        const std::size_t first = SlotBack(static_cast<std::size_t>(delay)) * _width;
        const std::size_t values = std::min(static_cast<std::size_t>(count), _length) * _width;
        const std::size_t ring = _length * _width;
        for (std::size_t i = 0; i < values; i += kLine)
        {
            const std::size_t index = first + i;
            FetchLine(_values + (index < ring ? index : index - ring));
        }
    }

  private:
    // The slot `back` frames (0 .. Length()) before the current one.
    std::size_t SlotBack(std::size_t back) const noexcept
    {
        return _slot >= back ? _slot - back : _slot + _length - back;
    }
    // A slot index that may have run up to one ring past the end, brought back into the ring.
    std::size_t Wrapped(std::size_t slot) const noexcept { return slot >= _length ? slot - _length : slot; }
    // The slot of the frame at `position` (within a ring of the current one).
    std::size_t SlotOf(std::int64_t position) const noexcept
    {
        const std::int64_t back = _position - position; // −Length() < back ≤ Length()
        return back >= 0 ? SlotBack(static_cast<std::size_t>(back))
                         : Wrapped(_slot + static_cast<std::size_t>(-back));
    }
    // The first frame that may still hold sound: the oldest in the ring is a whole ring back.
    std::int64_t SoundFrom() const noexcept
    {
        return std::max(_soundFrom, _position - static_cast<std::int64_t>(_length));
    }
    void NoteSound(int count) noexcept
    {
        if (!HoldsSound()) _soundFrom = _position;
        _soundUntil = _position + count;
    }
    // Zeroes slots [from, to) of the allocation, skipping those never written (still zero from the
    // system).
    void Zero(std::size_t from, std::size_t to) noexcept
    {
        to = std::min(to, _touched);
        if (from < to) std::fill(_values + from * _width, _values + to * _width, 0.0f);
    }
    // Calls visit(slot, count) for the up to two stretches of the ring holding the `count` frames (at
    // most a ring) from position `from` on.
    template <typename Visit>
    void ForEachStretch(std::int64_t from, std::int64_t count, Visit&& visit) noexcept
    {
        const auto n = std::min(static_cast<std::size_t>(count), _length);
        const std::size_t at = SlotOf(from);
        const std::size_t first = std::min(n, _length - at);
        visit(at, first);
        if (first < n) visit(std::size_t{0}, n - first);
    }
    // Keeps the latest `length` frames (fewer than now): they start `length` frames back.
    void Shrink(std::size_t length) noexcept
    {
        const std::size_t oldest = SlotBack(length);
        if (oldest + length <= _length)
        {
            // In one piece: it moves to the start and the current frame, next after it, is slot 0.
            Move(oldest, 0, length);
            _slot = 0;
        }
        else
        {
            // The older piece runs to the end of the ring, the newer one from its start up to the current
            // slot: the older moves down behind the newer, the current slot stays.
            Move(oldest, _slot, _length - oldest);
        }
        _soundFrom = std::max(_soundFrom, _position - static_cast<std::int64_t>(length));
    }
    // Makes room for frames further back (more than now): silence ahead of the oldest frame held. The
    // frames from the current slot to the end of the ring (the older ones) move up to the new end.
    void Grow(std::size_t length) noexcept
    {
        const std::size_t added = length - _length;
        Move(_slot, _slot + added, _length - _slot);
        // Beyond the frames ever used the memory is still zero; the move wrote only past the gap.
        Zero(_slot, _slot + added);
        const std::int64_t oldest = _position - static_cast<std::int64_t>(_length);
        _soundFrom = std::max(_soundFrom, oldest);
        _heldFrom = std::max(_heldFrom, oldest);
    }
    void Move(std::size_t from, std::size_t to, std::size_t frames) noexcept
    {
        if (frames > 0 && from != to)
            std::memmove(_values + to * _width, _values + from * _width, frames * _width * sizeof(float));
    }

    float* _values = nullptr;
    std::size_t _capacity = 0; // frames allocated
    std::size_t _width = 1;
    std::size_t _length = 1;  // frames in the ring, at the start of the allocation
    std::size_t _touched = 0; // frames of the allocation ever part of the ring: beyond them all is zero
    std::size_t _slot = 0;    // where the current frame goes
    // Frames moved on since the last clear; the current frame is at _position. Frames in
    // [_soundFrom, _soundUntil) may hold sound.
    std::int64_t _position = 0;
    std::int64_t _soundFrom = 0;
    std::int64_t _soundUntil = 0;
    // The oldest frame whose sound the ring still holds, or would had it been longer: frames before it
    // were let go of when the ring last grew.
    static constexpr std::int64_t kAlways = INT64_MIN / 2;
    std::int64_t _heldFrom = kAlways;
};
} // namespace wf
