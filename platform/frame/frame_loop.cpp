/*
 * Advances the time and runs what is due in a frame, in fixed phases: posted actions, Start and
 * Update, routines, timers, LateUpdate, end-of-frame routines, removals, repaint. Callbacks may
 * add or cancel entries while a list is being walked, so entries are nulled or flagged first and
 * Compact erases them after the removals. Hooks and routines are walked by index up to a count
 * taken beforehand, which leaves newcomers for a later pass.
 */
#include "platform/frame/frame_loop.h"

#include "platform/frame/behaviour.h"
#include "platform/frame/routine_task.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

#include <algorithm>

namespace wf
{
namespace detail
{
// One pending call. It is done once it has run or was cancelled, and stays in the list until
// Compact.
struct Timer
{
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::string name;
    double due = 0.0;
    std::function<void()> operation;
    bool done = false;
};

// An object to remove at a scaled time. The safe pointer turns null if the object is deleted
// earlier, and the entry is then dropped.
struct PendingRemoval
{
    juce::Component::SafePointer<ScreenObject> object;
    double due = 0.0;
};
} // namespace detail

namespace
{
// Sums of many frame deltas drift by a few ulps; a wait of 0.5 s at 60 fps must end on frame 30.
constexpr double kTimeSlack = 1e-9;

FrameLoop*& CurrentLoop()
{
    static FrameLoop* current = nullptr;
    return current;
}
} // namespace

// Without a clock it takes a RealClock. The loop that was current is remembered, and the
// destructor puts it back if this one is still current.
FrameLoop::FrameLoop(std::unique_ptr<FrameClock> clock)
    : _clock(clock ? std::move(clock) : std::make_unique<RealClock>()), _previous(CurrentLoop())
{
    CurrentLoop() = this;
}

FrameLoop::~FrameLoop()
{
    for (auto& task : _tasks)
        if (!task->finished)
            FinishTask(*task);
    // Components may outlive the loop; with a null pointer their Detach does not call into it.
    for (Behaviour* b : _behaviours)
        if (b != nullptr)
            b->_loop = nullptr;
    if (CurrentLoop() == this)
        CurrentLoop() = _previous;
}

FrameLoop* FrameLoop::Current() { return CurrentLoop(); }

void FrameLoop::SetTimeScale(double scale) { _time.timeScale = std::max(0.0, scale); }

void FrameLoop::RunFrames(int n)
{
    for (int i = 0; i < n; ++i)
        RunFrame();
}

void FrameLoop::RunFrame()
{
    // Refuses a call from inside a hook or action: a nested Compact would shift the lists being
    // walked.
    if (_phase != Phase::Idle)
        return;

    const double real = std::max(0.0, _clock->NextDelta());
    _time.unscaledDeltaTime = real;
    // A real step of 0.02 s at scale 0.5 moves scaled time by 0.01 and real time by 0.02.
    _time.deltaTime = real * _time.timeScale;
    _time.realTimeSinceStart += real;
    _time.time += _time.deltaTime;
    ++_time.frameCount;

    _phase = Phase::Input;
    std::vector<std::function<void()>> posted;
    // Swapped out first, so an action that posts another does not change the vector being walked;
    // the new one waits for the next frame.
    posted.swap(_posted);
    for (auto& action : posted)
        action();

    // Components attached from here on wait for the next frame. Each pass walks only the components
    // that may still want its hook: between mix blocks the others would each cost a cache miss.
    _phase = Phase::Update;
    // The three counts are taken before the first hook, so a component attached in Start or Update
    // gets no LateUpdate in this frame either. An inactive one stays unstarted and is asked again
    // next frame.
    const std::size_t starting = _unstarted.size();
    const std::size_t updating = _updaters.size();
    const std::size_t lateUpdating = _lateUpdaters.size();
    for (std::size_t i = 0; i < starting; ++i)
        if (Behaviour* b = _unstarted[i]; b != nullptr && b->Active())
        {
            // Done before the call, so b is not touched once Start returns, and the Update pass
            // below already accepts it.
            b->_started = true;
            _unstarted[i] = nullptr;
            _needsCompaction = true;
            b->Start();
        }
    RunHooks(_updaters, updating, &Behaviour::Update, &Behaviour::_hasUpdate);

    _phase = Phase::Routines;
    RunRoutines(false);
    RunTimers();

    _phase = Phase::LateUpdate;
    RunHooks(_lateUpdaters, lateUpdating, &Behaviour::LateUpdate, &Behaviour::_hasLateUpdate);

    _phase = Phase::EndOfFrame;
    RunRoutines(true);

    _phase = Phase::Removals;
    // A component that called Destroy in a hook stays in memory until here, so the hook can return
    // normally.
    RunRemovals();
    Compact();

    _phase = Phase::Repaint;
    if (_repaintHook)
        _repaintHook();
    _phase = Phase::Idle;
}

// ---- components

void FrameLoop::RunHooks(std::vector<Behaviour*>& list, std::size_t count, void (Behaviour::*hook)(),
                         bool Behaviour::*has)
{
    // Indexed, because a hook that attaches a component can make the vector reallocate. The slot
    // is compared with b before b is read again: Unregister nulls it when the hook deletes the
    // component.
    for (std::size_t i = 0; i < count; ++i)
        if (Behaviour* b = list[i]; b != nullptr && b->_started && b->Active())
        {
            (b->*hook)();
            // A component without the hook of its own leaves the list; one that removed itself is
            // gone from it already.
            if (list[i] == b && !(b->*has))
            {
                list[i] = nullptr;
                _needsCompaction = true;
            }
        }
}

void FrameLoop::Register(Behaviour& behaviour)
{
    behaviour._loopIndex = _behaviours.size();
    _behaviours.push_back(&behaviour);
    if (!behaviour._started) _unstarted.push_back(&behaviour);
    if (behaviour._hasUpdate) _updaters.push_back(&behaviour);
    if (behaviour._hasLateUpdate) _lateUpdaters.push_back(&behaviour);
}

// Nulls slots instead of erasing them, as this can run in the middle of a pass. The stored index
// leads straight to the slot in _behaviours; the other lists are searched.
void FrameLoop::Unregister(Behaviour& behaviour)
{
    const std::size_t i = behaviour._loopIndex;
    if (i < _behaviours.size() && _behaviours[i] == &behaviour)
    {
        _behaviours[i] = nullptr;
        _needsCompaction = true;
    }
    for (auto* list : {&_unstarted, &_updaters, &_lateUpdaters})
        std::replace(list->begin(), list->end(), &behaviour, static_cast<Behaviour*>(nullptr));
    std::replace(_removals.begin(), _removals.end(), &behaviour, static_cast<Behaviour*>(nullptr));
}

void FrameLoop::QueueRemoval(Behaviour& behaviour)
{
    if (std::find(_removals.begin(), _removals.end(), &behaviour) == _removals.end())
        _removals.push_back(&behaviour);
}

void FrameLoop::DestroyLater(ScreenObject& object, double seconds)
{
    auto removal = std::make_unique<detail::PendingRemoval>();
    removal->object = &object;
    // Counted in scaled time, so the delay stands still at time scale 0. A negative delay counts
    // as 0.
    removal->due = _time.time + std::max(0.0, seconds);
    _objectRemovals.push_back(std::move(removal));
}

void FrameLoop::RunRemovals()
{
    // Entries are nulled when their component goes away with an earlier removal.
    for (std::size_t i = 0; i < _removals.size(); ++i)
        if (Behaviour* b = _removals[i])
        {
            // The size is read again each round, so a removal queued while this one runs is still
            // handled in this loop.
            _removals[i] = nullptr;
            b->Owner().DeleteComponent(*b);
        }
    _removals.clear();

    std::vector<ScreenObject*> due;
    for (auto& removal : _objectRemovals)
        if (removal->object != nullptr && removal->due <= _time.time + kTimeSlack)
        {
            due.push_back(removal->object.getComponent());
            // Marks the entry as taken; the erase below drops it together with those whose object
            // was already gone.
            removal->object = nullptr;
        }
    std::erase_if(_objectRemovals, [](const auto& r) { return r->object == nullptr; });

    // Take each object through a safe pointer: removing a parent may already have freed a child.
    std::vector<juce::Component::SafePointer<ScreenObject>> targets(due.begin(), due.end());
    // A DestroyLater made during these removals adds to _objectRemovals, which is no longer being
    // walked, and waits for the next frame.
    for (auto& target : targets)
    {
        ScreenObject* object = target.getComponent();
        if (object == nullptr)
            continue;
        if (ScreenObject* parent = object->Parent())
            parent->RemoveChild(*object);
        else
        {
            Log::Warning("Screen object \"" + object->Name() + "\" is a root and can not be destroyed; hidden instead");
            object->SetShown(false);
        }
    }
}

void FrameLoop::Compact()
{
    if (_needsCompaction)
    {
        std::erase(_behaviours, nullptr);
        for (auto* list : {&_unstarted, &_updaters, &_lateUpdaters})
            std::erase(*list, nullptr);
        // Erasing moves later entries forward: from A, null, C the index of C goes from 2 to 1,
        // and Unregister relies on it.
        for (std::size_t i = 0; i < _behaviours.size(); ++i)
            _behaviours[i]->_loopIndex = i;
        _needsCompaction = false;
    }
    // Finished routines and done timers do not set the flag, so they are swept every frame.
    std::erase_if(_tasks, [](const auto& t) { return t->finished; });
    std::erase_if(_timers, [](const auto& t) { return t->done; });
}

// ---- routines

RoutineHandle FrameLoop::StartRoutine(Routine routine) { return StartRoutineFor(nullptr, std::move(routine)); }

RoutineHandle FrameLoop::StartRoutineFor(Behaviour* owner, Routine routine)
{
    if (!routine.Valid())
        return {};
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = _nextId++;
    task->loop = this;
    task->owner = owner;
    Routine::Handle h = routine.Release();
    h.promise().task = task.get();
    task->stack.push_back(h);
    // Moving the unique_ptr leaves the task at its address, so ref holds even if the routine
    // starts others and _tasks grows.
    detail::RoutineTask& ref = *task;
    _tasks.push_back(std::move(task));
    ResumeTask(ref);
    return {ref.id};
}

// The stack holds the routines awaiting one another, innermost last. If A awaits B and B ends, B
// is destroyed and popped and A is resumed, until one suspends or none is left.
void FrameLoop::ResumeTask(detail::RoutineTask& task)
{
    task.running = true;
    // The old wait is spent. It is cleared before resuming, so that a wait set during the resume
    // is kept.
    task.wait = detail::RoutineTask::Wait::None;
    task.stack.back().resume();
    while (!task.stopRequested && !task.failed)
    {
        Routine::Handle top = task.stack.back();
        if (!top.done())
            break;
        top.destroy();
        task.stack.pop_back();
        if (task.stack.empty())
            break;
        task.stack.back().resume(); // the awaiting routine goes on in the same frame
    }
    task.running = false;
    if (task.stopRequested || task.failed || task.stack.empty())
        FinishTask(task);
}

void FrameLoop::FinishTask(detail::RoutineTask& task)
{
    // A coroutine must not be destroyed while it executes. It is only flagged, and ResumeTask
    // calls back here after it suspends.
    if (task.running)
    {
        task.stopRequested = true; // ends when the routine next suspends
        return;
    }
    while (!task.stack.empty())
    {
        Routine::Handle h = task.stack.back();
        // Popped before it is destroyed, so a destructor in the routine that stops this task again
        // does not meet the same handle twice.
        task.stack.pop_back();
        h.destroy();
    }
    task.finished = true;
}

void FrameLoop::RunRoutines(bool endOfFrame)
{
    using Wait = detail::RoutineTask::Wait;
    const std::size_t count = _tasks.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        detail::RoutineTask* task = _tasks[i].get();
        // The first pass skips the end-of-frame waits and the second takes only those.
        if (task->finished || task->running || (task->wait == Wait::EndOfFrame) != endOfFrame)
            continue;
        // With 8 stored in task->frame, frame 7 passes the task by and frame 8 looks at its wait.
        if (_time.frameCount < task->frame)
            continue;
        bool ready = false;
        switch (task->wait)
        {
        case Wait::None:
        case Wait::Frame:
        case Wait::EndOfFrame: ready = true; break;
        case Wait::Scaled: ready = _time.time + kTimeSlack >= task->until; break;
        case Wait::Real: ready = _time.realTimeSinceStart + kTimeSlack >= task->until; break;
        }
        if (ready)
            ResumeTask(*task);
    }
}

