// Splash and first scene: the hand-over, the fades at 0.25 s per frame, the stored flags, the
// start-up hint and the flag tests.
#include "platform/frame/frame_loop.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/screen_object.h"
#include "platform/screen/screens.h"
#include "shell/enum_extensions.h"
#include "shell/first_scene_fade_in.h"
#include "platform/preference_store.h"
#include "shell/service_splash_screen.h"
#include "platform/screen/button_view.h"
#include "shell/shell_utilities.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <limits>

namespace wf
{
// Steps the start-up screens frame by frame on a manual clock and compares opacities exactly,
// which works because quarters have exact floating-point values. SplashTest holds the loop, the
// stage, the screens, the store and two start-up services; a test opens the splash or adds a
// component to the stage, reports services ready and runs frames. The two enumerations are there
// for compile-time checks of the flag helper: one is marked as flags, the other is not.
enum class FadeTarget
{
    Play = 1,
    Stop = 2,
    Mute = 4,
    UnMute = 8
};
enum class NotFlags
{
    A = 1
};
} // namespace wf
// Has to come before the assertions below, which treat FadeTarget as flags.
WF_BIT_MASK(wf::FadeTarget);

namespace wf
{
namespace
{
// Turns "does this call compile" into a true or false value, so the refusals below can be
// asserted. It works as long as IsFlagSet rejects a type in its declaration and not inside its
// body.
template <class E>
concept Testable = requires(E e) { EnumExtensions::IsFlagSet(e, e); };

// Play and Mute make 1 | 4 = 5, which contains bit 4 but not bit 2.
static_assert(EnumExtensions::IsFlagSet(FadeTarget::Play | FadeTarget::Mute, FadeTarget::Mute));
static_assert(!EnumExtensions::IsFlagSet(FadeTarget::Play | FadeTarget::Mute, FadeTarget::Stop));
static_assert(Testable<FadeTarget>);
static_assert(!Testable<NotFlags>, "an enumeration without the flags marking must not compile");
static_assert(!Testable<int>, "a non-enumeration must not compile");

class SplashTest : public testing::Test
{
protected:
    SplashTest()
    {
        stage.setBounds(0, 0, 1920, 1080);
        screens.Register(1, "Main", [] { return std::make_unique<ScreenObject>("MainScreen"); });
    }

    // Builds the splash as screen 0 and returns its component.
    ServiceSplashScreen& OpenSplash(bool additive)
    {
        // The builder notes the group and the splash in the fixture so that tests can reach them.
        // It must have run by the time Load returns, because the splash is dereferenced right
        // after.
        screens.Register(0, "Splash", [this, additive] {
            auto root = std::make_unique<ScreenObject>("SplashScreen");
            auto& picture = root->AddChild("SplashPicture");
            group = &picture.AddComponent<CanvasGroup>();
            auto& s = root->AddComponent<ServiceSplashScreen>(screens, store, first, second);
            s.splashScreen = group;
            s.additiveSceneLoad = additive;
            splash = &s;
            return root;
        }, 10);
        screens.Load(0, LoadMode::Single);
        return *splash;
    }

