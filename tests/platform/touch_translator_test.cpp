// Recorded touch sequences from a touch screen turned into one pointer per finger: which widget
// each finger presses, where its moves and its end go, and what a lost focus does.
#include "platform/touch_translator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace wf
{
namespace
{
using Kind = TouchEvent::Kind;

// Two pads side by side: A at x 0-99, B at x 200-299 (both y 0-99); elsewhere nothing.
struct Pads
{
    Pads()
    {
        a.setComponentID("A");
        b.setComponentID("B");
    }
    juce::Component* Under(juce::Point<float> p)
    {
        if (p.y < 0 || p.y >= 100) return nullptr;
        if (p.x >= 0 && p.x < 100) return &a;
        if (p.x >= 200 && p.x < 300) return &b;
        return nullptr;
    }
    juce::Component a, b;
};

// Each pointer event written as "Down 1 A in", "Up 2 B out", "Cancel 1 A out" ("-" for no target).
std::string Written(const PointerEvent& e)
{
    static const char* const kinds[] = {"Down", "Move", "Up", "Cancel"};
    return std::string(kinds[static_cast<int>(e.kind)]) + " " + std::to_string(e.pointer) + " " +
           (e.target ? e.target->getComponentID().toStdString() : "-") + (e.inside ? " in" : " out");
}

struct Recording
{
    const char* name;
    std::vector<TouchEvent> touches;
    std::vector<std::string> pointers;
    int stillDown = 0;
};

class TouchSequences : public ::testing::TestWithParam<Recording>
{
};

TEST_P(TouchSequences, GiveEachFingerItsOwnPointerOnThePadItPressed)
{
    Pads pads;
    TouchTranslator translator([&pads](juce::Point<float> p) { return pads.Under(p); });
    std::vector<std::string> heard;
    for (const TouchEvent& touch : GetParam().touches)
        for (const PointerEvent& pointer : translator.Translate(touch))
        {
            heard.push_back(Written(pointer));
            if (pointer.kind != PointerEvent::Kind::Cancel)
            {
                EXPECT_EQ(pointer.position, touch.position);
            }
        }
    EXPECT_EQ(heard, GetParam().pointers);
    EXPECT_EQ(translator.ActiveTouches(), GetParam().stillDown);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, TouchSequences,
    ::testing::Values(
        // Two fingers: A held while B is pressed and let go; pointers 1 and 2, never the mouse's 0.
        Recording{"TwoFingersHoldTwoPads",
                  {{Kind::Begin, 17, {50, 50}},
                   {Kind::Begin, 18, {250, 50}},
                   {Kind::Update, 17, {52, 51}},
                   {Kind::End, 18, {250, 50}},
                   {Kind::End, 17, {52, 51}}},
                  {"Down 1 A in", "Down 2 B in", "Move 1 A in", "Up 2 B in", "Up 1 A in"}},
        // Three fingers; the first lifts, and the next finger takes the freed pointer 1.
        Recording{"ThreeFingersAndAFreedPointer",
                  {{Kind::Begin, 3, {10, 10}},
                   {Kind::Begin, 4, {210, 10}},
                   {Kind::Begin, 5, {150, 50}},
                   {Kind::End, 3, {10, 10}},
                   {Kind::Begin, 6, {20, 20}},
                   {Kind::Update, 5, {260, 50}}},
                  {"Down 1 A in", "Down 2 B in", "Down 3 - out", "Up 1 A in", "Down 1 A in", "Move 3 - out"},
                  3},
        // The window loses the focus with two fingers down: both presses end without a click, and
        // their late ends are ignored.
        Recording{"FocusLostCancelsEveryFinger",
                  {{Kind::Begin, 1, {50, 50}},
                   {Kind::Begin, 2, {250, 50}},
                   {Kind::FocusLost, 0, {}},
                   {Kind::End, 1, {50, 50}},
                   {Kind::Update, 2, {250, 60}}},
                  {"Down 1 A in", "Down 2 B in", "Cancel 1 A out", "Cancel 2 B out"}},
        // A finger slides off its pad onto the other and lifts there: the end goes to the pad it
        // pressed, outside it, and the other pad hears nothing.
        Recording{"AnEndOutsideThePressedPad",
                  {{Kind::Begin, 9, {90, 50}},
                   {Kind::Update, 9, {150, 50}},
                   {Kind::Update, 9, {250, 50}},
                   {Kind::End, 9, {250, 50}}},
                  {"Down 1 A in", "Move 1 A out", "Move 1 A out", "Up 1 A out"}},
        // A repeated begin, and moves and ends of a finger that went down before the window listened.
        Recording{"UnknownAndRepeatedTouchesAreIgnored",
                  {{Kind::Update, 40, {50, 50}},
                   {Kind::End, 40, {50, 50}},
                   {Kind::Begin, 41, {50, 50}},
                   {Kind::Begin, 41, {250, 50}}},
                  {"Down 1 A in"},
                  1}),
    [](const ::testing::TestParamInfo<Recording>& info) { return std::string(info.param.name); });

TEST(TouchTranslator, ATenthFingerIsIgnoredUntilOneLifts)
{
    Pads pads;
    TouchTranslator translator([&pads](juce::Point<float> p) { return pads.Under(p); });
    for (int id = 0; id < TouchTranslator::kMaxTouches; ++id)
        ASSERT_EQ(translator.Translate({Kind::Begin, id, {50, 50}}).size(), 1u);
    EXPECT_TRUE(translator.Translate({Kind::Begin, 100, {50, 50}}).empty());
    EXPECT_TRUE(translator.Translate({Kind::End, 100, {50, 50}}).empty());
    const auto up = translator.Translate({Kind::End, 4, {50, 50}});
    ASSERT_EQ(up.size(), 1u);
    const auto down = translator.Translate({Kind::Begin, 101, {250, 50}});
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].pointer, up[0].pointer);
    EXPECT_EQ(down[0].target, &pads.b);
}
} // namespace
} // namespace wf
