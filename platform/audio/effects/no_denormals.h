// Flushes denormal numbers to zero while an effect unit processes, so a tail fading away never slows
// the audio thread down. A guard inside another one on the same thread (a unit run by its chain, which
// switched flushing on for all its units) does nothing at all: reading the control register would
// make the processor finish every calculation still under way first, so the next unit could not start
// while the last one's sums still ran. Audio thread; plain register work, no allocation.
#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#else
#include "platform/juce_pch.h"
#endif

namespace wf
{
class NoDenormals
{
  public:
#if defined(__SSE__)
    NoDenormals() noexcept : _outer(!_inside)
    {
        if (!_outer) return;
        _inside = true;
        _saved = _mm_getcsr();
        if ((_saved & kFlush) != kFlush) _mm_setcsr(_saved | kFlush);
    }
    ~NoDenormals()
    {
        if (!_outer) return;
        if ((_saved & kFlush) != kFlush) _mm_setcsr(_saved);
        _inside = false;
    }
#else
    NoDenormals() noexcept = default;
#endif
    NoDenormals(const NoDenormals&) = delete;
    NoDenormals& operator=(const NoDenormals&) = delete;

  private:
#if defined(__SSE__)
    static constexpr unsigned kFlush = 0x8040; // flush to zero, denormals read as zero
    // Whether a guard of this thread is alive (flushing is then on).
    static constinit inline thread_local bool _inside = false;
    bool _outer;          // the thread's first guard: the one that reads and restores the register
    unsigned _saved = 0u; // the register as the first guard found it
#else
    juce::ScopedNoDenormals _guard;
#endif
};
} // namespace wf
