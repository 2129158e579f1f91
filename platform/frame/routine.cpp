#include "platform/frame/routine.h"

#include "platform/frame/frame_loop.h"
#include "platform/frame/routine_task.h"
#include "platform/log.h"

#include <exception>
#include <string>

namespace wf
{
namespace
{
using Task = detail::RoutineTask;

// Frames in which a wait can end: always a later frame than the one that is running, except for
// the end of the running frame.
std::uint64_t NextFrameNumber(const FrameLoop& loop) { return loop.Time().frameCount + 1; }

void SetWait(Routine::Handle h, Task::Wait wait, std::uint64_t frame, double until)
{
    Task* task = h.promise().task;
    if (task == nullptr)
        return;
    task->wait = wait;
    task->frame = frame;
    task->until = until;
}
} // namespace

Routine Routine::promise_type::get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }

void Routine::promise_type::unhandled_exception() noexcept
{
    std::string what = "unknown error";
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        what = e.what();
    }
    catch (...)
    {
    }
    Log::Error("A routine stopped on an error: " + what);
    if (task != nullptr)
        task->failed = true;
}

Routine::Routine(Routine&& other) noexcept : _handle(other.Release()) {}

Routine& Routine::operator=(Routine&& other) noexcept
{
    if (this != &other)
    {
        if (_handle)
            _handle.destroy();
        _handle = other.Release();
    }
    return *this;
}

Routine::~Routine()
{
    if (_handle)
        _handle.destroy();
}

Routine::Handle Routine::Release() noexcept
{
    Handle h = _handle;
    _handle = {};
    return h;
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept
{
    Handle inner = Release();
    Task* task = outer.promise().task;
    inner.promise().task = task;
    if (task == nullptr)
    {
        // Not run by a loop: nothing can resume it later, so drop the inner routine.
        inner.destroy();
        return outer;
    }
    task->stack.push_back(inner);
    return inner;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept
{
    if (Task* t = h.promise().task)
        SetWait(h, Task::Wait::Frame, NextFrameNumber(*t->loop), 0.0);
}

void Seconds::await_suspend(Routine::Handle h) const noexcept
{
    if (Task* t = h.promise().task)
        SetWait(h, Task::Wait::Scaled, NextFrameNumber(*t->loop), t->loop->Time().time + seconds);
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept
{
    if (Task* t = h.promise().task)
        SetWait(h, Task::Wait::Real, NextFrameNumber(*t->loop), t->loop->Time().realTimeSinceStart + seconds);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept
{
    Task* t = h.promise().task;
    if (t == nullptr)
        return;
    using Phase = FrameLoop::Phase;
    const Phase phase = t->loop->CurrentPhase();
    const bool frameStillOpen = phase == Phase::Input || phase == Phase::Update || phase == Phase::Routines ||
                                phase == Phase::LateUpdate;
    const std::uint64_t frame = t->loop->Time().frameCount + (frameStillOpen ? 0 : 1);
    SetWait(h, Task::Wait::EndOfFrame, frame, 0.0);
}

// A routine of its own: an awaiter holding the condition would need a non-trivial destructor,
// which g++ 12 runs twice for a co_await operand.
Routine WaitUntil(std::function<bool()> condition)
{
    do
        co_await NextFrame{};
    while (condition && !condition());
}
} // namespace wf
