/*
 * Runs the start-up hand-over as a chain of routines on the frame loop. Start begins the main
 * screen's load and holds back its activation, Flow waits for both services, and the later steps
 * store the flags, fade the splash and release the screen. They use _asyncOperation without a null
 * check, so Start has to set it before it starts Flow.
 */
#include "shell/service_splash_screen.h"

#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/screen_object.h"
#include "platform/preference_store.h"

namespace wf
{
namespace
{
constexpr int kMainScreen = 1;
}

ServiceSplashScreen::ServiceSplashScreen(Screens& screens, PreferenceStore& store, StartupService& first,
                                         StartupService& second)
    : _screens(screens), _store(store), _first(first), _second(second)
{
}

void ServiceSplashScreen::Awake()
{
    if (splashScreen != nullptr)
        splashScreen->Owner().Stretch();
}

void ServiceSplashScreen::Start()
{
    if (splashScreen != nullptr)
    {
        // Set after Awake by the layout: stretch it here as well.
        splashScreen->Owner().Stretch();
        splashScreen->Owner().SetShown(true);
        splashScreen->SetOpacity(1.0f);
    }
    _asyncOperation = _screens.LoadAsync(kMainScreen, additiveSceneLoad ? LoadMode::Additive : LoadMode::Single);
    _asyncOperation->allowActivation = false;
    StartRoutine(Flow());
}

Routine ServiceSplashScreen::Flow()
{
    // The callbacks only set signals, in either order; the hand-over itself runs from this
    // routine, not inside a service's call.
    _first.OnReady([this] { _firstReady.Complete(); });
    _second.OnReady([this] { _secondReady.Complete(); });
    while (!(_firstReady.IsComplete() && _secondReady.IsComplete()))
        co_await NextFrame{};
    co_await ContinueAfterBothServices();
}

Routine ServiceSplashScreen::ContinueAfterBothServices()
{
    ++_handOvers;
    _store.SetInt("allowConsent", 1);
    _store.SetInt("termsAndPolicy", 1);
    _store.Save();
    co_await DelayedSplashFadeOut();
}

Routine ServiceSplashScreen::DelayedSplashFadeOut()
{
    // An additive load is released before the fade, so the main screen can appear behind the
    // splash. A single load replaces the current screen and is released only after the fade.
    if (additiveSceneLoad)
        _asyncOperation->allowActivation = true;
    if (splashFadeOutDelaySeconds > 0)
        co_await RealSeconds{static_cast<double>(splashFadeOutDelaySeconds)};
    else
        co_await NextFrame{};
    co_await FadeOut(splashScreen, fadeDuration, Loop());
    if (!additiveSceneLoad)
        _asyncOperation->allowActivation = true;
}

Routine ServiceSplashScreen::FadeOut(CanvasGroup* group, float duration, FrameLoop* loop)
{
    if (group == nullptr || loop == nullptr)
        co_return;
    double c = 0.0;
    // Check the group each step: the screen it belongs to may go away while it fades.
    juce::Component::SafePointer<ScreenObject> owner(&group->Owner());
    // With duration 1 and frames of 0.25 seconds the opacity goes 0.75, 0.5, 0.25, 0. A duration
    // of 0 skips the loop, and the last line clears the group at once.
    while (c < duration)
    {
        c += loop->Time().deltaTime;
        const double ratio = duration > 0 ? std::min(c / duration, 1.0) : 1.0;
        if (owner == nullptr)
            co_return;
        group->SetOpacity(static_cast<float>(1.0 - std::max(0.0, ratio)));
        if (c < duration)
            co_await NextFrame{};
    }
    if (owner != nullptr)
        group->SetOpacity(0.0f);
}
} // namespace wf
