// The time of the current frame, as the frame loop sees it (read on the message thread).
#pragma once

#include <cstdint>

namespace wf
{
struct FrameTime
{
    double time = 0.0;               // scaled seconds since the loop started
    double deltaTime = 0.0;          // scaled seconds of the current frame
    double unscaledDeltaTime = 0.0;  // real seconds of the current frame
    double realTimeSinceStart = 0.0; // real seconds since the loop started
    double timeScale = 1.0;          // factor from real to scaled time (0 freezes scaled time)
    std::uint64_t frameCount = 0;    // frames run so far; the running frame has this number
};
} // namespace wf
