// Transport controls, tempo, step lights, step clocks and the back key.
#include "core/groovebox_engine.h"

#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"

#include <algorithm>

namespace wf
{
bool GrooveboxEngine::TransportPlays() const
{
    // Until the master transport first plays (its voices still loading) the Play flag tells what is
    // about to happen; from then on the transport itself, which the back key can start and stop too.
    if (sequencerDriver == nullptr || !_transportHasPlayed)
        return PLAY;
    return sequencerDriver->IsPlaying();
}

// The play key favours playing over paused over off. The stop key lights only when STOPPED is set
// and nothing plays, so both keys are never lit together.
void GrooveboxEngine::ShowTransportKeys()
{
    // Playing, paused and stopped each look their own way, so a musician always sees which it is.
    const bool plays = TransportPlays();
    // Update compares against this value, so the keys are redrawn when the transport starts or
    // stops by another route, such as the back key.
    _shownPlaying = plays;
    ShowImage(PlayButton, plays ? LBtn_ON : _transport.paused ? LBtn_PAUSED : LBtn_OFF);
    ShowImage(StopButton, STOPPED && !plays ? LBtn_ON : LBtn_OFF);
}

void GrooveboxEngine::PLAY_BUTTON_FUNCTiON()
{
    if (_transport.PressPlay())
        Play_Stop_Helper();
    ShowTransportKeys();
}

void GrooveboxEngine::Play_Stop_Helper()
{
    // Cleared before the redraw, because ShowTransportKeys reads STOPPED to choose the stop key's
    // look.
    STOPPED = false;
    ShowTransportKeys();
}

void GrooveboxEngine::STOP_BUTTON_FUNCTiON()
{
    if (_transport.PressStop())
        Stop_Play_Helper();
    ShowTransportKeys();
    Leds_OFF();
}

void GrooveboxEngine::Stop_Play_Helper()
{
    PLAY = false;
    ShowTransportKeys();
}

// Sends CURRENT_TEMPO to the driver and the tempo text, skipping whichever is absent, so
// _transport must already hold the new tempo when this runs.
void GrooveboxEngine::ApplyTempo()
{
    if (sequencerDriver != nullptr)
        sequencerDriver->SetBpm(CURRENT_TEMPO);
    if (TempoTv != nullptr)
        TempoTv->SetText(std::to_string(CURRENT_TEMPO));
    Leds_OFF();
}

void GrooveboxEngine::RAiSE_TEMPO()
{
    if (_transport.Raise())
        ApplyTempo();
}

void GrooveboxEngine::DECREASE_TEMPO()
{
    if (_transport.Lower())
        ApplyTempo();
}

void GrooveboxEngine::SET_TEMPO(int tempo)
{
    // Applied whatever the outcome, unlike the other tempo methods, which apply only when
    // _transport returns true.
    _transport.SetTempo(tempo);
    ApplyTempo();
}

void GrooveboxEngine::SetTempoTo(int tempo)
{
    if (_transport.SetExactTempo(tempo))
        ApplyTempo();
}

// Returns null for a pad that belongs to no group, so callers must check before reading the voice.
Sequencer* GrooveboxEngine::FirstVoiceOf(int pad)
{
    // The lead pads follow the kick voice: they have no pattern of their own.
    const std::optional<Group> group = GroupOfPad(pad);
    if (!group)
        return nullptr;
    return VoicesOf(*group == Group::Leads ? Group::Drums : *group)[0];
}

int GrooveboxEngine::GET_CURRENT_STEP()
{
    const Sequencer* voice = FirstVoiceOf(CURRENT_SET);
    return voice != nullptr ? voice->CurrentStep() : 0;
}

int GrooveboxEngine::GET_CURRENT_LAST_STEP()
{
    const Sequencer* voice = FirstVoiceOf(CURRENT_SET);
    return voice != nullptr ? static_cast<int>(voice->sequence.size()) : 0;
}

void GrooveboxEngine::ShowLight(int index, const ScreenImage& look)
{
    // Indexes outside the lights are dropped here, so callers may pass a computed index such as
    // LAST_STEP_QTY - 1 unchecked.
    if (index >= 0 && index < kSteps)
        ShowImage(STEP_CONTROL_iMAGES[static_cast<std::size_t>(index)], look);
}

void GrooveboxEngine::Lit_LED_V2(int Crnt_Step_)
{
    // Voice steps count from 1 and lights from 0: step 5 gives current 4 and previous 3. Step 1
    // gives 0 for both.
    CURRENT_STEP_iNT = Crnt_Step_ - 1 < 1 ? 0 : Crnt_Step_ - 1;
    PREViOUS_STEP_iNT = Crnt_Step_ - 2 < 1 ? 0 : Crnt_Step_ - 2;
    // Off comes before on, because at step 1 both calls address light 0 and the last one wins.
    ShowLight(PREViOUS_STEP_iNT, Led_Off);
    ShowLight(CURRENT_STEP_iNT, Led_On);
    // After a wrap to step 1 the light to clear is the last one of the pattern, which the
    // subtraction above cannot reach.
    if (CURRENT_STEP_iNT == 0 && PREViOUS_STEP_iNT == 0)
        ShowLight(LAST_STEP_QTY - 1, Led_Off);
}

void GrooveboxEngine::Leds_OFF()
{
    for (int i = 0; i < std::min(CURRENT_STEP_QUANTiTY, static_cast<int>(kSteps)); ++i)
        ShowLight(i, Led_Off);
}

void GrooveboxEngine::Leds_OFF_ABSOLUTE()
{
    for (int i = 0; i < kSteps; ++i)
        ShowLight(i, Led_Off);
}

void GrooveboxEngine::SEQUENCE_TiMER_FUNCTiON()
{
    // Kept within 0 to 1 because it serves as a blend weight below.
    const float d = static_cast<float>(std::clamp(Time().deltaTime, 0.0, 1.0));
    for (Group group : kPlayingGroups)
    {
        const int p = PadOf(group, _patterns.CurrentSet(group));
        if (p < 0 || p >= kPads || Seq_Active_indicator_int[static_cast<std::size_t>(p)] < 1)
            continue;
        const Sequencer* voice = FirstVoiceOf(p);
        ImageView* clock = Seq_Clock[static_cast<std::size_t>(p)];
        if (voice == nullptr || clock == nullptr)
            continue;
        const int signature = voice->signatureLo.load(std::memory_order_relaxed);
        // Guards the division below against zero.
        if (signature <= 0)
            continue;
        // The fill is the finished share of the loop plus d of what remains: step 4 of 16 with d =
        // 0.02 gives 0.25 + 0.75 * 0.02 = 0.265.
        const float c = static_cast<float>(voice->CurrentStep()) / static_cast<float>(signature);
        clock->SetFillAmount(c + (1.0f - c) * d);
    }
}

void GrooveboxEngine::ESCAPE_FUNCTiON()
{
    // Presses alternate: the first stops the driver, the next plays it. The flag flips even
    // without a driver.
    const bool wasPressed = ESCAPE_PRESSED;
    ESCAPE_PRESSED = !ESCAPE_PRESSED;
    if (sequencerDriver != nullptr)
    {
        if (!wasPressed)
            sequencerDriver->Stop();
        else
            sequencerDriver->Play();
    }
    STOP_BUTTON_FUNCTiON();
}

// Only records the press; LateUpdate acts on it, so several presses within one frame count as one.
void GrooveboxEngine::BackKeyDown() { _backKeyDown = true; }

void GrooveboxEngine::Update()
{
    if (!_started)
        return;
    // Checked before TransportPlays, which trusts the driver only once this is set.
    if (sequencerDriver != nullptr && sequencerDriver->IsPlaying())
        _transportHasPlayed = true;
    if (TransportPlays() != _shownPlaying)
        ShowTransportKeys();
    FollowRecorder();
    const int step = GET_CURRENT_STEP();
    // The lights are touched only when the step changes, not on every frame.
    if (step != PREViOUS_STEP)
    {
        PREViOUS_STEP = step;
        Lit_LED_V2(step);
    }
}

void GrooveboxEngine::LateUpdate()
{
    if (!_started)
        return;
    if (_backKeyDown)
    {
        // Cleared first so that one press acts once.
        _backKeyDown = false;
        ESCAPE_FUNCTiON();
    }
    SEQUENCE_TiMER_FUNCTiON();
}
} // namespace wf
