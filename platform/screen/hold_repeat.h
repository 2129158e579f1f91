// Repeats a button's action while a finger or the mouse holds it: once on the press (the button's own
// handler), then again after `delay` seconds and every `interval` seconds until release, as the keys of
// an instrument's value steppers do (message thread only).
#pragma once

#include "platform/frame/behaviour.h"

#include <functional>

namespace wf
{
class ButtonView;

class HoldRepeat final : public Behaviour
{
public:
    // Attach to the button itself; `action` is what one repeat does.
    explicit HoldRepeat(std::function<void()> action, double delay = 0.45, double interval = 0.08);

protected:
    void Awake() override;
    void Update() override;

private:
    const ButtonView* _button = nullptr; // the owner, when it is a button
    std::function<void()> _action;
    double _delay;
    double _interval;
    double _held = -1.0; // real seconds the button has been held; −1 while released
    double _nextRepeat = 0.0;
};
} // namespace wf
