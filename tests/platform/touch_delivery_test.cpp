// Fingers delivered to the widgets of a half-size window showing the full-size design: each finger
// presses the widget under it with its own pointer, buttons stay held per finger, and a knob gets
// the finger as a mouse at design coordinates.
#include "platform/screen/button_view.h"
#include "platform/touch_delivery.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace wf
{
namespace
{
using Kind = TouchEvent::Kind;

// A widget that is not a button: writes down the mouse events it gets.
struct Knob final : juce::Component
{
    void mouseDown(const juce::MouseEvent& e) override { heard.push_back("down " + Where(e)); }
    void mouseDrag(const juce::MouseEvent& e) override
    {
        heard.push_back("drag " + Where(e) + " by " + std::to_string(e.getDistanceFromDragStart()));
    }
    void mouseUp(const juce::MouseEvent& e) override { heard.push_back("up " + Where(e)); }
    static std::string Where(const juce::MouseEvent& e)
    {
        return std::to_string(e.getPosition().x) + "," + std::to_string(e.getPosition().y);
    }
    std::vector<std::string> heard;
};

class TouchDeliveryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window.setSize(1000, 1000);
        window.setVisible(true); // on no desktop: only what the finger finds must be shown
        window.addAndMakeVisible(stage);
        stage.setBounds(0, 0, 2000, 2000);
        stage.setTransform(juce::AffineTransform::scale(0.5f)); // the design shown at half size
        for (auto* widget : std::initializer_list<juce::Component*>{&a, &b, &knob})
            stage.addAndMakeVisible(widget);
        a.setBounds(0, 0, 400, 400);
        b.setBounds(1000, 0, 400, 400);
        knob.setBounds(0, 1000, 400, 400);
        for (ButtonView* button : {&a, &b})
        {
            button->onDown = [this, button](int pointer) { Hear(*button, "down", pointer); };
            button->onUp = [this, button](int pointer) { Hear(*button, "up", pointer); };
            button->onClick = [this, button] { heard.push_back(button->Name() + " click"); };
        }
    }
    void Hear(ButtonView& button, const char* what, int pointer)
    {
        heard.push_back(button.Name() + " " + what + " " + std::to_string(pointer));
    }
    void Touch(Kind kind, int id, juce::Point<float> inWindow)
    {
        for (const PointerEvent& pointer : translator.Translate({kind, id, inWindow}))
            delivery.Deliver(pointer);
    }

    juce::Component window, stage;
    ButtonView a{"A"}, b{"B"};
    Knob knob;
    TouchDelivery delivery{window, stage};
    TouchTranslator translator{[this](juce::Point<float> p) { return delivery.Under(p); }};
    std::vector<std::string> heard;
};

TEST_F(TouchDeliveryTest, TwoFingersHoldTwoButtonsAndLetGoOneByOne)
{
    Touch(Kind::Begin, 7, {100, 100}); // design 200,200: A
    Touch(Kind::Begin, 8, {550, 100}); // design 1100,200: B
    EXPECT_TRUE(a.Pressed());
    EXPECT_TRUE(b.Pressed());
    Touch(Kind::End, 8, {550, 100});
    EXPECT_TRUE(a.Pressed());
    EXPECT_FALSE(b.Pressed());
    Touch(Kind::Update, 7, {400, 100}); // slid off A onto nothing and lifted there: no click
    Touch(Kind::End, 7, {400, 100});
    EXPECT_FALSE(a.Pressed());
    EXPECT_EQ(heard, (std::vector<std::string>{"A down 1", "B down 2", "B up 2", "B click", "A up 1"}));
}

TEST_F(TouchDeliveryTest, TwoFingersOnOneButtonHoldItUntilBothLift)
{
    Touch(Kind::Begin, 1, {50, 50});
    Touch(Kind::Begin, 2, {150, 150});
    EXPECT_EQ(a.PointerCount(), 2);
    Touch(Kind::End, 1, {50, 50});
    EXPECT_TRUE(a.Pressed());
    Touch(Kind::FocusLost, 0, {});
    EXPECT_FALSE(a.Pressed());
    // The cancelled finger lifts without a click.
    EXPECT_EQ(heard, (std::vector<std::string>{"A down 1", "A down 2", "A up 1", "A click", "A up 2"}));
}

TEST_F(TouchDeliveryTest, AKnobGetsTheFingerAsAMouseInDesignCoordinates)
{
    Touch(Kind::Begin, 3, {100, 600}); // design 200,1200: the knob at 200,200 of its own
    Touch(Kind::Update, 3, {100, 550});
    Touch(Kind::End, 3, {100, 550});
    EXPECT_EQ(knob.heard, (std::vector<std::string>{"down 200,200", "drag 200,100 by 100", "up 200,100"}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(TouchDeliveryTest, AFingerOnNothingOrOnAGoneWidgetDoesNothing)
{
    Touch(Kind::Begin, 4, {900, 900}); // the stage itself: no widget
    Touch(Kind::End, 4, {900, 900});
    Touch(Kind::Begin, 5, {100, 100});
    stage.removeChildComponent(&a);
    Touch(Kind::End, 5, {100, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"A down 1"}));
    EXPECT_EQ(delivery.Under({1200, 100}), nullptr); // outside the stage
}
} // namespace
} // namespace wf
