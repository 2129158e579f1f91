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
namespace
{
// The leads have no grid of their own; their presses land on the drum row.
std::size_t KeysOf(Group group) { return IsPlaying(group) ? PlayingIndexOf(group) : 0; }
} // namespace

// Returns the live row, so BindStepGrid can write buttons through it. A row out of range is
// clamped to the nearest one: -1 gives row 0. Entries may be null.
GrooveboxEngine::ButtonRow& GrooveboxEngine::StepButtons(Group group, int row)
{
    return stepButtons[KeysOf(group)][static_cast<std::size_t>(std::clamp(row, 0, kRows - 1))];
}

// The leads fall into the default and would get the drum voices, so callers rule them out with
// IsPlaying or handle them first. Entries may be null.
std::array<Sequencer*, GrooveboxEngine::kRows>& GrooveboxEngine::VoicesOf(Group group)
{
    switch (group)
    {
    case Group::Bass: return BASS_sequencer;
    case Group::Samples: return SAMPLE_sequencer;
    default: return BEAT_sequencer;
    }
}

void GrooveboxEngine::ShowStepButton(Group group, ButtonView* button, bool on)
{
    // The leads share the first look, as the look tables are indexed by playing group. A null
    // button is left to ShowImage, which skips it.
    const std::size_t look = IsPlaying(group) ? PlayingIndexOf(group) : 0;
    ShowImage(button, on ? Step_On[look] : Step_Off[look]);
}

// Binds a button to its fixed place in the grid. Group, row and step are captured by value; the
// set is not, so a press changes whichever set is current at that moment.
void GrooveboxEngine::SET_BUTTON_DOWN(int Related_Group, int Related_Sequence, int Related_Step,
                                      ButtonView* CRNT_BTN)
{
    if (CRNT_BTN == nullptr)
        return;
    CRNT_BTN->onDown = [this, Related_Group, Related_Sequence, Related_Step, CRNT_BTN](int) {
        ButtonFunction(Related_Group, Related_Sequence, Related_Step, CRNT_BTN);
    };
    // A step answers at once on the press; when the finger then swipes the grid sideways, the press
    // was a scroll, and the step goes back to what it was.
    CRNT_BTN->onSlide = [this, Related_Group, Related_Sequence, Related_Step, CRNT_BTN](int) {
        // The same call undoes the press because ButtonFunction toggles: an off step goes on at
        // onDown and off again at onSlide. This holds only if a slide comes once, after its press,
        // with the same set still selected.
        ButtonFunction(Related_Group, Related_Sequence, Related_Step, CRNT_BTN);
    };
}

// Changes the pattern first, then hands the resulting state to the voice and to the button, so all
// three agree. A place outside the grid or an unknown group number changes nothing, but the
// indicators are still refreshed.
void GrooveboxEngine::ButtonFunction(int WhichGroup, int WhichSequence, int WhichStep, ButtonView* button)
{
    const bool inGrid = WhichSequence >= 0 && WhichSequence < kRows && WhichStep >= 0 && WhichStep < kSteps;
    if (!inGrid)
        Log::Warning("Step " + std::to_string(WhichStep) + " of row " + std::to_string(WhichSequence) +
                     " is outside the grid");
    const std::optional<Group> group = GroupOfGridNumber(WhichGroup);
    if (inGrid && group)
    {
        const int set = _patterns.CurrentSet(*group);
        const bool on = _patterns.Toggle(*group, set, WhichSequence, WhichStep);
        // A lead step lives in the pattern only. Without this test VoicesOf would return the drum
        // voices and the press would alter a drum row.
        if (IsPlaying(*group))
        {
            // Relaxed order makes the single flag change whole but orders no other write with it,
            // so nothing else may be published by way of this store.
            if (Sequencer* voice = VoicesOf(*group)[static_cast<std::size_t>(WhichSequence)])
                voice->sequence[static_cast<std::size_t>(WhichStep)].store(on, std::memory_order_relaxed);
        }
        ShowStepButton(*group, button, on);
    }
    CHECK_PAD_SEQ_ACTiViTY();
}

