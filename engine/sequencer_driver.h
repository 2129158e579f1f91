// The master transport of the main screen: drives an explicit list of voices or groups given by the
// screen layout. Its Play is a play/pause toggle, and its Stop reports to the controller on the same
// object (through `stopHandler`, the controller's STOP_BUTTON_FUNCTiON). Frame loop only.
#pragma once

#include "engine/sequencer_bank.h"

#include <functional>
#include <optional>
#include <vector>

namespace wf
{
class SequencerDriver : public SequencerBank
{
public:
    // The elements, set by the screen layout and never changed by code; nullopt: the list is absent.
    std::optional<std::vector<SequencerBase*>> sequencers;
    // The controller's stop handler; left out when empty.
    std::function<void()> stopHandler;

    // Waits for every element to be ready.
    void OnAwake() override;

    // Playing: pauses itself (the toggle). Otherwise every element plays with the driver's tempo.
    void Play() override;
    void Play(float fadeDuration) override;
    using SequencerBank::Play;
    // Nothing while stopped; otherwise every element stops, then the controller's stop handler runs.
    void Stop() override;
    // As Stop(), without the controller call.
    using SequencerBank::Stop;
    // Acts only when pausing while playing or resuming while not; the driver is not playing after.
    void Pause(bool isPaused) override;
    void Pause(bool isPaused, float fadeDuration) override;

protected:
    const std::vector<SequencerBase*>* Elements() const override { return sequencers ? &*sequencers : nullptr; }
};
} // namespace wf
