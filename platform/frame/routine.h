// Routines: deferred work written as C++20 coroutines that the frame loop resumes (message thread).
//
//   Routine Init()
//   {
//       while (!Ready())
//           co_await NextFrame{};      // resumes once per frame
//       co_await Seconds{0.25};        // scaled time
//       co_await RealSeconds{1.0};     // real time, ignores the time scale
//       co_await EndOfFrame{};         // after every LateUpdate of this frame
//       co_await WaitUntil([this] { return _done; });
//       co_await Other();              // runs another routine to its end, then goes on
//   }
//   RoutineHandle h = StartRoutine(Init());   // from a Behaviour, or FrameLoop::StartRoutine
//
// A started routine runs at once up to its first co_await. A routine that is never started does
// nothing and is freed with its Routine object. A routine of a removed component stops.
// A routine outlives the call that made it: take parameters by value (a reference to a temporary
// dangles after the first co_await), and capture nothing by reference in a lambda routine unless
// the lambda object itself outlives the routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace wf
{
namespace detail
{
struct RoutineTask;
}

// Identifies a started routine so it can be stopped; empty (false) when nothing was started.
struct RoutineHandle
{
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine
{
public:
    struct promise_type
    {
        detail::RoutineTask* task = nullptr;
        Routine get_return_object() noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // A throwing routine logs the error and stops (message thread).
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept;
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // True when it holds a coroutine that was not yet handed to the loop.
    bool Valid() const { return static_cast<bool>(_handle); }
    // Gives up ownership of the coroutine (the frame loop takes it).
    Handle Release() noexcept;

    // Awaiting a routine inside another runs it in place; the outer one goes on when it ends.
    bool await_ready() const noexcept { return !_handle; }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// Resumes in the next frame's routine step.
struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame whose scaled time reaches now + seconds.
struct Seconds
{
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame whose real time reaches now + seconds (time scale ignored).
struct RealSeconds
{
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after every LateUpdate of the running frame (of the next frame when awaited between
// frames or at the end of one), just before repaint.
struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the condition holds (checked once per frame):
//   co_await WaitUntil([this] { return IsReady(); });
Routine WaitUntil(std::function<bool()> condition);
} // namespace wf
