// A channel strip's knob picture and LED bar for every value, on a bare strip.
#include "fx/slider_script.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/image_view.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Checks each value twice: through the static KnobAngle and LitLeds functions, then on a strip
// built from bare image views and driven by ROTATE_VOLUME_BUTTON. An empty optional means that the
// value has no angle or bar, and the strip must then keep the look it had before.
struct TableCase
{
    int value;
    std::optional<float> angle;
    std::optional<int> lit;
};

class StripTables : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(StripTables, KnobAngleAndLedBar)
{
    const TableCase c = GetParam();
    EXPECT_EQ(SliderScript::KnobAngle(c.value), c.angle);
    EXPECT_EQ(SliderScript::LitLeds(c.value), c.lit);

    // The same on screen: the picture turns clockwise for a rising value, the bar lights from LED 1.
    FrameLoop loop;
    ScreenObject strip;
    SliderScript& script = strip.AddComponent<SliderScript>();
    script.Volume_image = &strip.AddChild<ImageView>();
    // LEDS is filled and read from index 1, so the index matches the LED's number.
    for (int led = 1; led <= SliderScript::kLeds; ++led)
    {
        script.LEDS[std::size_t(led)] = &strip.AddChild<ImageView>();
        script.LEDS[std::size_t(led)]->SetColour(juce::Colours::red); // neither look yet
    }
    // An angle that no case expects, so a picture left alone can be told from one turned to 0.
    script.Volume_image->SetRotation(33.0f);
    script.ROTATE_VOLUME_BUTTON(float(c.value) + 0.7f); // truncated toward zero
    EXPECT_EQ(script.Slider_integer_Value, c.value);
    // The rotation is the negated angle: value 1 gives -140 and value 9 gives 20.
    EXPECT_FLOAT_EQ(script.Volume_image->Rotation(), c.angle ? -*c.angle : 33.0f);
    for (int led = 1; led <= SliderScript::kLeds; ++led)
        EXPECT_EQ(script.LEDS[std::size_t(led)]->Colour(), !c.lit          ? juce::Colours::red
                                                           : led <= *c.lit ? script.LED_ON
                                                                           : script.LED_OFF)
            << "LED " << led;
}

// From 1 to 15 the angle is 160 - 20 * value, so 8 gives 0. Value 0 stands apart at 180, 16
// repeats 15, and 17 and 40 have no entry.
INSTANTIATE_TEST_SUITE_P(Values, StripTables,
                         ::testing::Values(TableCase{0, 180.0f, 0}, TableCase{1, 140.0f, 1},
                                           TableCase{2, 120.0f, 2}, TableCase{8, 0.0f, 8},
                                           TableCase{9, -20.0f, 9}, TableCase{14, -120.0f, 14},
                                           TableCase{15, -140.0f, 15}, TableCase{16, -140.0f, 15},
                                           TableCase{17, std::nullopt, std::nullopt},
                                           TableCase{40, std::nullopt, std::nullopt}));
} // namespace
} // namespace wf
