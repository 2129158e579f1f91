// Pattern sets of the three playing groups: selecting a set, step counts and clearing.
#include "core/groovebox_engine.h"

#include "engine/sequencer.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"

#include <algorithm>
#include <cmath>

namespace wf
{
namespace
{
constexpr int kMinSteps = 2;
constexpr int kMaxSteps = 64;

bool ValidSet(int set, const char* what)
{
    if (set >= 0 && set < GrooveboxEngine::kSets)
        return true;
    Log::Warning(std::string(what) + ": no set " + std::to_string(set) + ", kept the current one");
    return false;
}

// Step counts outside 2..64 (a damaged saved beat) would leave the voices without a valid loop.
int ClampedStepCount(int count)
{
    if (count < kMinSteps || count > kMaxSteps)
    {
        const int clamped = std::clamp(count, kMinSteps, kMaxSteps);
        Log::Warning("Step count " + std::to_string(count) + " is outside 2 to 64, using " + std::to_string(clamped));
        return clamped;
    }
    return count;
}
} // namespace

float GrooveboxEngine::TimeFactorFor(int stepCount)
{
    const float factor = static_cast<float>(stepCount) * 60.0f * 0.0625f;
    return std::trunc(factor);
}

void GrooveboxEngine::LoadSetIntoVoices(int playingGroup, int set)
{
    auto& voices = VoicesOf(playingGroup);
    auto& steps = StepsOf(playingGroup);
    for (int r = 0; r < kRows; ++r)
    {
        auto& buttons = StepButtons(playingGroup, r);
        for (int s = 0; s < kSteps; ++s)
        {
            const bool on = steps[set][r][s];
            if (voices[r] != nullptr)
                voices[r]->sequence[s].store(on, std::memory_order_relaxed);
            ShowStepButton(playingGroup, buttons[s], on);
        }
    }
}

void GrooveboxEngine::SelectPlayingSet(int playingGroup, int set)
{
    const int base = PadBaseOf(playingGroup);
    switch (playingGroup)
    {
    case 1: CURRENT_DRUM_SET = set; break;
    case 2: CURRENT_BASS_SET = set; break;
    default: CURRENT_SAMPLE_SET = set; break;
    }
    CURRENT_SET = set + base;
    ACTiVE_SET = playingGroup;

    FX_NAME_FUNCTiON();
    SET_FX_ROW_DEFAULT();
    LEAD_FX_CLOSE();
    if (playingGroup == 1)
    {
        SET_STEREO_PAN_VAL();
        if (StereoPanSlider != nullptr)
            StereoPanSlider->SetValue(STEREO_PAN_VALUES[static_cast<std::size_t>(CURRENT_SET)]);
    }

    switch (playingGroup)
    {
    case 1: Enable_BEAT_sequencer_BUTTONS(); break;
    case 2: Enable_BASS_sequencer_BUTTONS(); break;
    default: Enable_SAMPLE_sequencer_BUTTONS(); break;
    }
    LoadSetIntoVoices(playingGroup, set);

    for (int i = 0; i < kSets; ++i)
        ShowImage(PADS[static_cast<std::size_t>(base + i)], i == set ? Pad_Active : Pad_Default);
    if (playingGroup != 1)
        DRUM_PAD_LiT_OFF();
    if (playingGroup != 2)
        BASS_PAD_LiT_OFF();
    if (playingGroup != 3)
        SAMPLE_PAD_LiT_OFF();
    SET_SEQUENCER_NAMES();
    SET_SAMPLE_NAME();
    ClocksOff(base);
}

void GrooveboxEngine::SET_DRUM_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (ValidSet(CRNT_SET, "Drum set"))
        SelectPlayingSet(1, CRNT_SET);
}

void GrooveboxEngine::SET_BASS_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (ValidSet(CRNT_SET, "Bass set"))
        SelectPlayingSet(2, CRNT_SET);
}

void GrooveboxEngine::SET_SAMPLE_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (ValidSet(CRNT_SET, "Sample set"))
        SelectPlayingSet(3, CRNT_SET);
}

void GrooveboxEngine::SET_LEAD_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (!ValidSet(CRNT_SET, "Lead set"))
        return;
    CURRENT_LEAD_SET = CRNT_SET;
    CURRENT_SET = CRNT_SET + 8;
    FX_NAME_FUNCTiON();
    SET_FX_ROW_DEFAULT();
    Enable_LEAD_sequencer_BUTTONS();
    for (int i = 0; i < kSets; ++i)
        ShowImage(PADS[static_cast<std::size_t>(8 + i)], i == CRNT_SET ? Pad_Active : Pad_Default);
    SET_SEQUENCER_NAMES();
}

