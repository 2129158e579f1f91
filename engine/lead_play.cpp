/*
 * Finds the audio source on the owner's screen object and keeps shared ownership of it, trying in
 * Awake and again in Start, which warns if there is still none.
 */
#include "engine/lead_play.h"

#include "platform/audio/audio_source_component.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

namespace wf
{
void Lead_Play::Awake()
{
    TakeSource();
}

void Lead_Play::Start()
{
    TakeSource();
    if (!_audioSource)
        Log::Warning("Lead player \"" + Owner().Name() + "\" has no audio source on its object");
}

void Lead_Play::TakeSource()
{
    // A source already held is kept.
    if (_audioSource)
        return;
    if (auto* component = Owner().GetComponent<AudioSourceComponent>())
        _audioSource = component->SharedSource();
}

std::string Lead_Play::EffectVoiceName() const
{
    return Owner().Name();
}
} // namespace wf
