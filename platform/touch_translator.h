// Fingers on a touch screen turned into pointers for the widgets: each touch gets a pointer index of
// its own (1-9; 0 stays the mouse's), presses the object under it when it begins, and its moves and
// its end go to that same object, wherever the finger is by then. Losing the window's focus cancels
// every touch. Pure bookkeeping, no window system (message thread).
#pragma once

#include "platform/juce_pch.h"

#include <array>
#include <functional>
#include <vector>

namespace wf
{
// One touch event as the window system reports it.
struct TouchEvent
{
    enum class Kind
    {
        Begin,
        Update,
        End,
        FocusLost // the window lost the focus: every touch ends without a click
    };
    Kind kind = Kind::Begin;
    int touchId = 0; // the window system's number for the finger (unused for FocusLost)
    juce::Point<float> position;
};

// What a widget receives for one finger.
struct PointerEvent
{
    enum class Kind
    {
        Down,
        Move,
        Up,    // the finger lifted; `inside` tells whether over the object it pressed
        Cancel // the finger's press ends without a click
    };
    Kind kind = Kind::Down;
    int pointer = 0;
    juce::Component* target = nullptr; // the object the finger pressed (null: nothing there)
    juce::Point<float> position;
    bool inside = false; // the position lies on the target
};

class TouchTranslator
{
  public:
    static constexpr int kFirstPointer = 1;
    static constexpr int kMaxTouches = 9;
    // What lies under a point (null: nothing that takes a finger).
    using HitTest = std::function<juce::Component*(juce::Point<float>)>;

    explicit TouchTranslator(HitTest hitTest) : _hitTest(std::move(hitTest)) {}
    // The pointer events one touch event makes (none for a finger it does not know, or a tenth).
    std::vector<PointerEvent> Translate(const TouchEvent& event);
    // Fingers on the screen now.
    int ActiveTouches() const;

  private:
    struct Finger
    {
        bool active = false;
        int touchId = 0;
        juce::Component* target = nullptr;
        juce::Point<float> last;
    };
    Finger* Find(int touchId);

    HitTest _hitTest;
    std::array<Finger, kMaxTouches> _fingers{};
};
} // namespace wf
