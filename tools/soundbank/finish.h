// Shapes a raw sound into a bank clip: no DC, tight start, silent faded end, length cap, -1 dBFS peak.
// Build-time code, any worker thread.
#pragma once

#include "tools/soundbank/dsp.h"

namespace wf::bank
{
struct FinishRules
{
    double maxSeconds = 3.0;    // longer sounds are cut with a longer fade
    double minSeconds = 0.0;    // never trimmed shorter than this (held leads)
    bool tightStart = true;     // drop leading silence so the hit starts at once
    double fadeSeconds = 0.008; // fade-out at the natural end
    double floorDb = -54.0;     // the tail ends where the sound stays below this (relative to its peak)
};

// The peak every clip is normalised to (-1 dBFS).
inline constexpr double kPeakTarget = 0.8912509381337456;

// Returns the finished clip.
Sound Finish(Sound sound, const FinishRules& rules);
} // namespace wf::bank