// Only paints; the count it reads must be up to date before the call. A count of 0 gives the
// invisible colour, 1 or more the visible one. Pads without an indicator hold null, which
// ShowColour skips.
void GrooveboxEngine::RefreshIndicator(int pad)
{
    if (pad < 0 || pad >= kPads)
        return;
    const auto p = static_cast<std::size_t>(pad);
    ShowColour(Seq_Active_indicator[p], Seq_Active_indicator_int[p] >= 1 ? Seq_Time_indicator_Color
                                                                           : Seq_Clock_Color_invisible);
}

// Covers just the current set of each playing group, which is enough after a press, since a press
// edits no other set.
void GrooveboxEngine::CHECK_PAD_SEQ_ACTiViTY()
{
    for (Group group : kPlayingGroups)
        RefreshIndicator(PadOf(group, _patterns.CurrentSet(group)));
}

// For changes that can touch any set, such as loading a whole beat.
void GrooveboxEngine::CHECK_ALL_PAD_SEQ_ACTiViTY()
{
    for (Group group : kPlayingGroups)
        for (int set = 0; set < kSets; ++set)
            RefreshIndicator(PadOf(group, set));
}

// The one place where the grid's keys are shown or hidden, so that holding works for all the
// methods below. Row and step must lie inside the grid, as they index the tables directly.
void GrooveboxEngine::ShowStepKey(Group group, int row, std::size_t step, bool shown)
{
    ButtonView* key = StepButtons(group, row)[step];
    if (key == nullptr)
        return;
    // While held, only the wish is noted, and a later one replaces it: a key hidden by one
    // selection and shown by the next gets a single SetShown(true) at the release.
    if (_stepKeysHeld)
        _heldStepKeysShown[KeysOf(group)][static_cast<std::size_t>(row)][step] = shown;
    else
        key->SetShown(shown);
}

// Copies the present state of every key first, so keys that nobody touches while held come back as
// they were. Pair each call with one ReleaseStepKeys and do not nest them: a second hold would
// copy the widgets again and lose the wishes noted so far.
void GrooveboxEngine::HoldStepKeys()
{
    for (std::size_t g = 0; g < stepButtons.size(); ++g)
        for (std::size_t r = 0; r < stepButtons[g].size(); ++r)
            for (std::size_t s = 0; s < stepButtons[g][r].size(); ++s)
                if (const ButtonView* key = stepButtons[g][r][s])
                    _heldStepKeysShown[g][r][s] = key->Shown();
    _stepKeysHeld = true;
}

void GrooveboxEngine::ReleaseStepKeys()
{
    _stepKeysHeld = false;
    for (std::size_t g = 0; g < stepButtons.size(); ++g)
        for (std::size_t r = 0; r < stepButtons[g].size(); ++r)
            for (std::size_t s = 0; s < stepButtons[g][r].size(); ++s)
                if (ButtonView* key = stepButtons[g][r][s])
                    key->SetShown(_heldStepKeysShown[g][r][s]);
}

// Only shows keys and never hides one: going from 32 steps to 16 this way leaves keys 16 to 31
// visible. Use ShowOnlyFirstGroupButtons when the count may shrink.
void GrooveboxEngine::ShowGroupButtons(Group group, int count)
{
    // Keeps the count within the row: -3 becomes 0 and 100 becomes 64.
    const auto shown = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(kSteps)));
    for (int r = 0; r < kRows; ++r)
        for (std::size_t s = 0; s < shown; ++s)
            ShowStepKey(group, r, s, true);
}

void GrooveboxEngine::HideGroupButtons(Group group)
{
    for (int r = 0; r < kRows; ++r)
        for (std::size_t s = 0; s < kSteps; ++s)
            ShowStepKey(group, r, s, false);
}

// Sets every key of the group one way or the other, so it needs no hiding beforehand: a count of
// 16 shows steps 0 to 15 and hides 16 to 63.
void GrooveboxEngine::ShowOnlyFirstGroupButtons(Group group, int count)
{
    const auto shown = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(kSteps)));
    for (int r = 0; r < kRows; ++r)
        for (std::size_t s = 0; s < kSteps; ++s)
            ShowStepKey(group, r, s, s < shown);
}

