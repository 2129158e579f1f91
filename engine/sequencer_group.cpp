/*
 * Collects the voices once, then forwards transport calls to them, with the inherited playing flag
 * deciding which calls act.
 */
#include "engine/sequencer_group.h"

#include "engine/sequencer.h"
#include "platform/screen/screen_object.h"

namespace wf
{
void SequencerGroup::OnAwake()
{
    _voices.clear();
    // A voice disabled or hidden at this moment is left out, and showing it later does not add it.
    for (Sequencer* voice : Owner().FindComponents<Sequencer>())
        if (voice->Enabled() && voice->Owner().ShownInHierarchy())
            _voices.push_back(voice);
    // Until this line Elements() gives null and Stop and Pause return early.
    _sequencers.emplace(_voices.begin(), _voices.end());
    StartRoutine(Init());
}

void SequencerGroup::Play()
{
    if (!IsPlaying())
        PlayEach(0.0f, false);
}

void SequencerGroup::Play(float fadeDuration)
{
    if (!IsPlaying())
        PlayEach(fadeDuration, true);
}

void SequencerGroup::Stop()
{
    if (!IsPlaying() || !_sequencers)
        return;
    Each([](SequencerBase& element) { element.Stop(); });
    SetIsPlaying(false);
}

void SequencerGroup::Pause(bool isPaused)
{
    if (!_sequencers || isPaused != IsPlaying())
        return;
    Each([&](SequencerBase& element) { element.Pause(isPaused); });
    // The guard left isPaused equal to IsPlaying(), so Pause(true) ends at false and Pause(false)
    // at true.
    SetIsPlaying(!IsPlaying());
}

void SequencerGroup::Pause(bool isPaused, float fadeDuration)
{
    if (!_sequencers || isPaused != IsPlaying())
        return;
    Each([&](SequencerBase& element) { element.Pause(isPaused, fadeDuration); });
    SetIsPlaying(!IsPlaying());
}
} // namespace wf
