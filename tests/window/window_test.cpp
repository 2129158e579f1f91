// The app shell in its real window: the splash hands over on the real clock, fingers and the mouse
// reach the objects under them through the window's peer, Escape is the back key, closing quits.
// The tests share one window and run in file order; the last one closes it.
#include "app/app_shell.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/canvas_group.h"
#include "window/window_test_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf::window_test
{
namespace
{
using Source = juce::MouseInputSource::InputSourceType;

juce::ComponentPeer& Peer()
{
    auto* window = Shell().Window();
    EXPECT_NE(window, nullptr);
    return *window->getPeer();
}

// The centre of object (or a point given as fractions of its size) in the window peer's coordinates.
juce::Point<float> InPeer(juce::Component& object, float fx = 0.5f, float fy = 0.5f)
{
    const auto local = juce::Point<float>(static_cast<float>(object.getWidth()) * fx,
                                          static_cast<float>(object.getHeight()) * fy);
    return Shell().Window()->getLocalPoint(&object, local);
}

void Pointer(Source source, int index, juce::Point<float> at, bool down)
{
    const auto mods = down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    Peer().handleMouseEvent(source, at, mods, 1.0f, 0.0f, juce::Time::currentTimeMillis(), {}, index);
}

template <class T = ScreenObject>
T& Named(const std::string& name)
{
    auto* object = dynamic_cast<T*>(Shell().ScreenList().FindByName(name));
    if (object == nullptr)
        throw std::runtime_error("no object named " + name);
    return *object;
}

bool MainScreenShown()
{
    auto* main = Shell().ScreenList().Find(1);
    auto* cover = main != nullptr ? main->FindByName("Cover") : nullptr;
    return Shell().ScreenList().Find(0) == nullptr && main != nullptr && main->ShownInHierarchy() &&
           cover != nullptr && !cover->Shown();
}

// Generous: sanitizer builds draw many times slower.
constexpr int kHandOverMs = 30000;

// Also parks the X server's real pointer in the corner of the screen, away from the window: when a
// window edge passes under it the server reports crossings with the real, idle buttons, and JUCE
// would end a synthetic mouse hold.
void WaitForMainScreen()
{
    ASSERT_TRUE(PumpUntil(kHandOverMs, MainScreenShown));
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds(true);
    juce::Desktop::setMousePosition(screen.getBottomRight() - juce::Point<int>(2, 2));
    Pump(50);
}

TEST(Window, SplashFadesToTheMainScreenOnTheRealClock)
{
    ASSERT_NE(Shell().Window(), nullptr);
    EXPECT_TRUE(Shell().Window()->isOnDesktop());
    EXPECT_TRUE(Shell().Surface().isShowing());
    // A small window keeps the software-drawn frames quick under the sanitizers too.
    Shell().Window()->setSize(640, 360);

    // Watch the splash's opacity frame by frame until the main screen has taken over.
    auto* splashRoot = Shell().ScreenList().Find(0);
    ASSERT_NE(splashRoot, nullptr);
    juce::Component::SafePointer<ScreenObject> splashPicture(splashRoot->FindByName("SplashPicture"));
    ASSERT_NE(splashPicture.getComponent(), nullptr);
    std::vector<float> opacities;
    const auto framesBefore = Shell().Loop().Time().frameCount;
    const double start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(PumpUntil(kHandOverMs, [&] {
        if (splashPicture != nullptr)
        {
            const float o = splashPicture->GetComponent<CanvasGroup>()->Opacity();
            if (opacities.empty() || opacities.back() != o)
                opacities.push_back(o);
        }
        return MainScreenShown();
    }));
    const double handedOver = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(MainScreenShown()) << "the main screen did not take over in time; frames run: "
                                   << Shell().Loop().Time().frameCount - framesBefore << ", real time "
                                   << Shell().Loop().Time().realTimeSinceStart;

    // A fade over many frames, never brightening, nearly clear when last seen, lasting its second
    // of real time (the messages between two looks may hold more than one frame).
    ASSERT_GE(opacities.size(), 5u);
    for (std::size_t i = 1; i < opacities.size(); ++i)
        EXPECT_LT(opacities[i], opacities[i - 1]) << "step " << i;
    EXPECT_LT(opacities.back(), 0.2f);
    EXPECT_GE(handedOver - start, 800.0) << "the fade was quicker than its real duration";
    EXPECT_GE(Shell().Loop().Time().frameCount - framesBefore, 10u);
    EXPECT_EQ(splashPicture.getComponent(), nullptr) << "the splash stayed after the single-mode hand-over";
}

TEST(Window, EscapeIsTheBackKeyWhereverTheFocusIs)
{
    WaitForMainScreen();
    int backs = 0;
    Log::SetObserver([&backs](LogLevel, std::string_view line) { backs += line == "Back key"; });

    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool tapPadFirst;
        bool nothingFocused;
        int backs;
    };
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const Case cases[] = {
        {"Escape", escape, false, false, 1},
        {"another key", juce::KeyPress(juce::KeyPress::spaceKey), false, false, 0},
        {"Escape with nothing in the window focused", escape, false, true, 1},
        {"Escape after a tap on a pad", escape, true, false, 1},
        {"another key with nothing focused", juce::KeyPress('a'), false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.tapPadFirst)
        {
            auto& pad = Named<ButtonView>("DRUM_PAD_2");
            Pointer(Source::mouse, 0, InPeer(pad, 0.5f, 0.5f), true);
            Pump(5);
            Pointer(Source::mouse, 0, InPeer(pad, 0.5f, 0.5f), false);
            Pump(20);
        }
        backs = 0;
        if (c.nothingFocused)
            juce::Component::unfocusAllComponents();
        Peer().handleKeyPress(c.key);
        Pump(20);
        EXPECT_EQ(backs, c.backs);
    }
    Log::SetObserver({});
}

struct Held
{
    std::vector<std::string> heard;
    std::vector<int> pointers;
};

// Listens to the pads' handlers for one test.
void Listen(Held& held, std::initializer_list<ButtonView*> pads)
{
    for (ButtonView* pad : pads)
    {
        pad->onDown = [&held, pad](int pointer) {
            held.heard.push_back(pad->Name() + " down");
            held.pointers.push_back(pointer);
        };
        pad->onUp = [&held, pad](int) { held.heard.push_back(pad->Name() + " up"); };
        pad->onClick = [&held, pad] { held.heard.push_back(pad->Name() + " click"); };
    }
}

void StopListening(std::initializer_list<ButtonView*> pads)
{
    for (ButtonView* pad : pads)
        pad->onDown = nullptr, pad->onUp = nullptr, pad->onClick = nullptr;
}

TEST(Window, PointersReachThePadsAtEveryWindowShape)
{
    WaitForMainScreen();
    struct Shape
    {
        int width, height;
    };
    // Letterboxed and pillarboxed: the pads must be found where they are drawn.
    for (const Shape shape : {Shape{1280, 720}, Shape{900, 900}, Shape{1700, 500}})
    {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Shell().Window()->setSize(shape.width, shape.height);
        Pump(50);
        auto& a = Named<ButtonView>("DRUM_PAD_1");
        auto& b = Named<ButtonView>("BASS_PAD_2");
        Held held;
        Listen(held, {&a, &b});

        Pointer(Source::mouse, 0, InPeer(a, 0.9f, 0.1f), true);
        Pointer(Source::mouse, 0, InPeer(a, 0.9f, 0.1f), false);
        // A press that slides off the pad before release is no click.
        Pointer(Source::mouse, 0, InPeer(b), true);
        Pointer(Source::mouse, 0, InPeer(b, 0.5f, -0.4f), true);
        Pointer(Source::mouse, 0, InPeer(b, 0.5f, -0.4f), false);
        // Two pointers (mouse and pen) hold two pads at once and let go one by one. JUCE drops the
        // first event of a new pen, so the pen hovers in first.
        Pointer(Source::pen, 0, InPeer(b, 0.2f, 0.8f), false);
        Pointer(Source::mouse, 0, InPeer(a), true);
        Pointer(Source::pen, 0, InPeer(b, 0.2f, 0.8f), true);
        Pump(20);
        EXPECT_TRUE(a.Pressed());
        EXPECT_TRUE(b.Pressed());
        Pointer(Source::mouse, 0, InPeer(a), false);
        Pump(20);
        EXPECT_FALSE(a.Pressed());
        EXPECT_TRUE(b.Pressed()) << "letting go of one pad released the other";
        Pointer(Source::pen, 0, InPeer(b, 0.2f, 0.8f), false);
        Pump(20);
        EXPECT_FALSE(b.Pressed());
        EXPECT_EQ(held.heard, (std::vector<std::string>{"DRUM_PAD_1 down", "DRUM_PAD_1 up", "DRUM_PAD_1 click", "BASS_PAD_2 down", "BASS_PAD_2 up",
                                                        "DRUM_PAD_1 down", "BASS_PAD_2 down", "DRUM_PAD_1 up", "DRUM_PAD_1 click", "BASS_PAD_2 up",
                                                        "BASS_PAD_2 click"}));
        StopListening({&a, &b});
    }
    Shell().Window()->setSize(1280, 720);
}

TEST(Window, TwoFingersHoldTwoPadsAtOnce)
{
    WaitForMainScreen();
    auto& a = Named<ButtonView>("DRUM_PAD_1");
    auto& b = Named<ButtonView>("BASS_PAD_2");
    Held held;
    Listen(held, {&a, &b});
    const int sourcesBefore = juce::Desktop::getInstance().getNumMouseSources();
    Pointer(Source::touch, 0, InPeer(a), true);
    Pump(20);
    if (juce::Desktop::getInstance().getNumMouseSources() == sourcesBefore && !a.Pressed())
    {
        StopListening({&a, &b});
        GTEST_SKIP() << "this platform's windows deliver no touch pointers (JUCE creates no touch sources here)";
    }
    Pointer(Source::touch, 1, InPeer(b, 0.3f, 0.7f), true);
    Pump(20);
    EXPECT_TRUE(a.Pressed());
    EXPECT_TRUE(b.Pressed());
    ASSERT_EQ(held.pointers.size(), 2u);
    EXPECT_NE(held.pointers[0], held.pointers[1]) << "both fingers arrived as one pointer";
    Pointer(Source::touch, 0, InPeer(a), false); // the first finger lifts: the second still holds
    Pump(20);
    EXPECT_FALSE(a.Pressed());
    EXPECT_TRUE(b.Pressed());
    Pointer(Source::touch, 1, InPeer(b, 0.3f, 0.7f), false);
    Pump(20);
    EXPECT_FALSE(b.Pressed());
    EXPECT_EQ(held.heard,
              (std::vector<std::string>{"DRUM_PAD_1 down", "BASS_PAD_2 down", "DRUM_PAD_1 up", "DRUM_PAD_1 click", "BASS_PAD_2 up", "BASS_PAD_2 click"}));
    StopListening({&a, &b});
}

// Last: it closes the window, and the application must then quit.
TEST(Window, ClosingTheWindowQuitsTheApp)
{
    ASSERT_FALSE(QuitRequested());
    Peer().handleUserClosingWindow();
    EXPECT_TRUE(QuitRequested()) << "the close button did not ask the app to quit";
    // The quit message stops the message loop: pumping reports that.
    EXPECT_FALSE(Pump(3000)) << "the message loop kept running after the window closed";
}
} // namespace
} // namespace wf::window_test
