// Widgets: k-th queries, templates, slider and drop-down notification, animator flags, scrolling,
// hit testing and buttons held together.
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/drop_down.h"
#include "platform/screen/image_view.h"
#include "platform/screen/layouts.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/templates.h"
#include "platform/screen/text_view.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
class WidgetTest : public testing::Test
{
protected:
    WidgetTest() { root.setBounds(0, 0, 1920, 1080); }
    // Each RunFrame moves the clock on by 0.25 seconds, the step that the animation numbers below
    // are built on.
    FrameLoop loop{std::make_unique<ManualClock>(0.25)};
    ScreenObject root{"root"};
};

TEST_F(WidgetTest, NthImageOnAndBeneathAPadCountsItsOwnFirst)
{
    // A pad: its own image, then an activity indicator, then a step clock inside a frame.
    auto& pad = root.AddChild<ImageView>("DRUM_PAD_1");
    pad.AddChild<TextView>("label");
    pad.AddChild<ImageView>("indicator");
    pad.AddChild("frame").AddChild<ImageView>("clock");
    root.AddChild<ImageView>("after");
    // k counts from zero and starts with the pad's own image. The label is passed over as it is no
    // image, and 3 gives null because the image named after is the pad's sibling, not beneath it.
    const std::pair<int, const char*> cases[] = {{0, "DRUM_PAD_1"}, {1, "indicator"}, {2, "clock"}, {3, nullptr}, {-1, nullptr}};
    for (const auto& [k, expected] : cases)
    {
        ImageView* found = pad.FindNth<ImageView>(k);
        if (expected == nullptr)
            EXPECT_EQ(found, nullptr) << k;
        else
            EXPECT_EQ(found ? found->Name() : "", expected) << k;
    }
    EXPECT_EQ(root.FindNth<TextView>(0)->Name(), "label");
    EXPECT_EQ(root.FindAllOf<ImageView>().size(), 4u);
    pad.FindByName("frame")->AddComponent<CanvasGroup>();
    EXPECT_EQ(root.FindNth<CanvasGroup>(0), pad.FindByName("frame")->GetComponent<CanvasGroup>());
    EXPECT_EQ(root.FindNth<CanvasGroup>(1), nullptr);
}

TEST_F(WidgetTest, TemplatesBuildIndependentCopiesUnderTheParent)
{
    Templates templates;
    // Builds a fresh object with its own children each time it runs. If copies shared their
    // children, the new title of a would show up in b.
    templates.Register("ButtonObject", [] {
        auto item = std::make_unique<ScreenObject>("ButtonObject");
        item->AddChild<ButtonView>("button");
        item->AddChild<TextView>("title", "", "- Empty -");
        item->AddChild<TextView>("date");
        return item;
    });
    ScreenObject* a = templates.Instantiate("ButtonObject", root);
    ScreenObject* b = templates.Instantiate("ButtonObject", root);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->FindNth<TextView>(0)->SetText("Saved Beat 1");
    EXPECT_EQ(b->FindNth<TextView>(0)->Text(), "- Empty -");
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(b->SiblingIndex(), 1);
    EXPECT_EQ(templates.Instantiate("Missing", root), nullptr);
    EXPECT_EQ(root.ChildCount(), 2);
}

struct SliderCase
{
    double set;
    double expected;
    bool notifies;
};

TEST_F(WidgetTest, SliderClampsSnapsAndNotifiesOnlyOnChange)
{
    auto& knob = root.AddChild<SliderView>("knob", "", SliderView::Style::Rotary);
    knob.SetRange(0, 16);
    knob.SetWholeNumbers(true);
    knob.SetValueSilently(8);
    std::vector<double> heard;
    knob.onValueChanged = [&](double v) { heard.push_back(v); };
    // The cases run on one knob in this order, each starting from the value the last one left,
    // beginning at 8. 40 is clamped to 16 and reported; 99 is clamped to the same 16 and stays
    // silent. 3.4 snaps to 3, and 3.2 then snaps to the 3 already held. Another order would change
    // which cases notify.
    const SliderCase cases[] = {{8, 8, false}, {12, 12, true}, {40, 16, true}, {99, 16, false},
                                {-3, 0, true}, {3.4, 3, true}, {3.2, 3, false}};
    for (const auto& c : cases)
    {
        heard.clear();
        knob.SetValue(c.set);
        EXPECT_EQ(knob.Value(), c.expected) << c.set;
        EXPECT_EQ(heard.size(), c.notifies ? 1u : 0u) << c.set;
    }
}

