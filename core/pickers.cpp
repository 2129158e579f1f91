// The controller's side of the sound pickers and the pattern randomizer: opening, picking, undoing a
// pick, and rolling rhythms into the group on screen. The lists, previews and patterns themselves
// live in library/.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "library/picker_pictures.h"
#include "library/sound_picker.h"
#include "platform/audio/audio_clip.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"

namespace wf
{
namespace
{
// Rows count from 0 in code and from 1 on screen: row 0 reads "Audio Row 1", row 5 "Audio Row 6".
std::string RowText(int row)
{
    return "Audio Row " + std::to_string(row + 1);
}

// A missing voice and a voice without a clip both give an empty name. UNDO_PiCK relies on that,
// since an empty remembered name means there is nothing to go back to.
std::string ClipNameOf(const Sequencer* voice)
{
    return voice != nullptr && voice->clip != nullptr ? voice->clip->Name() : std::string();
}

// The group's roll key has nothing to roll while the lead pads are on screen: it hides then.
class GroupRollFollower final : public Behaviour
{
  public:
    // Both arguments are kept as references, so the engine and the key must outlive this follower.
    GroupRollFollower(GrooveboxEngine& engine, ScreenObject& key) : _engine(engine), _key(key) {}

  protected:
    // Without this the follower would stop running once it had hidden its own key, and the key
    // could not come back when a drum, bass or sample group is selected.
    bool UpdatesWhenHidden() const override { return true; }
    void LateUpdate() override
    {
        // The test is on the selected set, CURRENT_SET, while the rolls themselves go by
        // ACTiVE_SET.
        if (_watch.Drain(_engine.Changes(), ModelAspect::Selection))
            _key.SetShown(GroupOfSelection(_engine.CURRENT_SET) != Group::Leads);
    }

