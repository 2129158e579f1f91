/*
 * Passes button presses to the bound transport element and writes its state back as text. Each
 * handler acts first and then rereads the element, so the text shows what the element reports, not
 * what was asked for. Without an element the handlers do nothing, and a text with no function
 * bound is skipped.
 */
#include "engine/sample_panel.h"

namespace wf
{
void Sample::Awake()
{
    ShowPlaying();
    ShowMuted();
    ShowBpm();
}

void Sample::ShowPlaying()
{
    if (playingText && sequnncerBase)
        playingText("Playing: " + ShowFlag(sequnncerBase->IsPlaying()));
}

void Sample::ShowMuted()
{
    if (mutedText && sequnncerBase)
        mutedText("Muted: " + ShowFlag(sequnncerBase->isMuted.load()));
}

void Sample::ShowBpm()
{
    if (bpmText && sequnncerBase)
        bpmText("Bpm: " + std::to_string(sequnncerBase->bpm.load()));
}

void Sample::OnPlay()
{
    if (!sequnncerBase)
        return;
    sequnncerBase->Play();
    ShowPlaying();
}

void Sample::OnStop()
{
    if (!sequnncerBase)
        return;
    sequnncerBase->Stop();
    ShowPlaying();
}

void Sample::OnPause()
{
    if (!sequnncerBase)
        return;
    sequnncerBase->Pause(true);
    ShowPlaying();
}

void Sample::OnUnPause()
{
    if (!sequnncerBase)
        return;
    sequnncerBase->Pause(false);
    ShowPlaying();
}

void Sample::OnMute()
{
    if (!sequnncerBase)
        return;
    sequnncerBase->Mute(true);
    ShowMuted();
}

void Sample::OnUnMute()
{
    if (!sequnncerBase)
        return;
    sequnncerBase->Mute(false);
    ShowMuted();
}

void Sample::ChangeBpm(int bpmDelta)
{
    if (!sequnncerBase)
        return;
    // Works from the stored tempo: 120 with a bpmDelta of -5 asks for 115.
    sequnncerBase->SetBpm(sequnncerBase->bpm.load() + bpmDelta);
    ShowBpm();
}
} // namespace wf