detail::RoutineTask* FrameLoop::FindTask(RoutineHandle handle) const
{
    if (!handle)
        return nullptr;
    // A finished task stays listed until Compact, so its handle is answered as if it were gone.
    for (const auto& task : _tasks)
        if (task->id == handle.id)
            return task->finished ? nullptr : task.get();
    return nullptr;
}

void FrameLoop::StopRoutine(RoutineHandle handle)
{
    if (detail::RoutineTask* task = FindTask(handle))
        FinishTask(*task);
}

bool FrameLoop::IsRunning(RoutineHandle handle) const
{
    const detail::RoutineTask* task = FindTask(handle);
    return task != nullptr && !task->stopRequested;
}

int FrameLoop::RoutineCount() const
{
    return static_cast<int>(std::count_if(_tasks.begin(), _tasks.end(),
                                          [](const auto& t) { return !t->finished && !t->stopRequested; }));
}

// When one of the owner's routines calls this, that routine is only flagged and goes on to its
// next suspension; the suspended ones end at once.
void FrameLoop::StopRoutinesOf(const Behaviour* owner)
{
    for (auto& task : _tasks)
        if (task->owner == owner && !task->finished)
            FinishTask(*task);
}

void FrameLoop::StopRoutineOf(const Behaviour* owner, RoutineHandle handle)
{
    if (detail::RoutineTask* task = FindTask(handle); task != nullptr && task->owner == owner)
        FinishTask(*task);
}

