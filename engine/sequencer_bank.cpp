/*
 * Fans each transport call out to the elements of a list that the derived class supplies through
 * Elements(). The bank keeps its own tempo, mute and playing flags beside those of the elements.
 * Most operations return early while the list is absent, so these flags don't change without
 * elements to follow them.
 */
#include "engine/sequencer_bank.h"

namespace wf
{
bool SequencerBank::IsReady() const
{
    const auto* list = Elements();
    if (list == nullptr)
        return false;
    for (const SequencerBase* element : *list)
        if (element != nullptr && !element->IsReady())
            return false;
    return true;
}

Routine SequencerBank::Init()
{
    // First look in the next frame, so the layout can finish setting the bank up after creating it.
    co_await NextFrame{};
    // An absent list counts as not ready, so this also waits for the list to appear; an empty list
    // passes at once.
    while (!IsReady())
        co_await NextFrame{};
    if (playWhenReady)
        Play();
    OnReady();
}

void SequencerBank::PlayEach(float fadeDuration, bool withFade)
{
    if (Elements() == nullptr)
        return;
    Each([&](SequencerBase& element) {
        // The tempo goes in before the start, so an element's own earlier bpm is overwritten.
        CopyTempo(element);
        if (withFade)
            element.Play(fadeDuration);
        else
            element.Play();
    });
    SetIsPlaying(true);
}

void SequencerBank::Play(double newPercentage)
{
    SetPercentage(newPercentage);
    Play();
}

void SequencerBank::Stop(float fadeDuration)
{
    // A bank that isn't playing forwards nothing, even if an element was started on its own.
    if (!IsPlaying() || Elements() == nullptr)
        return;
    Each([&](SequencerBase& element) { element.Stop(fadeDuration); });
    SetIsPlaying(false);
}

void SequencerBank::SetBpm(int newBpm)
{
    if (Elements() == nullptr)
        return;
    // A request for 5 stores 10, and the elements then receive the floored 10.
    bpm.store(FlooredBpm(newBpm));
    Each([&](SequencerBase& element) { CopyTempo(element); });
}

void SequencerBank::SetPercentage(double newPercentage)
{
    Each([&](SequencerBase& element) { element.SetPercentage(newPercentage); });
}

void SequencerBank::Mute(bool muted)
{
    if (Elements() == nullptr)
        return;
    Each([&](SequencerBase& element) { element.Mute(muted); });
    isMuted.store(muted);
}

void SequencerBank::Mute(bool muted, float fadeDuration)
{
    if (Elements() == nullptr)
        return;
    Each([&](SequencerBase& element) { element.Mute(muted, fadeDuration); });
    isMuted.store(muted);
}

void SequencerBank::SetFadeDurations(float fadeIn, float fadeOut)
{
    Each([&](SequencerBase& element) { element.SetFadeDurations(fadeIn, fadeOut); });
}

void SequencerBank::ToggleMute()
{
    if (Elements() == nullptr)
        return;
    isMuted.store(!isMuted.load());
    // Passing the new flag to all brings elements muted individually back in line.
    Mute(isMuted.load());
}
} // namespace wf
