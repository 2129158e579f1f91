/*
 * Watches the owning button in Update and calls the action again as its held time passes each due
 * moment.
 */
#include "platform/screen/hold_repeat.h"

#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"

namespace wf
{
HoldRepeat::HoldRepeat(std::function<void()> action, double delay, double interval)
    : _action(std::move(action)), _delay(delay), _interval(interval)
{
}

void HoldRepeat::Awake() { _button = dynamic_cast<const ButtonView*>(&Owner()); }

void HoldRepeat::Update()
{
    if (_button == nullptr || !_button->Pressed())
    {
        _held = -1.0;
        return;
    }
    if (_held < 0.0)
    {
        // The press itself already acted through the button's handler.
        _held = 0.0;
        _nextRepeat = _delay;
        return;
    }
    _held += Time().unscaledDeltaTime;
    // A slow frame makes up for missed repeats: with 0.45 and 0.08, reaching 0.62 seconds runs
    // those due at 0.45, 0.53 and 0.61.
    while (_held >= _nextRepeat && _action)
    {
        _action();
        _nextRepeat += _interval;
    }
}
} // namespace wf
