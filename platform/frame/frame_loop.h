// The frame loop: runs every component's hooks, the routines and the timers, one frame at a time
// (message thread only).
//
// One frame, in order:
//   1. time advances by the clock's delta (scaled by the time scale);
//   2. input: actions posted with Post since the last frame;
//   3. Start of components that have not started, then Update of all active components;
//   4. routines whose wait is over (creation order), then timers that are due;
//   5. LateUpdate of all active components;
//   6. routines waiting for EndOfFrame;
//   7. removals that were asked for (Behaviour::Destroy, ScreenObject::Destroy) and are due;
//   8. the repaint hook (widgets mark what changed; JUCE paints those regions).
// Components attached during a frame get their Start and first Update in the next frame.
// The loop that was constructed last (and still lives) is the Current one; components attach to it.
// A FrameDriver calls RunFrame in the app; tests call it themselves with a ManualClock.
#pragma once

#include "platform/frame/frame_clock.h"
#include "platform/frame/frame_time.h"
#include "platform/frame/routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class Component;
}

namespace wf
{
class Behaviour;
class ScreenObject;

namespace detail
{
struct RoutineTask;
struct Timer;
struct PendingRemoval;
} // namespace detail

// Identifies a pending one-shot timer; empty (false) when none was made.
struct TimerHandle
{
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class FrameLoop
{
public:
    // The loop takes its frame lengths from clock (a RealClock when null).
    explicit FrameLoop(std::unique_ptr<FrameClock> clock = nullptr);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;
    ~FrameLoop();

    // The most recently constructed loop that still lives; null when none.
    static FrameLoop* Current();

    // Runs one frame (see above). Calling it from inside a frame does nothing.
    void RunFrame();
    // Runs n frames.
    void RunFrames(int n);
    // Time of the running (or last) frame.
    const FrameTime& Time() const { return _time; }
    // Sets the factor of scaled time (negative values count as 0).
    void SetTimeScale(double scale);

    // Starts a routine that belongs to no component; it runs at once up to its first co_await.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine; stopping one from inside itself takes effect when it next suspends.
    void StopRoutine(RoutineHandle handle);
    // True while the routine has not ended or been stopped.
    bool IsRunning(RoutineHandle handle) const;
    // Number of routines still running.
    int RoutineCount() const;

    // Calls operation once after the given scaled seconds, in the routine step of a frame.
    TimerHandle After(double seconds, std::function<void()> operation);
    // Cancels a pending timer (a fired or stale handle does nothing).
    void CancelTimer(TimerHandle handle);
    // True while the timer has not fired or been cancelled.
    bool IsPending(TimerHandle handle) const;

    // Runs action at the input step of the next frame (input events are delivered this way).
    void Post(std::function<void()> action);
    // Called at the end of every frame; the window uses it to repaint what changed.
    void SetRepaintHook(std::function<void()> hook) { _repaintHook = std::move(hook); }

    // Removes object from its parent after the given scaled seconds, at the end of a frame.
    void DestroyLater(ScreenObject& object, double seconds);

    // For components and screen objects (not for direct use).
    void Register(Behaviour& behaviour);
    void Unregister(Behaviour& behaviour);
    RoutineHandle StartRoutineFor(Behaviour* owner, Routine routine);
    void StopRoutinesOf(const Behaviour* owner);
    void StopRoutineOf(const Behaviour* owner, RoutineHandle handle);
    TimerHandle AfterFor(Behaviour* owner, const std::string& name, double seconds,
                         std::function<void()> operation);
    void CancelTimersOf(const Behaviour* owner, const std::string* name);
    bool HasTimerOf(const Behaviour* owner, const std::string& name) const;
    void QueueRemoval(Behaviour& behaviour);
    // Where the routine awaiters record what they wait for.
    enum class Phase
    {
        Idle,
        Input,
        Update,
        Routines,
        LateUpdate,
        EndOfFrame,
        Removals,
        Repaint
    };
    Phase CurrentPhase() const { return _phase; }

private:
    void ResumeTask(detail::RoutineTask& task);
    void FinishTask(detail::RoutineTask& task);
    // Calls hook on the first count entries of list that are started and active, and drops those
    // whose hook turned out to be the base one (its flag went false).
    void RunHooks(std::vector<Behaviour*>& list, std::size_t count, void (Behaviour::*hook)(),
                  bool Behaviour::*has);
    void RunRoutines(bool endOfFrame);
    void RunTimers();
    void RunRemovals();
    void Compact();
    detail::RoutineTask* FindTask(RoutineHandle handle) const;

    std::unique_ptr<FrameClock> _clock;
    FrameTime _time;
    Phase _phase = Phase::Idle;
    FrameLoop* _previous = nullptr;

    std::vector<Behaviour*> _behaviours; // null entries are removed ones, compacted after a frame
    // The components that may still want Start, Update or LateUpdate, in the order of _behaviours;
    // null entries are removed or done with, compacted with it.
    std::vector<Behaviour*> _unstarted;
    std::vector<Behaviour*> _updaters;
    std::vector<Behaviour*> _lateUpdaters;
    std::vector<std::unique_ptr<detail::RoutineTask>> _tasks;
    std::vector<std::unique_ptr<detail::Timer>> _timers;
    std::vector<std::function<void()>> _posted;
    std::vector<Behaviour*> _removals;
    std::vector<std::unique_ptr<detail::PendingRemoval>> _objectRemovals;
    std::function<void()> _repaintHook;
    std::uint64_t _nextId = 1;
    bool _needsCompaction = false;
};
} // namespace wf
