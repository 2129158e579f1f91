// A lead player: the thin component around the audio source of a lead pad, on the pad's own screen
// object, through which the per-row effect settings reach the pad's sound (the effect operations of
// VoiceEffects). The lead group has four, which always get the same settings. It has no volume of
// its own: the lead volume goes straight to the pads' sources.
// Frame loop (message thread) only.
#pragma once

#include "engine/voice_effects.h"
#include "platform/frame/behaviour.h"

#include <memory>
#include <string>

namespace wf
{
class AudioSource;

class Lead_Play : public Behaviour, public VoiceEffects
{
  public:
    // The pad's audio source, taken from its own screen object (null before that, or without one).
    AudioSource* Source() const { return _audioSource.get(); }

  protected:
    // Takes the source as soon as the component is attached, so the settings pushed before the
    // first frame already reach it; Start takes it if the source came later.
    void Awake() override;
    void Start() override;

  private:
    void TakeSource();
    AudioSource* EffectSource() const override { return _audioSource.get(); }
    std::string EffectVoiceName() const override;

    std::shared_ptr<AudioSource> _audioSource;
};
} // namespace wf
