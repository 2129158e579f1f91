// The cover over the main screen: fades away once the platform reports that launch handling is
// complete, then goes (message thread).
#pragma once

#include "platform/frame/behaviour.h"

namespace wf
{
class CanvasGroup;
class StartupService;

class FirstSceneFadeIn : public Behaviour
{
public:
    explicit FirstSceneFadeIn(StartupService& launchComplete) : _launchComplete(launchComplete) {}

    CanvasGroup* fadeInCanvasGroup = nullptr;
    float fadeInTime = 1.0f;
    float delayBeforeFadeIn = 1.0f;

    void OnAllLaunchOrRelaunchedEventsHandled();

protected:
    void Start() override;

private:
    Routine FadeIn();
    StartupService& _launchComplete;
    bool _started = false;
};
} // namespace wf
