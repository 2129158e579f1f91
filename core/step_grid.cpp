// The step grid buttons and their handler, the pads with their activity indicators, the row names.
#include "core/groovebox_engine.h"

#include "engine/sequencer.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"

#include <algorithm>

namespace wf
{
int GrooveboxEngine::PadBaseOf(int playingGroup)
{
    switch (playingGroup)
    {
    case 1: return 0;
    case 2: return 4;
    case 3: return 12;
    default: return -1;
    }
}

int GrooveboxEngine::PlayingGroupOfPad(int pad)
{
    if (pad >= 0 && pad < 4)
        return 1;
    if (pad >= 4 && pad < 8)
        return 2;
    if (pad >= 12 && pad < 16)
        return 3;
    return 0;
}

GrooveboxEngine::ButtonRow& GrooveboxEngine::StepButtons(int playingGroup, int row)
{
    return _stepButtons[static_cast<std::size_t>(std::clamp(playingGroup, 1, 3) - 1)]
                       [static_cast<std::size_t>(std::clamp(row, 0, kRows - 1))];
}

std::array<Sequencer*, GrooveboxEngine::kRows>& GrooveboxEngine::VoicesOf(int playingGroup)
{
    switch (playingGroup)
    {
    case 2: return BASS_sequencer;
    case 3: return SAMPLE_sequencer;
    default: return BEAT_sequencer;
    }
}

GrooveboxEngine::StepArray& GrooveboxEngine::StepsOf(int playingGroup)
{
    switch (playingGroup)
    {
    case 2: return BASS_SEQUENCE_STEPS;
    case 3: return SAMPLE_SEQUENCE_STEPS;
    default: return DRUM_SEQUENCE_STEPS;
    }
}

void GrooveboxEngine::ShowStepButton(int playingGroup, ButtonView* button, bool on)
{
    const auto look = static_cast<std::size_t>(std::clamp(playingGroup, 1, 3) - 1);
    ShowImage(button, on ? Step_On[look] : Step_Off[look]);
}

void GrooveboxEngine::SET_BUTTON_DOWN(int Related_Group, int Related_Sequence, int Related_Step,
                                      ButtonView* CRNT_BTN)
{
    if (CRNT_BTN == nullptr)
        return;
    CRNT_BTN->onDown = [this, Related_Group, Related_Sequence, Related_Step, CRNT_BTN](int) {
        ButtonFunction(Related_Group, Related_Sequence, Related_Step, CRNT_BTN);
    };
}

void GrooveboxEngine::ButtonFunction(int WhichGroup, int WhichSequence, int WhichStep, ButtonView* button)
{
    const bool inGrid = WhichSequence >= 0 && WhichSequence < kRows && WhichStep >= 0 && WhichStep < kSteps;
    if (!inGrid)
        Log::Warning("Step " + std::to_string(WhichStep) + " of row " + std::to_string(WhichSequence) +
                     " is outside the grid");
    const auto r = static_cast<std::size_t>(WhichSequence);
    const auto s = static_cast<std::size_t>(WhichStep);
    if (inGrid && WhichGroup == kGroupLeads)
    {
        bool& step = LEAD_SEQUENCE_STEPS[static_cast<std::size_t>(CURRENT_LEAD_SET)][r][s];
        step = !step;
        ShowImage(button, step ? Step_On[0] : Step_Off[0]);
    }
    else if (inGrid && (WhichGroup == kGroupDrums || WhichGroup == kGroupBass || WhichGroup == kGroupSamples))
    {
        const int group = WhichGroup == kGroupDrums ? 1 : WhichGroup == kGroupBass ? 2 : 3;
        const int set = group == 1 ? CURRENT_DRUM_SET : group == 2 ? CURRENT_BASS_SET : CURRENT_SAMPLE_SET;
        const auto pad = static_cast<std::size_t>(set + PadBaseOf(group));
        bool& step = StepsOf(group)[static_cast<std::size_t>(set)][r][s];
        step = !step;
        if (Sequencer* voice = VoicesOf(group)[r])
            voice->sequence[s].store(step, std::memory_order_relaxed);
        ShowStepButton(group, button, step);
        Seq_Active_indicator_int[pad] += step ? 1 : -1;
    }
    CHECK_PAD_SEQ_ACTiViTY();
}

void GrooveboxEngine::RefreshIndicator(int pad)
{
    if (pad < 0 || pad >= kPads)
        return;
    const auto p = static_cast<std::size_t>(pad);
    ShowColour(Seq_Active_indicator[p], Seq_Active_indicator_int[p] >= 1 ? Seq_Time_indicator_Color
                                                                           : Seq_Clock_Color_invisible);
}

void GrooveboxEngine::CHECK_PAD_SEQ_ACTiViTY()
{
    RefreshIndicator(CURRENT_DRUM_SET);
    RefreshIndicator(CURRENT_BASS_SET + 4);
    RefreshIndicator(CURRENT_SAMPLE_SET + 12);
}

void GrooveboxEngine::CHECK_ALL_PAD_SEQ_ACTiViTY()
{
    for (int p = 0; p < kPads; ++p)
        if (PlayingGroupOfPad(p) != 0)
            RefreshIndicator(p);
}

void GrooveboxEngine::ShowGroupButtons(int playingGroup, int count)
{
    const int shown = std::clamp(count, 0, static_cast<int>(kSteps));
    for (int r = 0; r < kRows; ++r)
    {
        auto& buttons = StepButtons(playingGroup, r);
        for (int s = 0; s < shown; ++s)
            if (buttons[static_cast<std::size_t>(s)] != nullptr)
                buttons[static_cast<std::size_t>(s)]->SetShown(true);
    }
}

void GrooveboxEngine::HideGroupButtons(int playingGroup)
{
    for (int r = 0; r < kRows; ++r)
        for (ButtonView* button : StepButtons(playingGroup, r))
            if (button != nullptr)
                button->SetShown(false);
}

void GrooveboxEngine::Enable_BEAT_sequencer_BUTTONS()
{
    Disable_BASS_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
    ShowGroupButtons(1, CURRENT_STEP_QUANTiTY);
}

void GrooveboxEngine::Enable_BASS_sequencer_BUTTONS()
{
    Disable_BEAT_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
    ShowGroupButtons(2, CURRENT_STEP_QUANTiTY);
}

void GrooveboxEngine::Enable_SAMPLE_sequencer_BUTTONS()
{
    Disable_BEAT_sequencer_BUTTONS();
    Disable_BASS_sequencer_BUTTONS();
    ShowGroupButtons(3, CURRENT_STEP_QUANTiTY);
}

void GrooveboxEngine::Enable_LEAD_sequencer_BUTTONS()
{
    Disable_BEAT_sequencer_BUTTONS();
    Disable_BASS_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
}

void GrooveboxEngine::Disable_BEAT_sequencer_BUTTONS() { HideGroupButtons(1); }
void GrooveboxEngine::Disable_BASS_sequencer_BUTTONS() { HideGroupButtons(2); }
void GrooveboxEngine::Disable_SAMPLE_sequencer_BUTTONS() { HideGroupButtons(3); }
void GrooveboxEngine::Disable_LEAD_sequencer_BUTTONS() {}

void GrooveboxEngine::PadsOff(int firstPad)
{
    for (int i = 0; i < kSets; ++i)
        ShowImage(PADS[static_cast<std::size_t>(firstPad + i)], Pad_Default);
}

void GrooveboxEngine::DRUM_PAD_LiT_OFF() { PadsOff(0); }
void GrooveboxEngine::BASS_PAD_LiT_OFF() { PadsOff(4); }
void GrooveboxEngine::SAMPLE_PAD_LiT_OFF() { PadsOff(12); }

void GrooveboxEngine::ClocksOff(int firstPad)
{
    for (int i = 0; i < kSets; ++i)
        if (ImageView* clock = Seq_Clock[static_cast<std::size_t>(firstPad + i)])
            clock->SetFillAmount(0.0f);
}

void GrooveboxEngine::OTHER_DRUM_PAD_TiMER_OFF() { ClocksOff(0); }
void GrooveboxEngine::OTHER_BASS_PAD_TiMER_OFF() { ClocksOff(4); }
void GrooveboxEngine::OTHER_SAMPLE_PAD_TiMER_OFF() { ClocksOff(12); }

void GrooveboxEngine::SET_SEQUENCER_NAMES()
{
    const int group = PlayingGroupOfPad(CURRENT_SET);
    if (group == 0)
        return;
    const auto& voices = VoicesOf(group);
    for (std::size_t r = 0; r < kRows; ++r)
    {
        if (Seq_Name_TV[r] == nullptr)
            continue;
        const Sequencer* voice = voices[r];
        Seq_Name_TV[r]->SetText(voice != nullptr && voice->clip != nullptr ? voice->clip->Name() : std::string());
    }
}
} // namespace wf
