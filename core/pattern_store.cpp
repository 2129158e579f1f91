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

namespace wf
{
namespace
{
// Gate for the four set selectors: on false they return before touching the selection, the voices
// or the pads. The text in what only starts the log line.
bool ValidSet(int set, const char* what)
{
    if (PatternModel::IsSet(set))
        return true;
    Log::Warning(std::string(what) + ": no set " + std::to_string(set) + ", kept the current one");
    return false;
}

// Step counts outside what a group plays (a damaged saved beat) would leave the voices without a
// valid loop.
int PlayableStepCount(int count)
{
    // The model picks the replacement count and flags it in adjusted, so a bad count is logged
    // here and playback goes on with a usable one instead of being refused.
    const StepCount playable = PatternModel::PlayableStepCount(count);
    if (playable.adjusted)
        Log::Warning("Step count " + std::to_string(count) + " is not an even count from 2 to 64, using " +
                     std::to_string(playable.value));
    return playable.value;
}
} // namespace

// Copies one set of the pattern model into the group's row voices and step buttons. The set is
// used as an index unchecked, so callers must have validated it. All kSteps steps are copied, not
// just those in the current count, so no step of the previous set is left behind in a voice.
void GrooveboxEngine::LoadSetIntoVoices(Group group, int set)
{
    auto& voices = VoicesOf(group);
    const auto& steps = StepsOf(group);
    for (int r = 0; r < kRows; ++r)
    {
        auto& buttons = StepButtons(group, r);
        for (int s = 0; s < kSteps; ++s)
        {
            const bool on = steps[static_cast<std::size_t>(set)][static_cast<std::size_t>(r)][static_cast<std::size_t>(s)];
            // A row without a voice still gets its buttons drawn. Each step is stored on its own,
            // so a voice playing during the loop can briefly read a mix of the old and the new
            // set.
            if (voices[static_cast<std::size_t>(r)] != nullptr)
                voices[static_cast<std::size_t>(r)]->sequence[static_cast<std::size_t>(s)].store(on, std::memory_order_relaxed);
            ShowStepButton(group, buttons[static_cast<std::size_t>(s)], on);
        }
    }
    _changes.Mark(ModelAspect::Pattern);
}

// Shared path of the drum, bass and sample selectors, which check the set first. It is also how
// SET_STEPS redraws the current set, so it has to work when the set is already selected.
void GrooveboxEngine::SelectPlayingSet(Group group, int set)
{
    _patterns.Select(group, set);

    FX_NAME_FUNCTiON();
    SET_FX_ROW_DEFAULT();
    LEAD_FX_CLOSE();
    // The pan slider keeps showing the lead pan: moving it here would store the centre as the lead pan.
    if (group == Group::Drums)
        SET_STEREO_PAN_VAL();

    switch (group)
    {
    case Group::Drums: Enable_BEAT_sequencer_BUTTONS(); break;
    case Group::Bass: Enable_BASS_sequencer_BUTTONS(); break;
    default: Enable_SAMPLE_sequencer_BUTTONS(); break;
    }
    LoadSetIntoVoices(group, set);

    // One pad per group is lit: with set 2, the group's third pad gets Pad_Active and its others
    // Pad_Default.
    for (int i = 0; i < kSets; ++i)
        ShowImage(PADS[static_cast<std::size_t>(PadOf(group, i))], i == set ? Pad_Active : Pad_Default);
    // The selected group is left out of these three calls, because the loop above has just set its
    // pads.
    if (group != Group::Drums)
        DRUM_PAD_LiT_OFF();
    if (group != Group::Bass)
        BASS_PAD_LiT_OFF();
    if (group != Group::Samples)
        SAMPLE_PAD_LiT_OFF();
    SET_SEQUENCER_NAMES();
    SET_SAMPLE_NAME();
    ClocksOff(group);
}

void GrooveboxEngine::SET_DRUM_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (ValidSet(CRNT_SET, "Drum set"))
        SelectPlayingSet(Group::Drums, CRNT_SET);
}

void GrooveboxEngine::SET_BASS_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (ValidSet(CRNT_SET, "Bass set"))
        SelectPlayingSet(Group::Bass, CRNT_SET);
}

void GrooveboxEngine::SET_SAMPLE_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (ValidSet(CRNT_SET, "Sample set"))
        SelectPlayingSet(Group::Samples, CRNT_SET);
}

// Leads have no row voices to load, so this only moves the selection and the display. The pad loop
// lights the chosen set alone, which is why PlayLeadDown lights the other held pads again after
// this call.
void GrooveboxEngine::SET_LEAD_SEQUENCE_VARiABLES(int CRNT_SET)
{
    if (!ValidSet(CRNT_SET, "Lead set"))
        return;
    _patterns.Select(Group::Leads, CRNT_SET);
    FX_NAME_FUNCTiON();
    SET_FX_ROW_DEFAULT();
    Enable_LEAD_sequencer_BUTTONS();
    for (int i = 0; i < kSets; ++i)
        ShowImage(PADS[static_cast<std::size_t>(PadOf(Group::Leads, i))], i == CRNT_SET ? Pad_Active : Pad_Default);
    SET_SEQUENCER_NAMES();
}