TEST_F(WidgetTest, DropDownSelectsByIndexAndReportsChanges)
{
    auto& list = root.AddChild<DropDown>("export");
    list.SetEntries({"WAV", "Crop", "Trim"});
    std::vector<int> heard;
    list.onChanged = [&](int i) { heard.push_back(i); };
    EXPECT_EQ(list.SelectedIndex(), 0);
    list.SetSelectedIndex(2);
    list.SetSelectedIndex(2);
    // Three entries end at index 2, so 7 clears the selection to -1 and reports that as a change.
    // The repeated 2 before it reports nothing.
    list.SetSelectedIndex(7);
    EXPECT_EQ(list.Entry(1), "Crop");
    EXPECT_EQ(heard, (std::vector<int>{2, -1}));
    EXPECT_EQ(list.SelectedIndex(), -1);
    list.SetEntries({});
    EXPECT_EQ(list.EntryCount(), 0);
}

TEST_F(WidgetTest, AnimatorFlagSlidesItsPanelInAndOut)
{
    auto& panel = root.AddChild("SAVED_BEATS_PANEL");
    panel.SetRect(0, 500, 1920, 580);
    auto& animator = panel.AddComponent<Animator>();
    animator.Bind("ON", panel, Animator::Motion::SlideUp, 1.0);
    EXPECT_FALSE(panel.Shown());
    EXPECT_FALSE(animator.GetBool("ON"));
    animator.SetBool("ON", true);
    std::vector<double> progress;
    for (int i = 0; i < 5; ++i)
    {
        loop.RunFrame();
        progress.push_back(animator.Progress("ON"));
    }
    // One second at 0.25 per frame takes four frames; the fifth stays at 1.0 instead of running
    // past it.
    EXPECT_EQ(progress, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 1.0}));
    EXPECT_TRUE(panel.Shown());
    // The slide moves the panel by its transform, so a panel that has arrived must have none left
    // and stand at its own bounds.
    EXPECT_TRUE(panel.getTransform().isIdentity());
    animator.SetBool("ON", false);
    loop.RunFrame();
    EXPECT_GT(panel.getTransform().getTranslationY(), 0.0f); // on its way down
    loop.RunFrames(3);
    EXPECT_FALSE(panel.Shown());
    EXPECT_EQ(animator.Progress("never"), -1.0);
}

// A panel that rests skips its frames; one held back by frozen time, or sent off again by a flag set
// on the frame it arrived, still moves on.
TEST_F(WidgetTest, AnimatorMovesOnAfterFrozenTimeAndRestsWhenArrived)
{
    auto& panel = root.AddChild("EFFECTS_PANEL");
    panel.SetRect(0, 500, 1920, 580);
    auto& animator = panel.AddComponent<Animator>();
    animator.Bind("ON", panel, Animator::Motion::Fade, 0.5);
    animator.SetBool("ON", true);
    // With a scale of 0 the frames still run but no time passes, so the fade stays at 0 though its
    // flag is on. Once time runs again, two frames of 0.25 cover its 0.5 seconds.
    loop.SetTimeScale(0.0);
    loop.RunFrames(3);
    EXPECT_EQ(animator.Progress("ON"), 0.0);
    loop.SetTimeScale(1.0);
    loop.RunFrames(2);
    EXPECT_EQ(animator.Progress("ON"), 1.0);
    EXPECT_EQ(panel.getAlpha(), 1.0f);
    panel.setAlpha(0.3f); // someone else's change to a resting panel is left alone
    // Read back rather than compared with 0.3f, because JUCE stores the alpha with less precision
    // than a float.
    const float alpha = panel.getAlpha();
    loop.RunFrames(2);
    EXPECT_EQ(panel.getAlpha(), alpha);
    animator.SetBool("ON", false);
    loop.RunFrame();
    EXPECT_EQ(animator.Progress("ON"), 0.5);
    // The fade turns back from where it stands: one frame took it from 1.0 to 0.5, and one more
    // brings it to 1.0 again.
    animator.SetBool("ON", true);
    loop.RunFrame();
    EXPECT_EQ(animator.Progress("ON"), 1.0);
    EXPECT_EQ(panel.getAlpha(), 1.0f);
}

TEST_F(WidgetTest, ScrollViewPositionAndResetToTop)
{
    auto& view = root.AddChild<ScrollView>("list");
    view.SetRect(0, 0, 400, 300);
    auto& content = view.AddChild<VerticalLayout>("items");
    for (int i = 0; i < 10; ++i)
        content.AddChild("item").setSize(400, 100);
    // The spacing must be set before the height is asked for: ten items of 100 with no gaps give
    // the content height of 1000, and the item at index 9 starts at 900.
    content.SetSpacing(0, 0);
    view.SetContentHeight(content.PreferredHeight());
    content.setBounds(0, 0, 400, content.PreferredHeight());
    content.SetSpacing(0, 0);
    EXPECT_EQ(view.ContentHeight(), 1000);
    EXPECT_EQ(content.Child(9)->getY(), 900);
    view.SetPosition(0.5);
    EXPECT_NEAR(view.Position(), 0.5, 0.01);
    // The position is a fraction from 0 at the top to 1 at the bottom, and 3.0 is held at 1.
    view.SetPosition(3.0);
    EXPECT_EQ(view.Position(), 1.0);
    view.ResetToTop();
    EXPECT_EQ(view.Position(), 0.0);
}