void GrooveboxEngine::SetSequencerValuesV2(int Value)
{
    const int count = ClampedStepCount(Value);
    LAST_STEP_QTY = count;
    if (CURRENT_SET < 0 || CURRENT_SET >= kPads)
        return;
    SET_STEP_QUANTiTY[static_cast<std::size_t>(CURRENT_SET)] = count;
    const int group = PlayingGroupOfPad(CURRENT_SET);
    if (group == 0)
        return; // a lead pad remembers the count and changes no voice
    const float factor = TimeFactorFor(count);
    for (Sequencer* voice : VoicesOf(group))
    {
        if (voice == nullptr)
            continue;
        // The voice reads each value on its own at its next step; the pattern itself stays in place.
        voice->signatureLo.store(count, std::memory_order_relaxed);
        voice->TiME_FACTOR.store(factor, std::memory_order_relaxed);
    }
}

void GrooveboxEngine::SET_STEPS(int STEP_Qty)
{
    const int count = ClampedStepCount(STEP_Qty);
    CURRENT_STEP_QUANTiTY = count;
    for (int g = 1; g <= 3; ++g)
    {
        HideGroupButtons(g);
        ShowGroupButtons(g, count);
    }
    if (CURRENT_SET < 4)
        SET_DRUM_SEQUENCE_VARiABLES(CURRENT_DRUM_SET);
    else if (CURRENT_SET < 8)
        SET_BASS_SEQUENCE_VARiABLES(CURRENT_BASS_SET);
    else if (CURRENT_SET >= 12)
        SET_SAMPLE_SEQUENCE_VARiABLES(CURRENT_SAMPLE_SET);
}

void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON(int CRNT_STP_VALUE)
{
    const int count = ClampedStepCount(CRNT_STP_VALUE);
    SetSequencerValuesV2(count);
    SET_STEPS(count);
    if (SeqTv != nullptr)
        SeqTv->SetText(std::to_string(count));
    Leds_OFF_ABSOLUTE();
    Leds_OFF();
}

void GrooveboxEngine::STEP_CONTROL_FOR_SETS()
{
    if (CURRENT_SET < 0 || CURRENT_SET >= kPads)
        return;
    STEP_CONTROL_BUTTON_FUNCTiON(SET_STEP_QUANTiTY[static_cast<std::size_t>(CURRENT_SET)]);
}

void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON_UP()
{
    if (CURRENT_STEP_QUANTiTY >= kMaxSteps)
        return;
    STEP_CONTROL_BUTTON_FUNCTiON(CURRENT_STEP_QUANTiTY + 2);
}

void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON_DOWN()
{
    if (CURRENT_STEP_QUANTiTY <= kMinSteps)
        return;
    STEP_CONTROL_BUTTON_FUNCTiON(CURRENT_STEP_QUANTiTY - 2);
}

void GrooveboxEngine::ClearSteps(int playingGroup, int set)
{
    auto& voices = VoicesOf(playingGroup);
    auto& steps = StepsOf(playingGroup);
    const int shown = std::clamp(CURRENT_STEP_QUANTiTY, 0, kSteps);
    for (int r = 0; r < kRows; ++r)
    {
        auto& buttons = StepButtons(playingGroup, r);
        for (int s = 0; s < shown; ++s)
        {
            if (voices[r] != nullptr)
                voices[r]->sequence[s].store(false, std::memory_order_relaxed);
            steps[set][r][s] = false;
            ShowStepButton(playingGroup, buttons[s], false);
        }
    }
}

void GrooveboxEngine::Clear_Drum_Steps() { ClearSteps(1, CURRENT_DRUM_SET); }
void GrooveboxEngine::Clear_Bass_Steps() { ClearSteps(2, CURRENT_BASS_SET); }
void GrooveboxEngine::Clear_Sample_Steps() { ClearSteps(3, CURRENT_SAMPLE_SET); }
void GrooveboxEngine::Clear_Lead_Steps() {}

int GrooveboxEngine::OnStepsOfSet(int playingGroup, int set)
{
    int count = 0;
    for (const auto& row : StepsOf(playingGroup)[static_cast<std::size_t>(set)])
        count += static_cast<int>(std::count(row.begin(), row.end(), true));
    return count;
}

void GrooveboxEngine::CLEAR_SEQUENCE_STEPS()
{
    const int pad = CURRENT_SET;
    if (pad >= 0 && pad < kPads && (pad <= 8 || pad >= 12))
    {
        const int group = PlayingGroupOfPad(pad);
        if (group != 0)
            ClearSteps(group, pad % kSets);
        // The count says whether the set still holds on-steps: steps beyond the shown count survive a
        // clear, so the count becomes what is left rather than a flat 0 that later taps would drive
        // below zero while the set still plays.
        Seq_Active_indicator_int[static_cast<std::size_t>(pad)] = group != 0 ? OnStepsOfSet(group, pad % kSets) : 0;
        if (auto* clock = Seq_Clock[static_cast<std::size_t>(pad)])
            clock->SetFillAmount(0.0f);
    }
    CHECK_PAD_SEQ_ACTiViTY();
}
} // namespace wf
