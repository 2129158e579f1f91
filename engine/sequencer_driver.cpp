/*
 * Turns each transport call into the same call on the listed elements, gated by the inherited
 * playing flag: Stop and Pause check it, forward the call, then clear it.
 */
#include "engine/sequencer_driver.h"

namespace wf
{
void SequencerDriver::OnAwake() { StartRoutine(Init()); }

void SequencerDriver::Play()
{
    if (IsPlaying())
        Pause(true);
    else
        PlayEach(0.0f, false);
}

void SequencerDriver::Play(float fadeDuration)
{
    if (IsPlaying())
        Pause(true, fadeDuration);
    else
        PlayEach(fadeDuration, true);
}

void SequencerDriver::Stop()
{
    if (!IsPlaying() || !sequencers)
        return;
    Each([](SequencerBase& element) { element.Stop(); });
    // Cleared before the handler runs, so a handler that calls Stop() again returns at the guard
    // instead of recursing.
    SetIsPlaying(false);
    if (stopHandler)
        stopHandler();
}

void SequencerDriver::Pause(bool isPaused)
{
    if (!sequencers || isPaused != IsPlaying())
        return;
    Each([&](SequencerBase& element) { element.Pause(isPaused); });
    SetIsPlaying(false);
}

void SequencerDriver::Pause(bool isPaused, float fadeDuration)
{
    if (!sequencers || isPaused != IsPlaying())
        return;
    Each([&](SequencerBase& element) { element.Pause(isPaused, fadeDuration); });
    SetIsPlaying(false);
}
} // namespace wf
