// The audio source of a screen object, as a component: voices and lead players find it on their own
// object. The source is shared so a voice may keep it while the component goes away (message thread).
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/frame/behaviour.h"

#include <memory>

namespace wf
{
class AudioSourceComponent : public Behaviour
{
public:
    // A source that plays into `mixer`, which must outlive it.
    explicit AudioSourceComponent(AudioMixer& mixer) : _source(std::make_shared<AudioSource>(mixer)) {}

    AudioSource& Source() const { return *_source; }
    const std::shared_ptr<AudioSource>& SharedSource() const { return _source; }

private:
    std::shared_ptr<AudioSource> _source;
};
} // namespace wf
