// The low-pass unit of a voice: darkens a sound, the classic filter sweep of a groovebox. Cutoff in
// hertz, resonance Q; see ResonantFilter.
#pragma once

#include "platform/audio/effects/resonant_filter.h"

namespace wf
{
class LowPassFilter final : public ResonantFilter
{
  public:
    LowPassFilter() : ResonantFilter(Response::LowPass) {}
};
} // namespace wf
