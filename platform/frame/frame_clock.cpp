/*
 * Measures the seconds between frames with JUCE's millisecond counter.
 */
#include "platform/frame/frame_clock.h"

#include "platform/juce_pch.h"

#include <algorithm>

namespace wf
{
RealClock::RealClock(double maxDelta)
    : _last(juce::Time::getMillisecondCounterHiRes() * 0.001), _maxDelta(maxDelta)
{
}

double RealClock::NextDelta()
{
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    // With a limit of 0.1, a stall of 3 s counts as 0.1.
    const double delta = std::clamp(now - _last, 0.0, _maxDelta);
    _last = now;
    return delta;
}
} // namespace wf