    FrameLoop loop{std::make_unique<ManualClock>(0.25)};
    ScreenObject stage{"stage"};
    // Built from the stage and the loop, so it has to be declared after both.
    Screens screens{stage, loop};
    MemoryPreferenceStore store;
    StartupService first, second;
    // Both pointers lead into the splash screen: null before OpenSplash, and not to be used once
    // single mode has removed that screen.
    CanvasGroup* group = nullptr;
    ServiceSplashScreen* splash = nullptr;
};

TEST_F(SplashTest, FadesOutAndHandsOverOnceBothServicesAreReady)
{
    OpenSplash(false);
    loop.RunFrame(); // Start: the main screen begins to load, held back
    // One service alone must not trigger the hand-over, however many frames pass.
    second.ReportReady();
    loop.RunFrames(2);
    EXPECT_EQ(splash->HandOvers(), 0);
    EXPECT_FALSE(store.HasKey("allowConsent"));
    first.ReportReady();
    // A repeated report must not cause a second hand-over; the count below stays at 1.
    first.ReportReady();
    std::vector<float> opacities;
    for (int i = 0; i < 5 && screens.Find(0) != nullptr; ++i)
    {
        loop.RunFrame();
        opacities.push_back(group->Opacity());
        // In single mode the main screen may not be visible while the splash still exists.
        ASSERT_TRUE(screens.Find(1) == nullptr || !screens.Find(1)->Shown() || screens.Find(0) == nullptr);
    }
    EXPECT_EQ(splash->HandOvers(), 1);
    EXPECT_EQ(store.GetInt("allowConsent"), 1);
    EXPECT_EQ(store.GetInt("termsAndPolicy"), 1);
    // Two flags are written but the store is saved once.
    EXPECT_EQ(store.saves, 1);
    // Readiness seen in one frame; the fade starts in the next.
    EXPECT_EQ(opacities, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
    loop.RunFrames(2);
    ASSERT_NE(screens.Find(1), nullptr);
    EXPECT_TRUE(screens.Find(1)->Shown());
    EXPECT_EQ(screens.Find(0), nullptr); // single mode: the splash is gone
}

TEST_F(SplashTest, AdditiveModeShowsTheMainScreenBeforeTheFade)
{
    // Both are ready before the splash exists, so it has to look at their present state and not
    // only wait for a report.
    first.ReportReady();
    second.ReportReady();
    OpenSplash(true);
    loop.RunFrames(3);
    ASSERT_NE(screens.Find(1), nullptr);
    EXPECT_TRUE(screens.Find(1)->Shown());
    EXPECT_GT(group->Opacity(), 0.0f);
    // Beneath the splash, which keeps drawing on top while it fades.
    EXPECT_LT(screens.Find(1)->SiblingIndex(), screens.Find(0)->SiblingIndex());
    loop.RunFrames(6);
    EXPECT_EQ(group->Opacity(), 0.0f);
    // Fully faded but still loaded: additive mode does not remove the splash screen.
    EXPECT_NE(screens.Find(0), nullptr);
    EXPECT_EQ(splash->HandOvers(), 1);
}

TEST_F(SplashTest, CoverFadesAfterLaunchHandlingThenGoes)
{
    StartupService launch;
    ScreenObject& main = stage.AddChild("main");
    ScreenObject& cover = main.AddChild("cover");
    auto& coverGroup = cover.AddComponent<CanvasGroup>();
    auto& fade = main.AddComponent<FirstSceneFadeIn>(launch);
    fade.fadeInCanvasGroup = &coverGroup;
    fade.delayBeforeFadeIn = 0.5f;
    // Without the report, time alone must not start the fade.
    loop.RunFrames(3);
    EXPECT_EQ(coverGroup.Opacity(), 1.0f);
    launch.ReportReady(); // at t = 0.75: the fade begins at t = 1.25, two frames on
    // This frame reaches t = 1.0 and is not recorded. The first recorded one is t = 1.25, still at
    // full opacity, and the cover reaches 0 at t = 2.25.
    loop.RunFrame();
    std::vector<float> opacities;
    while (cover.Shown() && opacities.size() < 10)
    {
        loop.RunFrame();
        opacities.push_back(coverGroup.Opacity());
    }
    EXPECT_EQ(opacities, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_FALSE(cover.Shown());
}

// Four seconds are 16 frames, and with the frame on which the hint starts that makes 17. A stored
// count of 3 or more removes the hint in its first frame but is still raised, up to the largest
// int. A negative count is logged and treated as 0, so it becomes 1.
TEST_F(SplashTest, HintShowsForFourSecondsOnTheFirstThreeStarts)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case
    {
        int before;
        int after;           // the stored count once the hint has started
        int framesUntilGone; // at 0.25 s per frame
        bool logged;         // a stored count that is no count says so
    };
    for (const Case& c : {Case{0, 1, 17, false}, Case{2, 3, 17, false}, Case{3, 4, 1, false},
                          Case{10, 11, 1, false}, Case{kMax - 1, kMax, 1, false},
                          // The most starts a count can hold stays there instead of wrapping.
                          Case{kMax, kMax, 1, false}, Case{-1, 1, 17, true}, Case{kMin, 1, 17, true}})
    {
        SCOPED_TRACE(c.before);
        test::CapturedLog log;
        store.SetInt("startinfo", c.before);
        ScreenObject& hint = stage.AddChild("hint");
        hint.AddComponent<info>(store);
        int frames = 0;
        // The limit of 40 frames ends the loop if the hint never goes.
        while (stage.FindByName("hint") != nullptr && frames < 40)
        {
            loop.RunFrame();
            ++frames;
        }
        EXPECT_EQ(store.GetInt("startinfo", 0), c.after);
        EXPECT_EQ(frames, c.framesUntilGone);
        EXPECT_EQ(log.Count("\"startinfo\""), c.logged ? 1 : 0);
    }
}

TEST_F(SplashTest, DestroyerAndStepNaming)
{
    ScreenObject& row = stage.AddChild("row");
    for (int i = 0; i < 70; ++i)
    {
        row.AddChild("spacer");
        row.AddChild<ButtonView>("b");
    }
    auto& namer = row.AddComponent<Executorinedit>();
    // Naming stops at 64 of the 70 buttons and skips the spacers. Button n is child 2n - 1, so the
    // 64th is child 127, and the 65th, child 129, keeps its old name.
    EXPECT_EQ(namer.NameSteps(), 64);
    EXPECT_EQ(row.Child(1)->Name(), "Seq_Step_1");
    EXPECT_EQ(row.Child(127)->Name(), "Seq_Step_64");
    EXPECT_EQ(row.Child(129)->Name(), "b");

    ScreenObject& toast = stage.AddChild("toast");
    toast.AddComponent<Destroyer>().DestroyTime = 0.5f;
    loop.RunFrames(2); // Start on frame 1 (t = 0.25): due at 0.75
    EXPECT_NE(stage.FindByName("toast"), nullptr);
    loop.RunFrame();
    EXPECT_EQ(stage.FindByName("toast"), nullptr);
}
} // namespace
} // namespace wf
