/*
 * Wraps JUCE's viewport and scroll bar so that scrolling reads and writes as a fraction from 0 to
 * 1. The view turns the fraction into pixels over the scrollable range, which is content size less
 * visible size, and sizes its content along the other axis to fit. The stand-alone bar gets the
 * same fraction by making its range one thumb longer than 1.
 */
#include "platform/screen/scroll_view.h"

#include "platform/juce_pch.h"

namespace wf
{
ScrollView::ScrollView(std::string name, std::string tag) : ScreenObject(std::move(name), std::move(tag))
{
    setInterceptsMouseClicks(true, true);
    _viewport.setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    _viewport.setScrollBarsShown(true, false);
    // False leaves ownership here: the content is a member, so the viewport must not delete it.
    _viewport.setViewedComponent(&_content, false);
    _viewport.moved = [this] {
        if (onScrolled)
            onScrolled(Position());
    };
    addAndMakeVisible(_viewport);
}

void ScrollView::SetContentHeight(int height)
{
    _content.setSize(_viewport.getMaximumVisibleWidth(), std::max(0, height));
    LayoutChildren();
}

double ScrollView::Position() const
{
    const int range = _content.getHeight() - _viewport.getViewHeight();
    if (range <= 0)
        return 0.0;
    // Content 1000 high in a view of 400 has a range of 600, so a view position of 150 reads as
    // 0.25.
    return juce::jlimit(0.0, 1.0, static_cast<double>(_viewport.getViewPositionY()) / range);
}

void ScrollView::SetPosition(double position)
{
    const int range = std::max(0, _content.getHeight() - _viewport.getViewHeight());
    _viewport.setViewPosition(0, juce::roundToInt(juce::jlimit(0.0, 1.0, position) * range));
}

void ScrollView::SetContentWidth(int width)
{
    // The switch to sideways scrolling happens once, and no method turns it back.
    if (!_horizontal)
    {
        _horizontal = true;
        _viewport.setScrollBarsShown(false, true);
    }
    _content.setSize(std::max(0, width), SidewaysContentHeight(std::max(0, width)));
    LayoutChildren();
}

int ScrollView::SidewaysContentHeight(int width) const
{
    // The bar takes room below the content only when there is something to scroll to.
    const bool bar = width > getWidth();
    // With a view 300 by 200 and a bar 8 thick, content 900 wide gets a height of 192, while
    // content 300 wide gets the full 200.
    return std::max(0, getHeight() - (bar ? _viewport.getScrollBarThickness() : 0));
}

double ScrollView::HorizontalPosition() const
{
    const int range = _content.getWidth() - _viewport.getViewWidth();
    if (range <= 0)
        return 0.0;
    return juce::jlimit(0.0, 1.0, static_cast<double>(_viewport.getViewPositionX()) / range);
}

void ScrollView::SetHorizontalPosition(double position)
{
    const int range = std::max(0, _content.getWidth() - _viewport.getViewWidth());
    _viewport.setViewPosition(juce::roundToInt(juce::jlimit(0.0, 1.0, position) * range), _viewport.getViewPositionY());
}

int ScrollView::HorizontalOffset() const { return _viewport.getViewPositionX(); }

void ScrollView::SetHorizontalOffset(int offset)
{
    const int range = std::max(0, _content.getWidth() - _viewport.getViewWidth());
    // Content 900 wide in a view of 300 stops at 600, so an offset of 700 becomes 600.
    _viewport.setViewPosition(juce::jlimit(0, range, offset), _viewport.getViewPositionY());
}

void ScrollView::OnResized()
{
    // The viewport takes its new bounds first, because the visible width read below depends on
    // them.
    _viewport.setBounds(getLocalBounds());
    if (_horizontal)
        _content.setSize(_content.getWidth(), SidewaysContentHeight(_content.getWidth()));
    else
        _content.setSize(_viewport.getMaximumVisibleWidth(), _content.getHeight());
    LayoutChildren();
}

Scrollbar::Scrollbar(std::string name, std::string tag, bool vertical)
    : ScreenObject(std::move(name), std::move(tag)), _bar(vertical)
{
    setInterceptsMouseClicks(true, true);
    // The start of the thumb is the value, so the limits reach one thumb past 1. With a thumb of
    // 0.2 they are 0 to 1.2, and at value 1 the thumb covers 1 to 1.2.
    _bar.setRangeLimits(0.0, 1.0 + _thumb, juce::dontSendNotification);
    _bar.setCurrentRange(0.0, _thumb, juce::dontSendNotification);
    _bar.setAutoHide(false);
    _bar.addListener(this);
    addAndMakeVisible(_bar);
}

Scrollbar::~Scrollbar() { _bar.removeListener(this); }

void Scrollbar::SetThumbSize(double size)
{
    // Read before the limits change, since JUCE pushes the thumb inside new limits. Going from 0.5
    // to 0.2 at value 1 would first move the start to 0.7; the saved value puts it back, without
    // notifying.
    const double value = Value();
    _thumb = juce::jlimit(0.01, 1.0, size);
    _bar.setRangeLimits(0.0, 1.0 + _thumb, juce::dontSendNotification);
    _bar.setCurrentRange(value, _thumb, juce::dontSendNotification);
}

double Scrollbar::Value() const { return juce::jlimit(0.0, 1.0, _bar.getCurrentRangeStart()); }

void Scrollbar::SetValue(double value)
{
    // The synchronous notice runs scrollBarMoved before this returns, the same path a drag takes.
    _bar.setCurrentRangeStart(juce::jlimit(0.0, 1.0, value), juce::sendNotificationSync);
}

void Scrollbar::scrollBarMoved(juce::ScrollBar*, double)
{
    if (onValueChanged)
        onValueChanged(Value());
}

void Scrollbar::OnResized() { _bar.setBounds(getLocalBounds()); }
} // namespace wf
