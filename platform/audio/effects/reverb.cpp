/*
 * Checks and returns one loaded copy of the environment, so a concurrent SetEnvironment cannot
 * slip in between.
 */
#include "platform/audio/effects/reverb.h"

namespace wf
{
int Reverb::Room() const noexcept
{
    const int room = _environment.load(std::memory_order_relaxed);
    return room >= 0 && room < kReverbEnvironmentCount ? room
                                                       : static_cast<int>(ReverbEnvironment::SewerPipe);
}
} // namespace wf
