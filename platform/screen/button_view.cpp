/*
 * Draws a button and turns presses into handler calls. Mouse events and direct callers meet in
 * PointerDown, PointerDrag and PointerUp, which share two sets: the pointers now holding the
 * button and those that have slid. A press must be in the first set for its slide or release to
 * count, and a slide recorded in the second cancels the click. Painting reads the first set to
 * choose the pressed look.
 */
#include "platform/screen/button_view.h"

#include "platform/juce_pch.h"
#include "platform/screen/theme.h"

namespace wf
{
ButtonView::ButtonView(std::string name, std::string tag, std::string label)
    : ScreenObject(std::move(name), std::move(tag)), _label(std::move(label)), _idle(Theme::kRaised),
      _pressed(Theme::kAccent)
{
    setInterceptsMouseClicks(true, false);
}

void ButtonView::SetLabel(std::string label)
{
    _label = std::move(label);
    repaint();
}

void ButtonView::SetPicture(Picture picture)
{
    _picture = picture;
    repaint();
}

void ButtonView::SetColours(juce::Colour idle, juce::Colour pressed)
{
    _idle = idle;
    _pressed = pressed;
    repaint();
}

void ButtonView::SetImages(juce::Image idle, juce::Image pressed)
{
    _idleImage = std::move(idle);
    _pressedImage = std::move(pressed);
    repaint();
}

void ButtonView::SetInteractable(bool interactable)
{
    _interactable = interactable;
    // Forgets presses in progress, so their later release finds no pointer and calls neither onUp
    // nor onClick.
    if (!interactable)
        _pointers.clear();
    repaint();
}

void ButtonView::Click()
{
    if (!_interactable)
        return;
    // Calls the handlers directly as pointer 0 without entering it in _pointers, so the button
    // never takes its pressed look here.
    if (onDown)
        onDown(0);
    if (onUp)
        onUp(0);
    if (onClick)
        onClick();
}

void ButtonView::mouseDown(const juce::MouseEvent& e)
{
    PointerDown(e.source.getIndex());
}

void ButtonView::mouseDrag(const juce::MouseEvent& e)
{
    PointerDrag(e.source.getIndex(), e.getOffsetFromDragStart().toFloat().getDistanceFromOrigin());
}

void ButtonView::mouseUp(const juce::MouseEvent& e)
{
    PointerUp(e.source.getIndex(), getLocalBounds().contains(e.getPosition()));
}

void ButtonView::PointerDown(int pointer)
{
    if (!_interactable)
        return;
    _pointers.insert(pointer);
    repaint();
    if (onDown)
        onDown(pointer);
}

void ButtonView::PointerDrag(int pointer, float distanceFromStart)
{
    // Ignores a drag whose press was not accepted, and reports a slide once per press even if the
    // finger comes back.
    if (_pointers.count(pointer) == 0 || _slid.count(pointer) != 0)
        return;
    if (distanceFromStart <= kSlideDistance)
        return;
    _slid.insert(pointer);
    if (onSlide)
        onSlide(pointer);
}

void ButtonView::PointerUp(int pointer, bool inside)
{
    // A swipe that started on the button scrolls what holds it; it is not a click.
    const bool slid = _slid.erase(pointer) > 0;
    if (_pointers.erase(pointer) == 0)
        return;
    repaint();
    // Handlers may remove this button; keep what is needed before calling them.
    juce::Component::SafePointer<ButtonView> self(this);
    if (onUp)
        onUp(pointer);
    // The self test comes first because the members after it can't be read once onUp has deleted
    // the button.
    if (self != nullptr && inside && !slid && onClick)
        onClick();
}

void ButtonView::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const bool down = Pressed();
    // Without a valid pressed image, the idle one serves both states; without a valid idle image,
    // the unpressed button gets the drawn face.
    const juce::Image& image = down && _pressedImage.isValid() ? _pressedImage : _idleImage;
    if (image.isValid())
        g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
    else
    {
        const float corner = std::min(area.getWidth(), area.getHeight()) * 0.18f;
        const auto face = area.reduced(down ? 3.0f : 1.0f);
        // The rim is the face in the outline colour showing around a smaller face: two fills cost
        // far less than stroking the outline, and a full screen has more than a thousand buttons.
        g.setColour(down ? _pressed.brighter(0.4f) : Theme::kOutline);
        g.fillRoundedRectangle(face, corner);
        g.setColour(down ? _pressed : _idle);
        g.fillRoundedRectangle(face.reduced(2.0f), std::max(0.0f, corner - 2.0f));
    }
    const juce::Colour ink = _interactable ? Theme::kText : Theme::kMutedText;
    // A 200 by 100 button is inset by 12 on each side, leaving 176 by 76. With a label, the
    // picture takes the left 76 by 76 and the text the remaining 100.
    auto content = area.reduced(area.getHeight() * 0.12f);
    if (_picture != Picture::None)
    {
        const auto iconArea = _label.empty() ? content : content.removeFromLeft(content.getHeight());
        DrawPicture(g, _picture, iconArea, ink);
    }
    if (!_label.empty())
    {
        g.setColour(ink);
        g.setFont(Theme::Font(std::min(44.0f, area.getHeight() * 0.38f), true));
        g.drawFittedText(juce::String::fromUTF8(_label.c_str()), content.toNearestInt(), juce::Justification::centred, 1,
                         0.7f);
    }
    if (!_interactable)
    {
        g.setColour(Theme::kBackground.withAlpha(0.45f));
        g.fillRoundedRectangle(area, std::min(area.getWidth(), area.getHeight()) * 0.18f);
    }
}
} // namespace wf
