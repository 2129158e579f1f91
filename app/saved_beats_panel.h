// The saved-beats panel: 36 slots "Saved Beat n" with the date of their last save (or "- Empty -"),
// and four modes chosen on the panel: save the beat playing into a slot (asking before it replaces a
// beat), load a slot (an empty one says so and loads nothing), export a slot to a beat file, import a
// beat file into a slot. The panel opens with no mode chosen. Message thread only.
#pragma once

#include "platform/frame/behaviour.h"

#include <filesystem>
#include <functional>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>

namespace wf
{
namespace beat_transfer
{
struct Result;
}
class Animator;
class GrooveboxEngine;
class GridLayout;
class PreferenceStore;
class ScreenObject;

class SavedBeats final : public Behaviour
{
  public:
    enum class Mode
    {
        None,
        Save,
        Load,
        Export,
        Import
    };
    // Asks for a file for a slot and calls back with it (not at all when the user gives up).
    using FileChoice = std::function<void(int slot, std::function<void(std::filesystem::path)> chosen)>;

    // `store` may be null: then every slot shows empty and nothing is saved.
    SavedBeats(GrooveboxEngine& engine, PreferenceStore* store);

    // The panel's animator: flags "ON" (shown), "SAVE", "LOAD", "EXPORT", "IMPORT" (the mode shown).
    Animator* SAVED_BEATS_PANEL_ANiMATOR = nullptr;
    GrooveboxEngine* grooveboxEngine;
    // The template of one slot button (a button holding the title and the date texts, in that order).
    std::string ButtonObject;
    // The grid the slot buttons are made in; found by name when the panel starts.
    GridLayout* Btn_Grid_Layout = nullptr;
    Mode mode = Mode::None;
    // Title colour of a slot that holds a beat.
    juce::Colour Avail = juce::Colour::fromFloatRGBA(0.0f, 1.0f, 1.0f, 1.0f);
    // Where beat files go and come from: a file dialog in the app, the test's own folder in tests.
    FileChoice chooseExportFile;
    FileChoice chooseImportFile;

    // The saved-beats key of the main screen: shows the panel (with no mode chosen) or hides it.
    void SAVE_LOAD_SESSiON();
    // The panel's mode keys.
    void SAVE_PANEL_ON();
    void LOAD_PANEL_ON();
    void EXPORT_PANEL_ON();
    void IMPORT_PANEL_ON();
    // Hides the panel: flags "LOAD", "SAVE" and "ON" off (and the file modes).
    void PANEL_OFF();
    // A tap on slot BTN_NO (1-36), whose button is `go`.
    void Button_Function(int BTN_NO, ScreenObject* go);
    // The answer to the overwrite question.
    void ConfirmOverwrite();
    void CancelOverwrite();
    // What the message line says.
    const std::string& Message() const { return _message; }

  protected:
    void Start() override;

  private:
    void install_Saved_Beats_Panel();
    void ChooseMode(Mode chosen, std::string message);
    void ShowSlot(int slot);
    void Say(std::string message);
    // Says how a file export or import went, in the log too.
    void Tell(const beat_transfer::Result& result);
    void AskBeforeReplacing(int slot, const std::string& question, std::function<void()> then);
    void SaveInto(int slot);
    void ExportFrom(int slot);
    void ImportInto(int slot);
    ScreenObject* Find(std::string_view name) const;

    GrooveboxEngine& _engine;
    PreferenceStore* _store;
    std::function<void()> _pendingReplace;
    std::string _message;
    // File dialogs answer after the panel may be gone; they check this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Builds the panel (hidden) over the main screen with its slot template, puts the key that opens it
// into the options panel, and attaches the SavedBeats component to `root` with file dialogs for the
// beat files.
SavedBeats& BuildSavedBeats(ScreenObject& root, GrooveboxEngine& engine, PreferenceStore* store);
} // namespace wf
