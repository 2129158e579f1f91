// Inside the frame loop: the state of one started routine (message thread; not for direct use).
#pragma once

#include "platform/frame/routine.h"

#include <cstdint>
#include <vector>

namespace wf
{
class Behaviour;
class FrameLoop;

namespace detail
{
struct RoutineTask
{
    enum class Wait
    {
        None,
        Frame,      // frame number reached
        Scaled,     // scaled time reached, from the frame number on
        Real,       // real time reached, from the frame number on
        EndOfFrame  // end-of-frame step of the frame number
    };

    std::uint64_t id = 0;
    FrameLoop* loop = nullptr;
    Behaviour* owner = nullptr;
    std::vector<Routine::Handle> stack; // the started routine at the bottom, awaited ones above
    Wait wait = Wait::None;
    std::uint64_t frame = 0;
    double until = 0.0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    bool failed = false;
};
} // namespace detail
} // namespace wf
