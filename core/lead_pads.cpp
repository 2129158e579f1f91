// The four lead pads played live: a pad's sound plays from its start while the pad is held and fades
// out quickly when it is let go; a press also makes the pad's lead set current and opens the effects
// panel on the lead group, so the sound can be shaped while it plays.
#include "core/groovebox_engine.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_source_component.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"

#include <cmath>

namespace wf
{
AudioSource* GrooveboxEngine::LeadSource(int pad)
{
    if (pad < 0 || pad >= 4) return nullptr;
    AudioSource** const fields[4] = {&LEAD_1_Audio, &LEAD_2_Audio, &LEAD_3_Audio, &LEAD_4_Audio};
    AudioSource*& source = *fields[pad];
    // Taken from the pad's player object once the screen has found it.
    if (ScreenObject* player = LEAD_Audio[static_cast<std::size_t>(pad)];
        source == nullptr && player != nullptr)
        if (auto* component = player->GetComponent<AudioSourceComponent>()) source = &component->Source();
    return source;
}

void GrooveboxEngine::PlayLeadDown(int pad, int CRNT_SET)
{
    if (pad < 0 || pad >= 4 || CRNT_SET < 0 || CRNT_SET >= kSets)
    {
        Log::Warning("Lead pad " + std::to_string(pad + 1) + " pressed for lead set " +
                     std::to_string(CRNT_SET + 1) + ": there is no such pad or set");
        return;
    }
    bool& playing = LeadPlaying[static_cast<std::size_t>(pad)];
    if (playing) return;
    playing = true;
    if (AudioSource* source = LeadSource(pad)) source->Play();
    SET_LEAD_SEQUENCE_VARiABLES(CRNT_SET);
    // Every pad still held looks held, not only the one pressed last.
    for (int other = 0; other < 4; ++other)
        if (LeadPlaying[static_cast<std::size_t>(other)])
            ShowImage(PADS[static_cast<std::size_t>(PadOf(Group::Leads, other))], Pad_Active);
    LEAD_FX_OPEN();
}

void GrooveboxEngine::PlayLeadUp(int pad)
{
    if (pad < 0 || pad >= 4) return;
    LeadPlaying[static_cast<std::size_t>(pad)] = false;
    if (AudioSource* source = LeadSource(pad))
        source->Release(static_cast<int>(std::lround(source->Mixer().SampleRate() * kLeadReleaseSeconds)));
    ShowImage(PADS[static_cast<std::size_t>(PadOf(Group::Leads, pad))], Pad_Default);
}
} // namespace wf
