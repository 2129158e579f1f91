// Button widget: pointer down, up and click handlers, one look per state, and one pointer per
// finger, so several buttons can be held at once (message thread).
//
// Handlers run on the message thread when JUCE delivers the pointer event. A click is a press and
// release of the same pointer inside the button. Each handler gets the pointer's index (0 = mouse
// or first finger).
#pragma once

#include "platform/screen/pictures.h"
#include "platform/screen/screen_object.h"

#include <functional>
#include <set>

namespace wf
{
class ButtonView : public ScreenObject
{
public:
    explicit ButtonView(std::string name = {}, std::string tag = {}, std::string label = {});

    std::function<void(int pointer)> onDown;
    std::function<void(int pointer)> onUp;
    std::function<void()> onClick;
    // Called once per press when the pointer that pressed slides away by more than kSlideDistance:
    // the finger is swiping (a list or the grid scrolls), not tapping; that press then makes no click.
    std::function<void(int pointer)> onSlide;
    static constexpr float kSlideDistance = 14.0f;

    void SetLabel(std::string label);
    const std::string& Label() const { return _label; }
    void SetPicture(Picture picture);
    // Colour of the face when idle, and of the face while pressed.
    void SetColours(juce::Colour idle, juce::Colour pressed);
    // Image for the idle and the pressed state (invalid: the drawn face).
    void SetImages(juce::Image idle, juce::Image pressed);
    // A disabled button ignores pointers and shows dimmed.
    void SetInteractable(bool interactable);
    bool Interactable() const { return _interactable; }
    // True while at least one pointer holds the button.
    bool Pressed() const { return !_pointers.empty(); }
    int PointerCount() const { return static_cast<int>(_pointers.size()); }
    // Presses and releases it as a click would (for bindings and tests).
    void Click();

    // The same press, slide and release for a finger JUCE does not report as a pointer of its own (a
    // touch screen on X11): its pointer index, how far it is from where it went down, and whether it
    // lifted inside the button.
    void PointerDown(int pointer);
    void PointerDrag(int pointer, float distanceFromStart);
    void PointerUp(int pointer, bool inside);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    std::string _label;
    Picture _picture = Picture::None;
    juce::Colour _idle, _pressed;
    juce::Image _idleImage, _pressedImage;
    bool _interactable = true;
    std::set<int> _pointers;
    std::set<int> _slid; // pointers whose slide was reported
};
} // namespace wf
