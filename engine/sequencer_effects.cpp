// The step voice's side of its effect operations: the source they act on is the voice's own.
#include "engine/sequencer.h"
#include "platform/screen/screen_object.h"

namespace wf
{
AudioSource* Sequencer::EffectSource() const
{
    return _audioSource.get();
}

std::string Sequencer::EffectVoiceName() const
{
    return Owner().Name();
}
} // namespace wf