TEST_F(WidgetTest, PointerGoesToTheTopmostObjectThatTakesIt)
{
    auto& under = root.AddChild<ButtonView>("under");
    under.SetRect(100, 100, 200, 200);
    auto& decoration = root.AddChild("decoration"); // plain object on top: lets pointers through
    decoration.SetRect(0, 0, 400, 400);
    auto& cover = root.AddChild<ImageView>("cover");
    cover.SetRect(250, 250, 200, 200);
    auto& coverGroup = cover.AddComponent<CanvasGroup>();

    struct Case
    {
        juce::Point<int> at;
        float coverOpacity;
        const juce::Component* expected;
    };
    // The point 280,280 lies in both under (100 to 300) and cover (250 to 450). The cover was
    // added later and wins while opaque; at opacity 0 it lets the pointer through to under.
    const Case cases[] = {{{150, 150}, 1.0f, &under}, {{280, 280}, 1.0f, &cover}, {{280, 280}, 0.0f, &under},
                          {{900, 900}, 1.0f, nullptr}};
    for (const auto& c : cases)
    {
        coverGroup.SetOpacity(c.coverOpacity);
        juce::Component* hit = root.getComponentAt(c.at);
        EXPECT_EQ(hit == &root ? nullptr : hit, c.expected) << c.at.toString();
    }
}

TEST_F(WidgetTest, TwoButtonsHeldAtOnceReleaseSeparately)
{
    auto& a = root.AddChild<ButtonView>("LEAD_1");
    auto& b = root.AddChild<ButtonView>("LEAD_2");
    a.SetRect(0, 0, 200, 200);
    b.SetRect(300, 0, 200, 200);
    std::vector<std::string> heard;
    for (ButtonView* button : {&a, &b})
    {
        button->onDown = [&heard, button](int) { heard.push_back(button->Name() + " down"); };
        button->onUp = [&heard, button](int) { heard.push_back(button->Name() + " up"); };
        button->onClick = [&heard, button] { heard.push_back(button->Name() + " click"); };
    }
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Both buttons get events from the one main mouse source, so the target is what tells the
    // presses apart. The point is in the target's own coordinates: 50,50 is inside its 200 by 200,
    // 500,500 is outside.
    auto event = [&](ButtonView& target, juce::Point<float> at) {
        return juce::MouseEvent(source, at, {}, 1.0f, 0, 0, 0, 0, &target, &target, juce::Time::getCurrentTime(), at,
                                juce::Time::getCurrentTime(), 1, false);
    };
    a.mouseDown(event(a, {50, 50}));
    b.mouseDown(event(b, {50, 50}));
    EXPECT_TRUE(a.Pressed());
    EXPECT_TRUE(b.Pressed());
    a.mouseUp(event(a, {50, 50}));
    EXPECT_FALSE(a.Pressed());
    EXPECT_TRUE(b.Pressed());
    b.mouseUp(event(b, {500, 500})); // released outside: no click
    EXPECT_EQ(heard, (std::vector<std::string>{"LEAD_1 down", "LEAD_2 down", "LEAD_1 up", "LEAD_1 click", "LEAD_2 up"}));
    b.SetInteractable(false);
    b.mouseDown(event(b, {50, 50}));
    EXPECT_FALSE(b.Pressed());
}

TEST_F(WidgetTest, AnchorsFollowTheParentSize)
{
    auto& panel = root.AddChild("panel");
    panel.SetAnchors(0.5f, 0.0f, 1.0f, 1.0f);
    panel.SetOffsets(10, 20, -10, -20);
    // Anchors are fractions of the parent, and offsets are pixels added to them. Left is 0.5 *
    // 1920 + 10 = 970 and right is 1920 - 10 = 1910, so the width is 940; the height is 1080 - 20
    // - 20 = 1040.
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(970, 20, 940, 1040));
    root.setBounds(0, 0, 1000, 500);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(510, 20, 480, 460));
    // Left becomes 500 + 600 = 1100 and right 1000 - 600 = 400; the negative width of -700 is cut
    // to 0.
    panel.SetOffsets(600, 0, -600, 0); // turned inside out: collapses
    EXPECT_EQ(panel.getWidth(), 0);
    panel.SetLocalScale(2, 2);
    EXPECT_FALSE(panel.getTransform().isIdentity());
}
} // namespace
} // namespace wf
