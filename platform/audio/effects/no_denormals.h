// Flushes denormal numbers to zero while an effect unit processes, so a tail fading away never slows
// the audio thread down. Where the processor already flushes (the chain switched it on for all its
// units), a guard costs one read of the control register and changes nothing. Audio thread; plain
// register work, no allocation.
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
    NoDenormals() noexcept : _saved(_mm_getcsr())
    {
        if ((_saved & kFlush) != kFlush) _mm_setcsr(_saved | kFlush);
    }
    ~NoDenormals()
    {
        if ((_saved & kFlush) != kFlush) _mm_setcsr(_saved);
    }
#else
    NoDenormals() noexcept = default;
#endif
    NoDenormals(const NoDenormals&) = delete;
    NoDenormals& operator=(const NoDenormals&) = delete;

  private:
#if defined(__SSE__)
    static constexpr unsigned kFlush = 0x8040; // flush to zero, denormals read as zero
    unsigned _saved;
#else
    juce::ScopedNoDenormals _guard;
#endif
};
} // namespace wf
