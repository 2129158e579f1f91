// The forwarding shared by both banks (a group of voices and the master transport): each operation
// goes to every element of the list in order, skipping empty entries. Frame loop only.
#pragma once

#include "engine/sequencer_base.h"

#include <vector>

namespace wf
{
class SequencerBank : public SequencerBase
{
public:
    using SequencerBase::Mute;
    using SequencerBase::Pause;
    using SequencerBase::Play;
    using SequencerBase::Stop;

    // False while the list is absent; otherwise true when every element is ready (an empty list is).
    bool IsReady() const override;

    void Play(double newPercentage) override;
    void Stop(float fadeDuration) override;
    void SetBpm(int newBpm) override;
    void SetPercentage(double newPercentage) override;
    void Mute(bool muted) override;
    void Mute(bool muted, float fadeDuration) override;
    void SetFadeDurations(float fadeIn, float fadeOut) override;
    // Flips isMuted, then mutes every element to match.
    void ToggleMute() override;

protected:
    // The elements, or null while the list is absent.
    virtual const std::vector<SequencerBase*>* Elements() const = 0;
    // Calls op(element) for every element in order; nothing when the list is absent.
    template <typename Op>
    void Each(Op&& op) const
    {
        if (const auto* list = Elements())
            for (SequencerBase* element : *list)
                if (element != nullptr)
                    op(*element);
    }
    // Writes the bank's tempo into the element, without the element's own floor.
    void CopyTempo(SequencerBase& element) const { element.bpm.store(bpm.load()); }
    // Play on every element with the tempo copied first; the bank then plays.
    void PlayEach(float fadeDuration, bool withFade);
    // From the next frame on, once per frame until ready; then plays if playWhenReady and announces
    // readiness.
    Routine Init();
};
} // namespace wf
