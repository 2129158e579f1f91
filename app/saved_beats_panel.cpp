/*
 * Builds the panel of saved-beat slots and carries out the taps on it: saving, loading, exporting
 * and importing a beat. BuildSavedBeats lays out the panel and wires its keys, and Start then
 * fills the grid from the slot template. A mode key sets the shared mode, which Button_Function
 * reads to decide what a slot tap does. An action that would replace a used slot waits in
 * _pendingReplace until ConfirmOverwrite runs it or CancelOverwrite drops it. Export and import
 * finish in a callback once the file dialog answers, and flags on the panel's Animator drive what
 * is shown.
 */
#include "app/saved_beats_panel.h"

#include "app/screen_builders.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/data_folder.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/animator.h"
#include "platform/screen/layouts.h"
#include "platform/screen/templates.h"
#include "store/beat_slots.h"
#include "store/beat_transfer.h"

namespace wf
{
namespace
{
// The panel covers the screen but its border; six columns of six slots, each a full touch target.
constexpr float kPanelX = 60, kPanelY = 40, kPanelW = 1800, kPanelH = 1000;
// The grid is 6 * 280 + 5 * 12 = 1740 wide and 6 * 110 + 5 * 10 = 710 high. Placed at (30, 250) it
// ends at (1770, 960), inside the 1800 by 1000 panel; a larger cell or gap has to keep within
// that.
constexpr int kColumns = 6, kCellW = 280, kCellH = 110, kGapX = 12, kGapY = 10;
constexpr float kGridX = 30, kGridY = 250;
constexpr const char* kEmptyTitle = "- Empty -";
constexpr const char* kChooseMode = "Choose Save, Load, Export or Import, then tap a slot";

// Serves as the slot's title, as its name in messages and as the file name suggested to the
// dialog, so a change here shows in all three.
std::string SlotName(int slot)
{
    return "Saved Beat " + std::to_string(slot);
}

// The template factory for one slot. Title has to be added before Date, because ShowSlot finds the
// two texts by their order, not by name.
std::unique_ptr<ScreenObject> MakeSlotButton()
{
    auto button = std::make_unique<ButtonView>(Name(screen::kSavedBeatSlotTemplate));
    button->SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
    Label(*button, "Title", kEmptyTitle, 18, 8, kCellW - 36, 56, 34, Theme::kText, true,
          juce::Justification::centredLeft);
    Label(*button, "Date", "", 18, 62, kCellW - 36, 40, 26, Theme::kMutedText, false,
          juce::Justification::centredLeft);
    return button;
}

// A file dialog for a beat file of `slot`; it answers later, on the message thread.
SavedBeats::FileChoice FileDialog(bool exporting)
{
    return [exporting](int slot, std::function<void(std::filesystem::path)> chosen)
    {
        // For slot 3 the dialog starts at "Saved Beat 3.json" in the data folder, for export and
        // import alike.
        const juce::File suggested(juce::String(DataFolder::File(SlotName(slot) + ".json").string()));
        auto chooser = std::make_shared<juce::FileChooser>(exporting ? "Export " + SlotName(slot)
                                                                     : "Import a beat into " + SlotName(slot),
                                                           suggested, "*.json");
        const int flags = juce::FileBrowserComponent::canSelectFiles |
                          (exporting ? juce::FileBrowserComponent::saveMode |
                                           juce::FileBrowserComponent::warnAboutOverwriting
                                     : juce::FileBrowserComponent::openMode);
        // The callback holds the chooser itself: launchAsync returns at once, and JUCE needs the
        // FileChooser to live until the dialog has answered.
        chooser->launchAsync(flags,
                             [chooser, chosen = std::move(chosen)](const juce::FileChooser& dialog)
                             {
                                 const juce::File file = dialog.getResult();
                                 // A cancelled dialog gives an empty File. The chosen callback is
                                 // then not called, so nothing is read or written and the panel's
                                 // last message stays.
                                 if (file != juce::File())
                                     chosen(std::filesystem::path(file.getFullPathName().toStdString()));
                             });
    };
}
} // namespace

// The store may be null: the slots then show as empty, and export and import do nothing. The
// engine is held by reference and has to outlive this component.
SavedBeats::SavedBeats(GrooveboxEngine& engine, PreferenceStore* store)
    : grooveboxEngine(&engine), ButtonObject(screen::kSavedBeatSlotTemplate), _engine(engine), _store(store)
{
}

ScreenObject* SavedBeats::Find(std::string_view name) const
{
    return Owner().FindByName(name);
}

// Looks up the grid and the panel's Animator by name, so both must have been built by then.
// Without a panel the animator pointer is left as it was, and the methods that use it test it for
// null.
void SavedBeats::Start()
{
    Btn_Grid_Layout = dynamic_cast<GridLayout*>(Find(screen::kSavedBeatsGrid));
    if (ScreenObject* panel = Find(screen::kSavedBeatsPanel))
        SAVED_BEATS_PANEL_ANiMATOR = panel->GetComponent<Animator>();
    install_Saved_Beats_Panel();
}

void SavedBeats::install_Saved_Beats_Panel()
{
    if (Btn_Grid_Layout == nullptr)
    {
        Log::Warning("The saved-beats panel has no object named \"" + std::string(screen::kSavedBeatsGrid) +
                     "\"");
        return;
    }
    // Slots are made in rising order because ShowSlot takes slot n as the grid's child n - 1. That
    // needs numbering from 1 and no other children in the grid.
    for (int n = beat_slots::kFirst; n <= beat_slots::kLast; ++n)
    {
        ScreenObject* go = Templates::Shared().Instantiate(ButtonObject, *Btn_Grid_Layout);
        if (go == nullptr) return;
        go->SetName(std::string(screen::kSavedBeatSlot) + std::to_string(n));
        go->SetLocalScale(1.0f, 1.0f);
        // The new button still carries the template's empty texts; this fills in what the store
        // holds for the slot.
        ShowSlot(n);
        if (auto* button = dynamic_cast<ButtonView*>(go))
            button->onClick = [this, n, go] { Button_Function(n, go); };
    }
}

// Redraws one slot from the store, so it has to be called after whatever changes the slot. Does
// nothing when the grid, the button or one of its two texts is missing.
void SavedBeats::ShowSlot(int slot)
{
    ScreenObject* go = Btn_Grid_Layout != nullptr ? Btn_Grid_Layout->Child(slot - 1) : nullptr;
    TextView* title = go != nullptr ? go->FindNth<TextView>(0) : nullptr;
    TextView* date = go != nullptr ? go->FindNth<TextView>(1) : nullptr;
    if (title == nullptr || date == nullptr) return;
    const bool used = _store != nullptr && beat_slots::HoldsBeat(*_store, slot);
    title->SetText(used ? SlotName(slot) : kEmptyTitle);
    title->SetColour(used ? Avail : Theme::kText);
    date->SetText(used ? beat_slots::Date(*_store, slot) : "");
}

// The text is kept in _message even when the panel has no message line to show it.
void SavedBeats::Say(std::string message)
{
    _message = std::move(message);
    if (auto* line = dynamic_cast<TextView*>(Find(screen::kSavedBeatsMessage))) line->SetText(_message);
}

void SavedBeats::Tell(const beat_transfer::Result& result)
{
    Log::Write(result.ok ? LogLevel::Info : LogLevel::Warning, result.message);
    Say(result.message);
}

// Toggles the panel: with the shown flag off it opens, with it on it closes. Without an animator
// there is no flag to read, and the call takes the closing path.
void SavedBeats::SAVE_LOAD_SESSiON()
{
    Animator* animator = SAVED_BEATS_PANEL_ANiMATOR;
    const std::string shown(screen::kSavedBeatsShownFlag);
    const bool open = animator != nullptr ? !animator->GetBool(shown) : false;
    if (!open)
    {
        PANEL_OFF();
        return;
    }
    // Every opening starts without a mode, so a tap can never save over a slot by surprise.
    ChooseMode(Mode::None, kChooseMode);
    animator->SetBool(shown, true);
}

void SavedBeats::ChooseMode(Mode chosen, std::string message)
{
    mode = chosen;
    // Dropped before the new message is set: with a question open, CancelOverwrite writes "Nothing
    // was changed", which would otherwise cover the mode's own prompt.
    CancelOverwrite();
    Say(std::move(message));
    if (Animator* animator = SAVED_BEATS_PANEL_ANiMATOR)
    {
        // The chosen mode's flag is set and the other three cleared, so at most one key is
        // underlined; Mode::None clears all four.
        animator->SetBool(std::string(screen::kSavedBeatsSaveFlag), chosen == Mode::Save);
        animator->SetBool(std::string(screen::kSavedBeatsLoadFlag), chosen == Mode::Load);
        animator->SetBool(std::string(screen::kSavedBeatsExportFlag), chosen == Mode::Export);
        animator->SetBool(std::string(screen::kSavedBeatsImportFlag), chosen == Mode::Import);
    }
}

void SavedBeats::SAVE_PANEL_ON()
{
    ChooseMode(Mode::Save, "Tap a slot to save the beat into it");
}
void SavedBeats::LOAD_PANEL_ON()
{
    ChooseMode(Mode::Load, "Tap a saved beat to load it");
}
void SavedBeats::EXPORT_PANEL_ON()
{
    ChooseMode(Mode::Export, "Tap a saved beat to export it to a beat file");
}
void SavedBeats::IMPORT_PANEL_ON()
{
    ChooseMode(Mode::Import, "Tap a slot to import a beat file into it");
}

// Drops an open question and clears the flags, but leaves mode as it is; SAVE_LOAD_SESSiON resets
// that at the next opening.
void SavedBeats::PANEL_OFF()
{
    CancelOverwrite();
    if (Animator* animator = SAVED_BEATS_PANEL_ANiMATOR)
    {
        animator->SetBool(std::string(screen::kSavedBeatsLoadFlag), false);
        animator->SetBool(std::string(screen::kSavedBeatsSaveFlag), false);
        animator->SetBool(std::string(screen::kSavedBeatsExportFlag), false);
        animator->SetBool(std::string(screen::kSavedBeatsImportFlag), false);
        animator->SetBool(std::string(screen::kSavedBeatsShownFlag), false);
    }
}

void SavedBeats::Button_Function(int BTN_NO, ScreenObject*)
{
    // Asked of the store at each tap, not read from the button's text, so the choice below rests
    // on what the slot holds now.
    const bool used = _store != nullptr && beat_slots::HoldsBeat(*_store, BTN_NO);
    switch (mode)
    {
    case Mode::None:
        Say(kChooseMode);
        break;
    case Mode::Save:
        if (used)
            AskBeforeReplacing(BTN_NO,
                               SlotName(BTN_NO) + " holds a beat saved " + beat_slots::Date(*_store, BTN_NO) +
                                   ". Save over it?",
                               [this, BTN_NO] { SaveInto(BTN_NO); });
        else
            SaveInto(BTN_NO);
        break;
    case Mode::Load:
        if (!used)
            Say(SlotName(BTN_NO) + " is empty; there is nothing to load");
        else if (_engine.GET_PROGRESS(BTN_NO))
            PANEL_OFF();
        break;
    case Mode::Export:
        if (!used)
            Say(SlotName(BTN_NO) + " is empty; there is nothing to export");
        else
            ExportFrom(BTN_NO);
        break;
    case Mode::Import:
        if (used)
            AskBeforeReplacing(BTN_NO, SlotName(BTN_NO) + " holds a beat. Import over it?",
                               [this, BTN_NO] { ImportInto(BTN_NO); });
        else
            ImportInto(BTN_NO);
        break;
    }
}

// Nothing is replaced here: the action is stored and the two answer keys are shown. Asking about
// another slot overwrites the stored action, so REPLACE acts on the slot asked about last.
void SavedBeats::AskBeforeReplacing(int, const std::string& question, std::function<void()> then)
{
    _pendingReplace = std::move(then);
    Say(question);
    for (auto name : {screen::kSavedBeatsConfirmButton, screen::kSavedBeatsCancelButton})
        if (ScreenObject* key = Find(name)) key->SetShown(true);
}

void SavedBeats::ConfirmOverwrite()
{
    // Taken into a local first, since CancelOverwrite clears the member. Running the member itself
    // would be unsound: SaveInto ends in PANEL_OFF, which clears it and would destroy the function
    // while it runs.
    std::function<void()> replace = std::move(_pendingReplace);
    CancelOverwrite();
    if (replace) replace();
}

void SavedBeats::CancelOverwrite()
{
    // Noted before the action is cleared, so the message appears just when a question was open;
    // closing the panel or changing mode otherwise leaves the text alone.
    const bool asking = static_cast<bool>(_pendingReplace);
    _pendingReplace = nullptr;
    for (auto name : {screen::kSavedBeatsConfirmButton, screen::kSavedBeatsCancelButton})
        if (ScreenObject* key = Find(name)) key->SetShown(false);
    if (asking) Say("Nothing was changed");
}

void SavedBeats::SaveInto(int slot)
{
    // On failure the panel stays open so the message can be read, and the slot is redrawn because
    // the store may already hold the beat. On success the panel closes.
    if (!_engine.SaveBeatSlot(slot))
    {
        Say(SlotName(slot) + " is kept for now but could not be written to disk; the log says why");
        ShowSlot(slot);
        return;
    }
    ShowSlot(slot);
    PANEL_OFF();
}

void SavedBeats::ExportFrom(int slot)
{
    if (!chooseExportFile) return;
    Say("Choose where to export " + SlotName(slot));
    // The dialog can answer after this component is gone. The callback holds a weak pointer and
    // tests it before touching any member through this.
    std::weak_ptr<bool> alive = _alive;
    chooseExportFile(slot,
                     [this, alive, slot](std::filesystem::path file)
                     {
                         if (!alive.lock() || _store == nullptr) return;
                         Tell(beat_transfer::Export(*_store, slot, file));
                     });
}

void SavedBeats::ImportInto(int slot)
{
    if (!chooseImportFile || _store == nullptr) return;
    Say("Choose a beat file to import into " + SlotName(slot));
    std::weak_ptr<bool> alive = _alive;
    chooseImportFile(slot,
                     [this, alive, slot](std::filesystem::path file)
                     {
                         if (!alive.lock()) return;
                         // The slot is dated with the moment of import. The panel stays open in
                         // Import mode with the result in its message line, so another slot can
                         // follow.
                         Tell(beat_transfer::Import(*_store, file, slot, beat_slots::DateNow()));
                         ShowSlot(slot);
                     });
}

SavedBeats& BuildSavedBeats(ScreenObject& root, GrooveboxEngine& engine, PreferenceStore* store)
{
    // Registered before the component is added, because its Start instantiates the slots from this
    // template by name.
    Templates::Shared().Register(std::string(screen::kSavedBeatSlotTemplate), MakeSlotButton);

    auto& panel = Overlay(root, Name(screen::kSavedBeatsPanel), kPanelX, kPanelY, kPanelW, kPanelH);
    Label(panel, "SavedBeatsTitle", "SAVED BEATS", 30, 20, 440, 100, 48, Theme::kText, true,
          juce::Justification::centredLeft);
    auto& animator = panel.AddComponent<Animator>();
    const struct
    {
        std::string_view key;
        std::string_view flag;
        const char* label;
    } modes[] = {{screen::kSavedBeatsSaveButton, screen::kSavedBeatsSaveFlag, "SAVE"},
                 {screen::kSavedBeatsLoadButton, screen::kSavedBeatsLoadFlag, "LOAD"},
                 {screen::kSavedBeatsExportButton, screen::kSavedBeatsExportFlag, "EXPORT"},
                 {screen::kSavedBeatsImportButton, screen::kSavedBeatsImportFlag, "IMPORT"}};
    // The four keys start at x = 500, 770, 1040 and 1310, each 250 wide with a gap of 20. The last
    // ends at 1560, clear of the close key at 1670.
    float x = 500;
    for (const auto& m : modes)
    {
        Key(panel, Name(m.key), x, 20, 250, 100, Picture::None, m.label);
        // The chosen mode's key is underlined in the accent colour.
        auto& mark = Panel(panel, Name(m.key) + "Mark", Theme::kAccent, x + 20, 124, 210, 8, 4);
        animator.Bind(Name(m.flag), mark, Animator::Motion::Fade, 0.12);
        x += 270;
    }
    Key(panel, Name(screen::kSavedBeatsCloseButton), kPanelW - 130, 20, 100, 100, Picture::Close);
    Label(panel, Name(screen::kSavedBeatsMessage), kChooseMode, 30, 140, 1180, 100, 32, Theme::kMutedText,
          false, juce::Justification::centredLeft);
    Key(panel, Name(screen::kSavedBeatsConfirmButton), 1230, 140, 260, 100, Picture::None, "REPLACE")
        .SetShown(false);
    Key(panel, Name(screen::kSavedBeatsCancelButton), 1510, 140, 260, 100, Picture::None, "KEEP IT")
        .SetShown(false);
    auto& grid = panel.AddChild<GridLayout>(Name(screen::kSavedBeatsGrid));
    grid.SetCells(kCellW, kCellH, kGapX, kGapY, kColumns);
    // The six rows are written out here, while columns come from kColumns: 36 slots fill the
    // rectangle, and more would need a greater height.
    grid.SetRect(kGridX, kGridY, kColumns * kCellW + (kColumns - 1) * kGapX, 6 * kCellH + 5 * kGapY);
    animator.Bind(Name(screen::kSavedBeatsShownFlag), panel, Animator::Motion::SlideUp, 0.25);

    auto& beats = root.AddComponent<SavedBeats>(engine, store);
    beats.chooseExportFile = FileDialog(true);
    beats.chooseImportFile = FileDialog(false);
    SavedBeats* b = &beats;
    // A name that is missing from the panel, or is not a ButtonView, is passed over without a log
    // line, and that key then does nothing.
    auto onClick = [&panel](std::string_view name, std::function<void()> operation)
    {
        if (auto* key = dynamic_cast<ButtonView*>(panel.FindByName(name)))
            key->onClick = std::move(operation);
    };
    onClick(screen::kSavedBeatsSaveButton, [b] { b->SAVE_PANEL_ON(); });
    onClick(screen::kSavedBeatsLoadButton, [b] { b->LOAD_PANEL_ON(); });
    onClick(screen::kSavedBeatsExportButton, [b] { b->EXPORT_PANEL_ON(); });
    onClick(screen::kSavedBeatsImportButton, [b] { b->IMPORT_PANEL_ON(); });
    onClick(screen::kSavedBeatsCloseButton, [b] { b->PANEL_OFF(); });
    onClick(screen::kSavedBeatsConfirmButton, [b] { b->ConfirmOverwrite(); });
    onClick(screen::kSavedBeatsCancelButton, [b] { b->CancelOverwrite(); });

    // Its key sits in the options panel, below the others; opening it closes the options.
    if (ScreenObject* options = root.FindByName(screen::kOptionsPanel))
    {
        // Copied before SetRect, as the new key is placed from the old height. With height H the
        // key runs from H - 8 to H + 96, and the panel, now H + 118, leaves 22 below it.
        const ScreenObject::Anchors at = options->Layout();
        constexpr float kKeyPitch = 118;
        const float height = at.bottom - at.top;
        options->SetRect(at.left, at.top, at.right - at.left, height + kKeyPitch);
        GrooveboxEngine* e = &engine;
        Key(*options, Name(screen::kSavedBeatsButton), 30, height - 8, at.right - at.left - 60, 104,
            Picture::None, "Saved beats")
            .onClick = [e, b]
        {
            e->OPTiON_PANEL_ONOFF();
            b->SAVE_LOAD_SESSiON();
        };
    }
    else
        Log::Warning("No options panel to hold the saved-beats key");
    return beats;
}
} // namespace wf
