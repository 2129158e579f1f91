// The high-pass unit of a voice: takes the low end out of a sound (a thinner kick, a bass line that
// makes room for the drums). Cutoff in hertz, resonance Q; see ResonantFilter.
#pragma once

#include "platform/audio/effects/resonant_filter.h"

namespace wf
{
class HighPassFilter final : public ResonantFilter
{
  public:
    HighPassFilter() : ResonantFilter(Response::HighPass) {}
};
} // namespace wf
