// A group of voices: every active Sequencer on the group's own object and beneath it, found when the
// group is created, in hierarchy order. Plays, stops, pauses, mutes and sets the tempo of them as one.
// Frame loop only.
#pragma once

#include "engine/sequencer_bank.h"

#include <optional>
#include <vector>

namespace wf
{
class Sequencer;

class SequencerGroup : public SequencerBank
{
public:
    // Fills the voice list, then waits for every voice to be ready.
    void OnAwake() override;

    // Nothing while playing; otherwise every voice plays with the group's tempo.
    void Play() override;
    void Play(float fadeDuration) override;
    using SequencerBank::Play;
    // Nothing while stopped; otherwise every voice stops.
    void Stop() override;
    using SequencerBank::Stop;
    // Acts only when pausing while playing or resuming while not; IsPlaying then flips.
    void Pause(bool isPaused) override;
    void Pause(bool isPaused, float fadeDuration) override;

    // The voices found at creation.
    const std::vector<Sequencer*>& Voices() const { return _voices; }

protected:
    const std::vector<SequencerBase*>* Elements() const override { return _sequencers ? &*_sequencers : nullptr; }

private:
    std::optional<std::vector<SequencerBase*>> _sequencers;
    std::vector<Sequencer*> _voices;
};
} // namespace wf
