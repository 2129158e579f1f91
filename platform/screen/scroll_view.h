// Scroll view over JUCE's viewport: children go into its content, which can be dragged and flung
// with a finger; the vertical position reads and writes as 0 (top) .. 1 (bottom) (message thread).
// A view given a content width scrolls sideways instead (the step grid's pages).
// Scrollbar: a stand-alone bar whose value 0..1 follows drags and can be set.
#pragma once

#include "platform/screen/screen_object.h"

#include <functional>

namespace wf
{
class ScrollView : public ScreenObject
{
public:
    explicit ScrollView(std::string name = {}, std::string tag = {});

    // Height of the content in design pixels (its width follows the view).
    void SetContentHeight(int height);
    int ContentHeight() const { return _content.getHeight(); }
    // Vertical position: 0 at the top, 1 at the bottom; 0 when everything fits.
    double Position() const;
    void SetPosition(double position);
    // Width of the content in design pixels; from then on the view scrolls sideways, and the
    // content keeps this width and takes the view's height less the bar's when there is a bar.
    void SetContentWidth(int width);
    int ContentWidth() const { return _content.getWidth(); }
    // Horizontal position: 0 at the left, 1 at the right; 0 when everything fits.
    double HorizontalPosition() const;
    void SetHorizontalPosition(double position);
    // The same in design pixels of the content at the view's left edge (kept within the content).
    int HorizontalOffset() const;
    void SetHorizontalOffset(int offset);
    // Back to the top (lists do this when they are rebuilt).
    void ResetToTop() { SetPosition(0.0); }
    std::function<void(double position)> onScrolled;

protected:
    juce::Component& ChildHost() override { return _content; }
    void OnResized() override;

private:
    int SidewaysContentHeight(int width) const;
    struct Viewport final : juce::Viewport
    {
        std::function<void()> moved;
        void visibleAreaChanged(const juce::Rectangle<int>&) override
        {
            if (moved)
                moved();
        }
    };
    Viewport _viewport;
    juce::Component _content;
    bool _horizontal = false;
};

class Scrollbar : public ScreenObject, private juce::ScrollBar::Listener
{
public:
    explicit Scrollbar(std::string name = {}, std::string tag = {}, bool vertical = true);
    ~Scrollbar() override;

    // Fraction of the track the thumb covers (0..1).
    void SetThumbSize(double size);
    double Value() const;
    // Sets the value (clamped to 0..1); calls onValueChanged when it changes.
    void SetValue(double value);
    std::function<void(double value)> onValueChanged;

protected:
    void OnResized() override;

private:
    void scrollBarMoved(juce::ScrollBar*, double) override;
    juce::ScrollBar _bar;
    double _thumb = 0.2;
};
} // namespace wf