// ---- timers

TimerHandle FrameLoop::After(double seconds, std::function<void()> operation)
{
    return AfterFor(nullptr, {}, seconds, std::move(operation));
}

TimerHandle FrameLoop::AfterFor(Behaviour* owner, const std::string& name, double seconds,
                                std::function<void()> operation)
{
    auto timer = std::make_unique<detail::Timer>();
    timer->id = _nextId++;
    timer->owner = owner;
    timer->name = name;
    timer->due = _time.time + std::max(0.0, seconds);
    timer->operation = std::move(operation);
    // Read before the move below empties the pointer.
    const TimerHandle handle{timer->id};
    _timers.push_back(std::move(timer));
    return handle;
}

void FrameLoop::RunTimers()
{
    // Collected before any operation runs, so a timer made by one waits for the next frame, even
    // with a delay of 0.
    std::vector<detail::Timer*> due;
    for (auto& timer : _timers)
        if (!timer->done && timer->due <= _time.time + kTimeSlack)
            due.push_back(timer.get());
    // With the time at 1.02, a timer due at 1.00 runs before one due at 1.01; equal times keep the
    // order of creation.
    std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->due < b->due; });
    for (detail::Timer* timer : due)
    {
        if (timer->done) // cancelled by an earlier one
            continue;
        // Marked before the call: inside its operation the timer no longer counts as pending, and
        // the same name can be invoked again.
        timer->done = true;
        auto operation = std::move(timer->operation);
        if (operation)
            operation();
    }
}

void FrameLoop::CancelTimer(TimerHandle handle)
{
    for (auto& timer : _timers)
        if (timer->id == handle.id)
            timer->done = true;
}

bool FrameLoop::IsPending(TimerHandle handle) const
{
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const auto& t) { return t->id == handle.id && !t->done; });
}

void FrameLoop::CancelTimersOf(const Behaviour* owner, const std::string* name)
{
    // Only flags the entries, so an operation may cancel timers while RunTimers holds pointers to
    // them.
    for (auto& timer : _timers)
        if (timer->owner == owner && (name == nullptr || timer->name == *name))
            timer->done = true;
}

bool FrameLoop::HasTimerOf(const Behaviour* owner, const std::string& name) const
{
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const auto& t) { return t->owner == owner && !t->done && t->name == name; });
}

// Takes no lock, so it must be called on the thread that runs the frames.
void FrameLoop::Post(std::function<void()> action) { _posted.push_back(std::move(action)); }

} // namespace wf