void GrooveboxEngine::SetSequencerValuesV2(int Value)
{
    const int count = PlayableStepCount(Value);
    LAST_STEP_QTY = count;
    _changes.Mark(ModelAspect::StepCount);
    // CURRENT_SET may not be a pad. The count is then kept only in LAST_STEP_QTY, and the return
    // protects the per-pad index below.
    const std::optional<Group> group = GroupOfPad(CURRENT_SET);
    if (!group)
        return;
    // Remembered per pad, so STEP_CONTROL_FOR_SETS can bring the count back when the pad is
    // current again.
    SET_STEP_QUANTiTY[static_cast<std::size_t>(CURRENT_SET)] = count;
    if (!IsPlaying(*group))
        return; // a lead pad remembers the count and changes no voice
    const float factor = TimeFactorFor(count);
    for (Sequencer* voice : VoicesOf(*group))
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
    const int count = PlayableStepCount(STEP_Qty);
    CURRENT_STEP_QUANTiTY = count;
    _changes.Mark(ModelAspect::StepCount);
    for (Group group : kPlayingGroups)
        ShowOnlyFirstGroupButtons(group, count);
    // Selecting the current set again reloads its voices and buttons after the visible steps
    // changed. It runs the whole selection, closing the lead effects included; a lead selection
    // skips that.
    switch (GroupOfSelection(CURRENT_SET))
    {
    case Group::Drums: SET_DRUM_SEQUENCE_VARiABLES(CURRENT_DRUM_SET); break;
    case Group::Bass: SET_BASS_SEQUENCE_VARiABLES(CURRENT_BASS_SET); break;
    case Group::Samples: SET_SAMPLE_SEQUENCE_VARiABLES(CURRENT_SAMPLE_SET); break;
    case Group::Leads: break;
    }
}

void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON(int CRNT_STP_VALUE)
{
    // Corrected once up front, so the pad's stored count, the voices, the buttons and the number
    // shown all agree.
    const int count = PlayableStepCount(CRNT_STP_VALUE);
    SetSequencerValuesV2(count);
    SET_STEPS(count);
    if (SeqTv != nullptr)
        SeqTv->SetText(std::to_string(count));
    Leds_OFF_ABSOLUTE();
    Leds_OFF();
}

void GrooveboxEngine::STEP_CONTROL_FOR_SETS()
{
    if (!GroupOfPad(CURRENT_SET))
        return;
    STEP_CONTROL_BUTTON_FUNCTiON(SET_STEP_QUANTiTY[static_cast<std::size_t>(CURRENT_SET)]);
}

void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON_UP()
{
    // Moving by 2 keeps the count even: 62 becomes 64, and at the maximum a further press does
    // nothing.
    if (CURRENT_STEP_QUANTiTY >= PatternModel::kMaxSteps)
        return;
    STEP_CONTROL_BUTTON_FUNCTiON(CURRENT_STEP_QUANTiTY + 2);
}

void GrooveboxEngine::STEP_CONTROL_BUTTON_FUNCTiON_DOWN()
{
    // The mirror case: 4 becomes 2, and at the minimum the press is ignored.
    if (CURRENT_STEP_QUANTiTY <= PatternModel::kMinSteps)
        return;
    STEP_CONTROL_BUTTON_FUNCTiON(CURRENT_STEP_QUANTiTY - 2);
}

// Voices and buttons hold only the selected set, so set should be that one; otherwise the model
// would lose one set while another goes silent.
void GrooveboxEngine::ClearSteps(Group group, int set)
{
    _patterns.ClearShown(group, set);
    auto& voices = VoicesOf(group);
    // Only steps within the current count are cleared in the voices and on the buttons: at 16,
    // indexes 0 to 15 go and 16 upwards stay. The clamp keeps the loop inside the step arrays.
    const int shown = std::clamp(CURRENT_STEP_QUANTiTY, 0, kSteps);
    for (int r = 0; r < kRows; ++r)
    {
        auto& buttons = StepButtons(group, r);
        for (int s = 0; s < shown; ++s)
        {
            if (voices[static_cast<std::size_t>(r)] != nullptr)
                voices[static_cast<std::size_t>(r)]->sequence[static_cast<std::size_t>(s)].store(false, std::memory_order_relaxed);
            ShowStepButton(group, buttons[static_cast<std::size_t>(s)], false);
        }
    }
}

void GrooveboxEngine::Clear_Drum_Steps() { ClearSteps(Group::Drums, CURRENT_DRUM_SET); }
void GrooveboxEngine::Clear_Bass_Steps() { ClearSteps(Group::Bass, CURRENT_BASS_SET); }
void GrooveboxEngine::Clear_Sample_Steps() { ClearSteps(Group::Samples, CURRENT_SAMPLE_SET); }
void GrooveboxEngine::Clear_Lead_Steps() {}

void GrooveboxEngine::CLEAR_SEQUENCE_STEPS()
{
    const int pad = CURRENT_SET;
    // The lead pads but the first (8) clear nothing and leave their clocks alone.
    if (pad >= 0 && pad < kPads && (pad <= 8 || pad >= 12))
    {
        // The range check above is what allows the optional to be read without a test. Pad 8 is a
        // lead pad, so it takes the else branch and resets its activity value instead of clearing
        // steps.
        const Group group = *GroupOfPad(pad);
        if (IsPlaying(group))
            ClearSteps(group, SetOfPad(pad));
        else
            Seq_Active_indicator_int[static_cast<std::size_t>(pad)] = 0;
        // Lead pads have no clock widget, so the pointer can be null here.
        if (auto* clock = Seq_Clock[static_cast<std::size_t>(pad)])
            clock->SetFillAmount(0.0f);
    }
    // Runs even when no pad matched, so the activity check follows every clear request.
    CHECK_PAD_SEQ_ACTiViTY();
}
} // namespace wf
