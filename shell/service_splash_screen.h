// The splash: loads the main screen (number 1) behind it, waits for both start-up services,
// stores the consent flags, then fades out and hands over (message thread).
#pragma once

#include "platform/frame/behaviour.h"
#include "platform/screen/screens.h"
#include "shell/startup_service.h"

#include <memory>

namespace wf
{
class CanvasGroup;
class PreferenceStore;

class ServiceSplashScreen : public Behaviour
{
public:
    ServiceSplashScreen(Screens& screens, PreferenceStore& store, StartupService& first, StartupService& second);

    CanvasGroup* splashScreen = nullptr; // the splash picture whose opacity fades
    float fadeDuration = 1.0f;
    int splashFadeOutDelaySeconds = 0;
    bool additiveSceneLoad = false;

    // The pending load of the main screen (null before Start).
    const std::shared_ptr<ScreenLoad>& AsyncOperation() const { return _asyncOperation; }
    // How many times the hand-over has begun (0 or 1).
    int HandOvers() const { return _handOvers; }

    // Fades group from opaque to clear over duration seconds of frame time.
    static Routine FadeOut(CanvasGroup* group, float duration, FrameLoop* loop);

protected:
    void Awake() override;
    void Start() override;

private:
    Routine Flow();
    Routine ContinueAfterBothServices();
    Routine DelayedSplashFadeOut();

    Screens& _screens;
    PreferenceStore& _store;
    StartupService& _first;
    StartupService& _second;
    ReadySignal _firstReady, _secondReady;
    std::shared_ptr<ScreenLoad> _asyncOperation;
    int _handOvers = 0;
};
} // namespace wf