// Hides the other two groups before showing its own, as the groups' keys are switched separately.
// The bass and sample versions below do the same with their own group.
void GrooveboxEngine::Enable_BEAT_sequencer_BUTTONS()
{
    Disable_BASS_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
    ShowGroupButtons(Group::Drums, CURRENT_STEP_QUANTiTY);
}

void GrooveboxEngine::Enable_BASS_sequencer_BUTTONS()
{
    Disable_BEAT_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
    ShowGroupButtons(Group::Bass, CURRENT_STEP_QUANTiTY);
}

void GrooveboxEngine::Enable_SAMPLE_sequencer_BUTTONS()
{
    Disable_BEAT_sequencer_BUTTONS();
    Disable_BASS_sequencer_BUTTONS();
    ShowGroupButtons(Group::Samples, CURRENT_STEP_QUANTiTY);
}

// The leads have no keys to show, so hiding the other three groups is all there is to do.
void GrooveboxEngine::Enable_LEAD_sequencer_BUTTONS()
{
    Disable_BEAT_sequencer_BUTTONS();
    Disable_BASS_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
}

void GrooveboxEngine::Disable_BEAT_sequencer_BUTTONS() { HideGroupButtons(Group::Drums); }
void GrooveboxEngine::Disable_BASS_sequencer_BUTTONS() { HideGroupButtons(Group::Bass); }
void GrooveboxEngine::Disable_SAMPLE_sequencer_BUTTONS() { HideGroupButtons(Group::Samples); }
// Empty on purpose of the key table: KeysOf maps the leads to the drum row, so
// HideGroupButtons(Group::Leads) would hide the drum keys.
void GrooveboxEngine::Disable_LEAD_sequencer_BUTTONS() {}

// Resets all pads of the group, the selected one included, so a pad that should stay lit must be
// shown again afterwards.
void GrooveboxEngine::PadsOff(Group group)
{
    for (int i = 0; i < kSets; ++i)
        ShowImage(PADS[static_cast<std::size_t>(PadOf(group, i))], Pad_Default);
}

void GrooveboxEngine::DRUM_PAD_LiT_OFF() { PadsOff(Group::Drums); }
void GrooveboxEngine::BASS_PAD_LiT_OFF() { PadsOff(Group::Bass); }
void GrooveboxEngine::SAMPLE_PAD_LiT_OFF() { PadsOff(Group::Samples); }

void GrooveboxEngine::ClocksOff(Group group)
{
    // Clocks are null for pads that FindLightsAndPads passed over or whose image was not found.
    for (int i = 0; i < kSets; ++i)
        if (ImageView* clock = Seq_Clock[static_cast<std::size_t>(PadOf(group, i))])
            clock->SetFillAmount(0.0f);
}

void GrooveboxEngine::OTHER_DRUM_PAD_TiMER_OFF() { ClocksOff(Group::Drums); }
void GrooveboxEngine::OTHER_BASS_PAD_TiMER_OFF() { ClocksOff(Group::Bass); }
void GrooveboxEngine::OTHER_SAMPLE_PAD_TiMER_OFF() { ClocksOff(Group::Samples); }

// Shows the sound names of the selected pad's group. With a lead pad or no valid pad selected, the
// texts stay as they are. RestoreRowSounds calls this after its last sound, since the names come
// from the clips the voices hold by then.
void GrooveboxEngine::SET_SEQUENCER_NAMES()
{
    const std::optional<Group> group = GroupOfPad(CURRENT_SET);
    if (!group || !IsPlaying(*group))
        return;
    const auto& voices = VoicesOf(*group);
    for (std::size_t r = 0; r < kRows; ++r)
    {
        if (Seq_Name_TV[r] == nullptr)
            continue;
        const Sequencer* voice = voices[r];
        // A row without a voice or clip gets an empty text, so no name from the group shown before
        // remains.
        Seq_Name_TV[r]->SetText(voice != nullptr && voice->clip != nullptr ? voice->clip->Name() : std::string());
    }
}
} // namespace wf
