/*
 * Passes each pointer event on to its target by calling the widget's handlers directly. Deliver
 * remembers where each finger went down, in the target's own coordinates, and later moves are
 * measured from there, so one instance has to see a finger's whole press.
 */
#include "platform/touch_delivery.h"

#include "platform/screen/button_view.h"

namespace wf
{
juce::Component* TouchDelivery::Under(juce::Point<float> inRoot) const
{
    juce::Component* hit = _root.getComponentAt(inRoot);
    // The whole window is searched first, so a widget lying over `within` but outside it hides
    // what is beneath and the answer is null.
    return hit != nullptr && (hit == &_within || _within.isParentOf(hit)) ? hit : nullptr;
}

void TouchDelivery::Deliver(const PointerEvent& pointer)
{
    juce::Component* target = pointer.target;
    // Pointers 1 to 9 become slots 0 to 8; the mouse's 0 gives -1 and is dropped.
    const int slot = pointer.pointer - TouchTranslator::kFirstPointer;
    if (target == nullptr || !_root.isParentOf(target) || slot < 0 || slot >= TouchTranslator::kMaxTouches)
        return;
    const auto index = static_cast<std::size_t>(slot);
    const juce::Point<float> at = target->getLocalPoint(&_root, pointer.position);
    if (pointer.kind == PointerEvent::Kind::Down) _downAt[index] = at;
    const bool released =
        pointer.kind == PointerEvent::Kind::Up || pointer.kind == PointerEvent::Kind::Cancel;
    if (auto* button = dynamic_cast<ButtonView*>(target))
    {
        if (pointer.kind == PointerEvent::Kind::Down)
            button->PointerDown(pointer.pointer);
        else if (pointer.kind == PointerEvent::Kind::Move)
            button->PointerDrag(pointer.pointer, at.getDistanceFrom(_downAt[index]));
        else
            button->PointerUp(pointer.pointer, pointer.kind == PointerEvent::Kind::Up && pointer.inside);
        return;
    }
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods =
        released ? juce::ModifierKeys() : juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // The stored press position lets a knob work out how far the finger has dragged.
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0,
                                 0, target, target, now, _downAt[index], now, 1, false);
    if (pointer.kind == PointerEvent::Kind::Down)
        target->mouseDown(event);
    else if (pointer.kind == PointerEvent::Kind::Move)
        target->mouseDrag(event);
    else
        target->mouseUp(event);
}
} // namespace wf
