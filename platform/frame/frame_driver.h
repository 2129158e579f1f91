// Drives a FrameLoop from the message thread: on the display's vertical blank while a window
// shows, from a 60 Hz timer otherwise (message thread only).
#pragma once

#include <memory>

namespace juce
{
class Component;
}

namespace wf
{
class FrameLoop;

class FrameDriver
{
public:
    explicit FrameDriver(FrameLoop& loop);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    // Starts running frames (timer-driven until a window is attached).
    void Start();
    // Stops running frames.
    void Stop();
    // Follows the vertical blank of the window that shows component (null: back to the timer).
    // While no blank arrives (window hidden or minimised) the timer keeps the frames going.
    void AttachToWindow(juce::Component* component);
    // True when the last frame came from a vertical blank.
    bool OnVerticalBlank() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
} // namespace wf
