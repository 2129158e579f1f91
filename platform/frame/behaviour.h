// A component attached to a screen object, with hooks the frame loop calls (message thread only).
//
// Hooks, in the order the loop calls them:
//   Awake       once, as soon as the component is attached (its Owner() is set);
//   Start       once, before its first Update (the frame after it was attached during a frame);
//   Update      every frame, while enabled and its object is shown in the hierarchy;
//   LateUpdate  every frame after all Updates, routines and timers, on the same terms;
//   OnDestroy   once, when the component or its object is removed.
//
// A voice-like component typically starts its set-up routine in Awake and fades in Update:
//   void Awake() override { StartRoutine(Init()); }
//   Routine Init() { while (!CopyClip()) co_await NextFrame{}; }
//   void Update() override { _fade += Time().deltaTime * _fadeSpeed; }
// Routines and named timers belong to the component: they stop when it is removed.
#pragma once

#include "platform/frame/frame_time.h"
#include "platform/frame/routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace wf
{
class FrameLoop;
class ScreenObject;

namespace detail
{
// Moves on whenever any screen object is shown or hidden or changes parent (ScreenObject moves it).
inline std::uint64_t hierarchyGeneration = 1;
} // namespace detail

class Behaviour
{
public:
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour();

    // The screen object this component is attached to.
    ScreenObject& Owner() const { return *_owner; }
    // The loop that runs this component's hooks; null when none existed at attach time.
    FrameLoop* Loop() const { return _loop; }
    // Time of the running frame (zeros when there is no loop).
    const FrameTime& Time() const;

    // A disabled component gets no Start, Update or LateUpdate; its routines and timers still run.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    // True while the component gets Update: enabled, not removed, and its object shown in the hierarchy.
    // Asked up to three times a frame for every component that still wants a hook: it looks up the
    // parents again only when an object was shown, hidden or moved since it last asked.
    bool Active() const
    {
        if (!_enabled || _destroyed) return false;
        if (_activeGeneration != detail::hierarchyGeneration) RefreshActive();
        return _active;
    }

    // Starts a routine owned by this component; it runs at once up to its first co_await.
    RoutineHandle StartRoutine(Routine routine);
    // Stops one of this component's routines (a stale or foreign handle does nothing).
    void StopRoutine(RoutineHandle handle);
    // Stops every routine this component started.
    void StopAllRoutines();

    // Calls operation after the given scaled seconds, once, under a name; a second Invoke of the
    // same name adds another pending call.
    void Invoke(const std::string& name, double seconds, std::function<void()> operation);
    // Cancels every pending call of that name on this component.
    void CancelInvoke(const std::string& name);
    // Cancels every pending call on this component.
    void CancelAllInvokes();
    // True while a call of that name is pending.
    bool IsInvoking(const std::string& name) const;

    // Removes this component at the end of the running frame (at once when there is no loop);
    // from now on it gets no hooks but OnDestroy, and its routines and timers stop.
    void Destroy();
    // True once Destroy was asked for or removal has begun.
    bool Destroyed() const { return _destroyed; }

protected:
    // True for components that must keep running while their object is hidden (an animator
    // that shows its own panel again). A fixed property of the component: asked again only when
    // something was shown, hidden or moved.
    virtual bool UpdatesWhenHidden() const { return false; }
    virtual void Awake() {}
    virtual void Start() {}
    // A component without Update or LateUpdate of its own is called once: from then on the frame
    // loop passes it by (a derived hook must not call these).
    virtual void Update() { _hasUpdate = false; }
    virtual void LateUpdate() { _hasLateUpdate = false; }
    virtual void OnDestroy() {}

private:
    friend class FrameLoop;
    friend class ScreenObject;

    void Attach(ScreenObject& owner, FrameLoop* loop);
    void Detach();
    // Asks the owner whether it is shown in the hierarchy and remembers the answer.
    void RefreshActive() const;

    ScreenObject* _owner = nullptr;
    FrameLoop* _loop = nullptr;
    bool _enabled = true;
    bool _started = false;
    bool _destroyed = false;
    bool _onDestroyCalled = false;
    bool _hasUpdate = true;     // false once the base Update ran: nothing to call each frame
    bool _hasLateUpdate = true; // the same for LateUpdate
    std::size_t _loopIndex = 0; // place in the loop's list, kept by the loop
    // Whether the owner was shown in the hierarchy (or the component updates hidden) at a hierarchy
    // generation (0: never asked).
    mutable std::uint64_t _activeGeneration = 0;
    mutable bool _active = false;
};
} // namespace wf