  private:
    GrooveboxEngine& _engine;
    ScreenObject& _key;
    ChangeWatch _watch;
};

// Makes the key as a child of the parent and hands it back, so a caller can still add a label or a
// component, as the group's roll key does.
ButtonView& PictureKey(ScreenObject& parent, std::string_view name, const juce::Image& picture, float x,
                       float y, float w, float h)
{
    auto& key = parent.AddChild<ButtonView>(std::string(name));
    key.SetImages(picture, picture); // pressed, the key shows the same picture (JUCE shares its pixels)
    key.SetColours(Theme::kRaised.brighter(0.1f), Theme::kAccent.darker(0.2f));
    key.SetRect(x, y, w, h);
    return key;
}
} // namespace

// ---- Building and binding ---------------------------------------------------------------------------

void GrooveboxEngine::BuildSoundPickers(ScreenObject& root, AudioMixer& mixer)
{
    // One entry per picker, so both are built by the same loop. The last field is the address of
    // the controller's own pointer, which the loop fills in; the drum and bass entries must not
    // share names, since objects are looked up by them.
    const struct
    {
        std::string_view overlay, title, prompt;
        PickerNames names;
        std::span<const std::string_view> catalog;
        std::string_view folder;
        PreviewEnd end;
        juce::Colour colour;
        SoundPicker** picker;
    } pickers[] = {
        {screen::kDrumPicker,
         screen::kDrumPickerTitle,
         screen::kDrumPickerPrompt,
         {std::string(screen::kDrumPickerList), std::string(screen::kDrumPickerLoading),
          std::string(screen::kDrumPickerSearch), std::string(screen::kDrumPickerUndo),
          std::string(screen::kDrumPickerClose)},
         BeatAudioClipList::SOUNDS,
         kDrumFolder,
         kDrumPreviewEnd,
         Theme::kDrums,
         &BeatPicker},
        {screen::kBassPicker,
         screen::kBassPickerTitle,
         screen::kBassPickerPrompt,
         {std::string(screen::kBassPickerList), std::string(screen::kBassPickerLoading),
          std::string(screen::kBassPickerSearch), std::string(screen::kBassPickerUndo),
          std::string(screen::kBassPickerClose)},
         AudioClipList::SOUNDS,
         kBassFolder,
         kBassPreviewEnd,
         Theme::kBass,
         &BassPicker},
    };
    for (const auto& p : pickers)
    {
        ScreenObject* overlay = root.FindByName(p.overlay);
        auto* title = dynamic_cast<TextView*>(root.FindByName(p.title));
        auto* prompt = dynamic_cast<TextView*>(root.FindByName(p.prompt));
        // If one of the three parts is missing, that picker is skipped and its pointer stays as it
        // was; the other picker is still built. This is why the methods below test BeatPicker and
        // BassPicker before use.
        if (overlay == nullptr || title == nullptr || prompt == nullptr)
        {
            Log::Warning("The screen has no " + std::string(p.overlay) + " picker");
            continue;
        }
        // The loader runs long after this function has returned and its table is gone, so it
        // captures a copy of the view and not the entry. The characters behind the view must
        // outlive the picker.
        const std::string_view folder = p.folder;
        *p.picker = &BuildSoundPicker(
            *overlay, *title, *prompt, p.names, mixer, p.catalog,
            [this, folder](std::string_view name) { return LoadCatalogSound(folder, name); }, p.end,
            p.colour.getARGB());
    }

    // The record key and the roll key sit on the right of each row's name plate; the name keeps
    // its place and wraps in the room left.
    const juce::Image vinyl = VinylPicture(96, Theme::kAccent);
    const juce::Image dice = DicePicture(96, Theme::kText);
    for (std::size_t row = 0; row < kRows; ++row)
    {
        // A row whose name text or plate is missing gets no keys; the other rows are unaffected.
        ScreenObject* name = root.FindByName(screen::kRowNames[row]);
        if (name == nullptr || name->Parent() == nullptr) continue;
        ScreenObject& plate = *name->Parent();
        const auto& plateRect = plate.Layout();
        const float plateW = plateRect.right - plateRect.left, plateH = plateRect.bottom - plateRect.top;
        // Two keys are stacked in the plate's height. With a plate 80 high each key is 37 high:
        // the record key spans 2 to 39 and the roll key 41 to 78.
        const float keyW = 62, keyH = plateH / 2 - 3;
        const auto& r = name->Layout();
        // The width left for the name ends 4 short of the keys. On a plate 200 wide with the name
        // at 10, it is 200 - 62 - 8 - 10 = 120, so the name ends at 130 and the keys start at 134.
        // The floor of 40 prevents a zero or negative width on a narrow plate.
        name->SetRect(r.left, r.top, std::max(40.0f, plateW - keyW - 8 - r.left), r.bottom - r.top);
        PictureKey(plate, screen::kRowPickerButtons[row], vinyl, plateW - keyW - 4, 2, keyW, keyH);
        PictureKey(plate, screen::kRowRollButtons[row], dice, plateW - keyW - 4, plateH / 2 + 1, keyW, keyH);
    }
    // The group's roll key on the grid's caption line, above the first plate.
    if (ScreenObject* first = root.FindByName(screen::kRowNames[0]);
        first != nullptr && first->Parent() != nullptr)
    {
        const auto& plate = first->Parent()->Layout();
        // The key ends flush with the plate's right edge and 4 above its top: a plate with right
        // 300 and top 200 puts it at x 204 to 300, y 156 to 196.
        auto& key =
            PictureKey(root, screen::kGroupRollButton, dice, plate.right - 96, plate.top - 44, 96, 40);
        key.SetLabel("ROLL");
        key.AddComponent<GroupRollFollower>(*this, key);
    }
}

// Must run after BuildSoundPickers, which makes the row and group keys found here by name and sets
// the two picker pointers. Run earlier, it would find no keys to bind and would skip the pickers
// without a message.
void GrooveboxEngine::BindSoundPickers(ScreenObject& root)
{
    // A name that is absent, or that belongs to something other than a button, is passed over. The
    // root is captured by reference, which holds because this helper is used only during the call.
    const auto onClick = [&root](std::string_view name, std::function<void()> operation)
    {
        if (auto* key = dynamic_cast<ButtonView*>(root.FindByName(name))) key->onClick = std::move(operation);
    };
    using RowRoll = void (GrooveboxEngine::*)(int);
    // The position in this list is the row number. Each method brings the step buttons of its own
    // row, so a changed order would write one row's pattern and repaint another row's buttons.
    constexpr std::array<RowRoll, kRows> rolls{
        &GrooveboxEngine::CHECK_AUDiO_SAMPLEV_KiCK,   &GrooveboxEngine::CHECK_AUDiO_SAMPLEV_SNARE,
        &GrooveboxEngine::CHECK_AUDiO_SAMPLEV_HiHat,  &GrooveboxEngine::CHECK_AUDiO_SAMPLEV_Tom,
        &GrooveboxEngine::CHECK_AUDiO_SAMPLEV_Cymbal, &GrooveboxEngine::CHECK_AUDiO_SAMPLEV_Timpani_Buttons};
    for (int row = 0; row < kRows; ++row)
    {
        const auto r = static_cast<std::size_t>(row);
        onClick(screen::kRowPickerButtons[r], [this, row] { PLAK_BUTTON(row); });
        // The row and the method pointer are captured by value, because the loop's variables no
        // longer exist when the key is pressed.
        onClick(screen::kRowRollButtons[r], [this, row, roll = rolls[r]] { (this->*roll)(row); });
    }
    onClick(screen::kGroupRollButton, [this] { RANDOMiZE_BEATS(); });
    if (BeatPicker != nullptr)
    {
        BeatPicker->onSet = [this](const RecordVinlys& item) { SET_BEAT_AUDiO_CLiP(item.AudioFileName); };
        BeatPicker->onUndo = [this] { UNDO_PiCK(); };
        BeatPicker->onClose = [this] { CLOSE_BEAT_PLAK_PANEL(); };
    }
    // This one picker serves both the bass and the sample group; SET_BASS_AUDiO_CLiP decides
    // between them at the moment of the pick.
    if (BassPicker != nullptr)
    {
        BassPicker->onSet = [this](const RecordVinlys& item)
        { SET_BASS_AUDiO_CLiP(item.AudioFileName, item.Audio_NO); };
        BassPicker->onUndo = [this] { UNDO_PiCK(); };
        BassPicker->onClose = [this] { CLOSE_BASS_PLAK_PANEL(); };
    }
}

// ---- The pickers ------------------------------------------------------------------------------------

void GrooveboxEngine::PLAK_BUTTON(int Plk_Btn_No)
{
    // The row is remembered here because the picker's callbacks do not carry it: the two SET
    // methods and UNDO_PiCK read it back from Active_Sequencer.
    Active_Sequencer = Plk_Btn_No;
    const std::optional<Group> group = GroupOfPlayingNumber(ACTiVE_SET);
    if (!group || Plk_Btn_No < 0 || Plk_Btn_No >= kRows) return;
    // The sound the row had before its last pick, or an empty string if none was recorded. The
    // picker receives it when it opens.
    const std::string previous =
        PREViOUS_SOUNDS[PlayingIndexOf(*group)][static_cast<std::size_t>(Plk_Btn_No)];
    if (*group == Group::Drums)
    {
        if (BeatPicker != nullptr)
            BeatPicker->Open(RowText(Plk_Btn_No),
                             "Please choose the sound sample for Beat Set  " + RowText(Plk_Btn_No), previous);
        return;
    }
    if (BassPicker != nullptr)
        BassPicker->Open(RowText(Plk_Btn_No),
                         std::string("Please choose the sound sample for ") +
                             (*group == Group::Bass ? "Bass Line Set  " : "Bass Line 2 Set  ") +
                             RowText(Plk_Btn_No),
                         previous);
}

void GrooveboxEngine::BEAT_RECORD_ViNLY_LoadAudio()
{
    if (BeatPicker != nullptr) BeatPicker->LoadAudio();
}

void GrooveboxEngine::BASS_RECORD_ViNLY_LoadAudio()
{
    if (BassPicker != nullptr) BassPicker->LoadAudio();
}

void GrooveboxEngine::BEATRVScrollbarReset()
{
    if (BeatPicker != nullptr) BeatPicker->ScrollbarReset();
}

void GrooveboxEngine::BASSRVScrollbarReset()
{
    if (BassPicker != nullptr) BassPicker->ScrollbarReset();
}

// Takes a pick from the drum picker. The group is fixed to Drums and not read from ACTiVE_SET,
// unlike in the bass version.
void GrooveboxEngine::SET_BEAT_AUDiO_CLiP(std::string_view name)
{
    Log::Info("ac : " + std::string(name));
    // An out-of-range row is pulled to the nearest real one before it is used as an index: -1
    // becomes 0, and with six rows 9 becomes 5.
    const auto row = static_cast<std::size_t>(std::clamp(Active_Sequencer, 0, kRows - 1));
    // The old name has to be saved before SetRowSound replaces the clip; afterwards the voice
    // would report the new sound and undo would have nothing to return to.
    PREViOUS_SOUNDS[PlayingIndexOf(Group::Drums)][row] = ClipNameOf(BEAT_sequencer[row]);
    // The result is not needed: a name missing from the bank still gives the row a silent clip
    // with that name, so the picker closes and the names refresh either way.
    SetRowSound(Group::Drums, static_cast<int>(row), name);
    CLOSE_BEAT_PLAK_PANEL();
    SET_SEQUENCER_NAMES();
}

// The sound is found by its name alone; the number is accepted to match what the picker's callback
// passes and is not used.
void GrooveboxEngine::SET_BASS_AUDiO_CLiP(std::string_view name, int /*Audio_NO*/)
{
    const std::optional<Group> group = GroupOfPlayingNumber(ACTiVE_SET);
    // An empty group compares unequal to both values, so then no row changes, yet the picker still
    // closes and the names are refreshed.
    if (group == Group::Bass || group == Group::Samples)
    {
        const auto row = static_cast<std::size_t>(std::clamp(Active_Sequencer, 0, kRows - 1));
        PREViOUS_SOUNDS[PlayingIndexOf(*group)][row] = ClipNameOf(VoicesOf(*group)[row]);
        SetRowSound(*group, static_cast<int>(row), name);
    }
    CLOSE_BASS_PLAK_PANEL();
    SET_SEQUENCER_NAMES();
}

void GrooveboxEngine::CLOSE_BEAT_PLAK_PANEL()
{
    if (BeatPicker != nullptr) BeatPicker->Close();
}

void GrooveboxEngine::CLOSE_BASS_PLAK_PANEL()
{
    if (BassPicker != nullptr) BassPicker->Close();
}

// Swaps the row's present sound with the remembered one. If A played and B was picked, A is
// remembered; undo loads A and remembers B, so the next undo loads B again.
void GrooveboxEngine::UNDO_PiCK()
{
    const std::optional<Group> group = GroupOfPlayingNumber(ACTiVE_SET);
    // A bad row is refused here and not clamped, so undo cannot alter a row that was not chosen.
    if (!group || Active_Sequencer < 0 || Active_Sequencer >= kRows) return;
    const auto row = static_cast<std::size_t>(Active_Sequencer);
    // A reference into the table, so the assignment after the load updates the remembered name
    // itself.
    std::string& previous = PREViOUS_SOUNDS[PlayingIndexOf(*group)][row];
    if (previous.empty()) return;
    // A second undo brings the picked sound back: the two swap.
    const std::string picked = ClipNameOf(VoicesOf(*group)[row]);
    // The load reads its name from the remembered string, so it must finish before that string is
    // overwritten with the picked name.
    SetRowSound(*group, Active_Sequencer, previous);
    previous = picked;
    // Both pickers are told to close, so this works whichever of them asked for the undo.
    CLOSE_BEAT_PLAK_PANEL();
    CLOSE_BASS_PLAK_PANEL();
    SET_SEQUENCER_NAMES();
}

// ---- The randomizer ---------------------------------------------------------------------------------

void GrooveboxEngine::FillRow(Group group, int row, const PatternTable& table, int pattern,
                              ButtonRow& buttons)
{
    // The row index is checked before it reaches the voices and the pattern store. A refused call
    // changes no step and marks no change.
    if (!IsPlaying(group) || row < 0 || row >= kRows) return;
    Sequencer* voice = VoicesOf(group)[static_cast<std::size_t>(row)];
    PatternRandomizer::WriteRow(_patterns, group, row, table, pattern, voice);
    // The steps are read back from the group's current set after WriteRow, so the buttons show
    // what was stored and not the drawn table entry.
    const auto& steps = _patterns.Steps(
        group)[static_cast<std::size_t>(_patterns.CurrentSet(group))][static_cast<std::size_t>(row)];
    // Buttons beyond the current step count are not repainted: with a count of 16, buttons 0 to 15
    // are updated. The clamp also keeps the index within the row, and a count of 0 or less paints
    // nothing.
    const int shown = std::clamp(CURRENT_STEP_QUANTiTY, 0, kSteps);
    for (std::size_t k = 0; k < static_cast<std::size_t>(shown); ++k)
        ShowStepButton(group, buttons[k], steps[k]);
    _changes.Mark(ModelAspect::Pattern);
}

// The table chosen here decides the rhythm; the row and its buttons come from the caller and must
// belong together. The pattern is drawn before FillRow checks the row, so a refused row still uses
// a draw.
void GrooveboxEngine::RANDOMiZE_KiCK(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS)
{
    FillRow(Group::Drums, RELATED_SEQUENCER, BeatPatterns::KickPatterns, beatPatterns.DrawPattern(),
            RELATED_BUTTONS);
}

void GrooveboxEngine::RANDOMiZE_SNARE(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS)
{
    FillRow(Group::Drums, RELATED_SEQUENCER, BeatPatterns::SnarePatterns, beatPatterns.DrawPattern(),
            RELATED_BUTTONS);
}

void GrooveboxEngine::RANDOMiZE_HighHat(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS)
{
    FillRow(Group::Drums, RELATED_SEQUENCER, BeatPatterns::HighHatPatterns, beatPatterns.DrawPattern(),
            RELATED_BUTTONS);
}

void GrooveboxEngine::RANDOMiZE_BASS(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS)
{
    FillRow(Group::Bass, RELATED_SEQUENCER, BeatPatterns::BassPatterns, beatPatterns.DrawPattern(),
            RELATED_BUTTONS);
}

// Sample rows roll from the bass patterns; they have no table of their own here.
void GrooveboxEngine::RANDOMiZE_SAMPLE(int RELATED_SEQUENCER, ButtonRow& RELATED_BUTTONS)
{
    FillRow(Group::Samples, RELATED_SEQUENCER, BeatPatterns::BassPatterns, beatPatterns.DrawPattern(),
            RELATED_BUTTONS);
}

// Rolls the drum rows one by one, with a separate draw for each row whose clip name gives a kind.
// A row without a kind keeps its present pattern.
void GrooveboxEngine::CHECK_AUDiO_SAMPLE()
{
    for (int row = 0; row < kRows; ++row)
    {
        const std::string name = ClipNameOf(BEAT_sequencer[static_cast<std::size_t>(row)]);
        // The flag is true here and false in RollOneRow, so the two rolls ask DrumKindOf different
        // questions; keep that in mind before sharing the lookup.
        if (const std::optional<PatternKind> kind = DrumKindOf(name, true))
            FillRow(Group::Drums, row, TableOf(*kind), beatPatterns.DrawPattern(),
                    StepButtons(Group::Drums, row));
        CHECK_PAD_SEQ_ACTiViTY();
    }
}

// The roll follows the playing group. For a number without a group no pattern changes, but the pad
// activity is still refreshed.
void GrooveboxEngine::RANDOMiZE_BEATS()
{
    const std::optional<Group> group = GroupOfPlayingNumber(ACTiVE_SET);
    if (group == Group::Drums)
        CHECK_AUDiO_SAMPLE();
    else if (group == Group::Bass || group == Group::Samples)
        for (int row = 0; row < kRows; ++row)
        {
            if (*group == Group::Bass)
                RANDOMiZE_BASS(row, StepButtons(Group::Bass, row));
            else
                RANDOMiZE_SAMPLE(row, StepButtons(Group::Samples, row));
        }
    CHECK_PAD_SEQ_ACTiViTY();
}

// Does nothing outside the drum group, not even the pad refresh that RANDOMiZE_BEATS would do.
void GrooveboxEngine::RANDOMiZE_BEATS_iNDiViDUAL()
{
    if (GroupOfPlayingNumber(ACTiVE_SET) == Group::Drums) RANDOMiZE_BEATS();
}

namespace
{
using RowFiller = void (GrooveboxEngine::*)(int, GrooveboxEngine::ButtonRow&);

// One row of the group on screen; a drum row rolls from its sound's kind onto `drumButtons`.
void RollOneRow(GrooveboxEngine& engine, int row, GrooveboxEngine::ButtonRow& drumButtons)
{
    const std::optional<Group> group = GroupOfPlayingNumber(engine.ACTiVE_SET);
    if (group && row >= 0 && row < kRows)
    {
        if (*group == Group::Drums)
        {
            const std::string name = ClipNameOf(engine.BEAT_sequencer[static_cast<std::size_t>(row)]);
            // A drum sound of no known kind leaves its row as it was.
            if (const std::optional<PatternKind> kind = DrumKindOf(name, false))
            {
                // Indexed by the number of the kind, so the order must match PatternKind: 0 takes
                // the kick filler, 1 the snare, 2 the hi-hat. A kind added with the number 3 would
                // need a fourth entry, or the index would run past the end.
                constexpr RowFiller fillers[] = {&GrooveboxEngine::RANDOMiZE_KiCK,
                                                 &GrooveboxEngine::RANDOMiZE_SNARE,
                                                 &GrooveboxEngine::RANDOMiZE_HighHat};
                (engine.*fillers[static_cast<int>(*kind)])(row, drumButtons);
            }
        }
        else if (*group == Group::Bass)
            engine.RANDOMiZE_BASS(row, engine.StepButtons(Group::Bass, row));
        else
            engine.RANDOMiZE_SAMPLE(row, engine.StepButtons(Group::Samples, row));
    }
    // Runs for a refused row or an unknown kind too, so callers need no refresh of their own.
    engine.CHECK_PAD_SEQ_ACTiViTY();
}
} // namespace

// The method fixes which buttons are repainted, not which rhythm is rolled. If the first row holds
// a sound of the snare kind, it gets a snare pattern shown on Kick_Buttons. Callers must pass the
// row those buttons stand for, which is row 0 in BindSoundPickers.
void GrooveboxEngine::CHECK_AUDiO_SAMPLEV_KiCK(int CRNT_ROW)
{
    RollOneRow(*this, CRNT_ROW, Kick_Buttons);
}
void GrooveboxEngine::CHECK_AUDiO_SAMPLEV_SNARE(int CRNT_ROW)
{
    RollOneRow(*this, CRNT_ROW, Snare_Buttons);
}
void GrooveboxEngine::CHECK_AUDiO_SAMPLEV_HiHat(int CRNT_ROW)
{
    RollOneRow(*this, CRNT_ROW, HiHat_Buttons);
}
void GrooveboxEngine::CHECK_AUDiO_SAMPLEV_Tom(int CRNT_ROW)
{
    RollOneRow(*this, CRNT_ROW, Tom_Buttons);
}
void GrooveboxEngine::CHECK_AUDiO_SAMPLEV_Cymbal(int CRNT_ROW)
{
    RollOneRow(*this, CRNT_ROW, Cymbal_Buttons);
}
// The sixth of the row rolls, bound to row 5. While bass or samples play, RollOneRow ignores the
// buttons given here and asks StepButtons for that group's row.
void GrooveboxEngine::CHECK_AUDiO_SAMPLEV_Timpani_Buttons(int CRNT_ROW)
{
    RollOneRow(*this, CRNT_ROW, Timpani_Buttons);
}
} // namespace wf
