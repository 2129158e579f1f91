/*
 * Keeps a table of the fingers that are down and turns each touch event into pointer events. Begin
 * claims a slot and fixes its target by hit test, Update and End look the slot up by touch id, and
 * End or a lost focus frees it.
 */
#include "platform/touch_translator.h"

#include <algorithm>

namespace wf
{
TouchTranslator::Finger* TouchTranslator::Find(int touchId)
{
    // Freed slots go back to touch id 0, so the active flag is what keeps them from matching a
    // real id.
    for (Finger& finger : _fingers)
        if (finger.active && finger.touchId == touchId) return &finger;
    return nullptr;
}

int TouchTranslator::ActiveTouches() const
{
    return static_cast<int>(
        std::count_if(_fingers.begin(), _fingers.end(), [](const Finger& f) { return f.active; }));
}

std::vector<PointerEvent> TouchTranslator::Translate(const TouchEvent& event)
{
    std::vector<PointerEvent> out;
    const auto pointerOf = [this](const Finger& finger)
    { return kFirstPointer + static_cast<int>(&finger - _fingers.data()); };
    if (event.kind == TouchEvent::Kind::FocusLost)
    {
        for (Finger& finger : _fingers)
            if (finger.active)
            {
                // A focus event has no position, so the last known one is sent, before the slot is
                // cleared.
                out.push_back(
                    {PointerEvent::Kind::Cancel, pointerOf(finger), finger.target, finger.last, false});
                finger = {};
            }
        return out;
    }
    Finger* finger = Find(event.touchId);
    if (event.kind == TouchEvent::Kind::Begin)
    {
        if (finger != nullptr) return out; // a repeated begin: the finger is already down
        // The lowest free slot is taken: if pointers 1 and 2 are down and 1 lifts, the next finger
        // becomes 1.
        const auto free =
            std::find_if(_fingers.begin(), _fingers.end(), [](const Finger& f) { return !f.active; });
        if (free == _fingers.end()) return out; // more fingers than pointers: the extra one is ignored
        *free = {true, event.touchId, _hitTest(event.position), event.position};
        // A finger that hits nothing still holds its slot and reports a null target.
        out.push_back({PointerEvent::Kind::Down, pointerOf(*free), free->target, event.position,
                       free->target != nullptr});
        return out;
    }
    if (finger == nullptr) return out; // a finger that began before the window listened, or a tenth
    finger->last = event.position;
    const bool inside = finger->target != nullptr && _hitTest(event.position) == finger->target;
    const auto kind =
        event.kind == TouchEvent::Kind::Update ? PointerEvent::Kind::Move : PointerEvent::Kind::Up;
    out.push_back({kind, pointerOf(*finger), finger->target, event.position, inside});
    if (kind == PointerEvent::Kind::Up) *finger = {};
    return out;
}
} // namespace wf
