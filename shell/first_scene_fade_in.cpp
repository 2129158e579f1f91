/*
 * Waits for the startup service to report ready, then runs a one-time fade that ends by hiding the
 * cover. Start registers the callback, which launches FadeIn as a routine resumed frame by frame.
 */
#include "shell/first_scene_fade_in.h"

#include "platform/juce_pch.h"
#include "platform/screen/canvas_group.h"
#include "platform/screen/screen_object.h"
#include "shell/startup_service.h"

namespace wf
{
void FirstSceneFadeIn::Start()
{
    // The callback may run after the screen object is gone, so this weak pointer is tested before
    // `this` is used.
    juce::Component::SafePointer<ScreenObject> owner(&Owner());
    _launchComplete.OnReady([this, owner] {
        if (owner != nullptr)
            OnAllLaunchOrRelaunchedEventsHandled();
    });
}

void FirstSceneFadeIn::OnAllLaunchOrRelaunchedEventsHandled()
{
    if (_started)
        return;
    _started = true;
    StartRoutine(FadeIn());
}

Routine FirstSceneFadeIn::FadeIn()
{
    co_await Seconds{delayBeforeFadeIn};
    if (fadeInCanvasGroup == nullptr)
        co_return;
    double e = 0.0;
    // A fadeInTime of 0 skips the loop, and with it the division.
    while (e < fadeInTime)
    {
        fadeInCanvasGroup->SetOpacity(static_cast<float>(1.0 - std::min(e / fadeInTime, 1.0)));
        e += Time().deltaTime;
        co_await NextFrame{};
    }
    // The last opacity written is still above 0: take the cover away so it can not linger.
    fadeInCanvasGroup->SetOpacity(0.0f);
    fadeInCanvasGroup->Owner().SetShown(false);
}
} // namespace wf
