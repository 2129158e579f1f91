/*
 * Carries a component's calls to its frame loop, passing the component along as owner so that its
 * routines and timers can be found and ended with it. Attach puts it on the loop's lists; Detach
 * ends its routines and timers and takes it off again. Without a loop a routine is refused with a
 * warning, a timer is dropped silently, and Destroy deletes the component directly.
 */
#include "platform/frame/behaviour.h"

#include "platform/frame/frame_loop.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

namespace wf
{
Behaviour::~Behaviour() { Detach(); }

const FrameTime& Behaviour::Time() const
{
    static const FrameTime none;
    return _loop != nullptr ? _loop->Time() : none;
}

void Behaviour::RefreshActive() const
{
    // Nothing is shown, hidden or moved between most frames: the walk up the parents is done again
    // only when something was.
    _active = _owner != nullptr && (_owner->ShownInHierarchy() || UpdatesWhenHidden());
    _activeGeneration = detail::hierarchyGeneration;
}

void Behaviour::Attach(ScreenObject& owner, FrameLoop* loop)
{
    _owner = &owner;
    // The hierarchy counter starts at 1 and moves on, so 0 makes the next Active() ask the new
    // owner.
    _activeGeneration = 0;
    _loop = loop;
    if (_loop != nullptr)
        _loop->Register(*this);
}

void Behaviour::Detach()
{
    if (_loop == nullptr)
        return;
    // These three calls need the pointer, so it is cleared last; a second Detach, such as the
    // destructor's, then returns above.
    _loop->StopRoutinesOf(this);
    _loop->CancelTimersOf(this, nullptr);
    _loop->Unregister(*this);
    _loop = nullptr;
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    if (_loop == nullptr || _destroyed)
    {
        if (_loop == nullptr)
            Log::Warning("A routine was started on a component without a frame loop; it does not run");
        return {};
    }
    return _loop->StartRoutineFor(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle)
{
    if (_loop == nullptr)
        return;
    // Only this component's own routines: another owner's handle is left alone.
    _loop->StopRoutineOf(this, handle);
}

void Behaviour::StopAllRoutines()
{
    if (_loop != nullptr)
        _loop->StopRoutinesOf(this);
}

void Behaviour::Invoke(const std::string& name, double seconds, std::function<void()> operation)
{
    if (_loop == nullptr || _destroyed)
        return;
    _loop->AfterFor(this, name, seconds, std::move(operation));
}

void Behaviour::CancelInvoke(const std::string& name)
{
    if (_loop != nullptr)
        _loop->CancelTimersOf(this, &name);
}

void Behaviour::CancelAllInvokes()
{
    if (_loop != nullptr)
        _loop->CancelTimersOf(this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& name) const
{
    return _loop != nullptr && _loop->HasTimerOf(this, name);
}

void Behaviour::Destroy()
{
    if (_destroyed)
        return;
    // Set before the stops: locals destroyed along with a stopped routine can then start no new
    // routine or timer here.
    _destroyed = true;
    StopAllRoutines();
    CancelAllInvokes();
    if (_loop != nullptr)
        _loop->QueueRemoval(*this);
    else if (_owner != nullptr)
        _owner->DeleteComponent(*this);
}
} // namespace wf
