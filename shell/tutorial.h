// The guided tour of the main screen: the prompt shortly after start, the pages one by one (each
// page's try key drives a real control, so the user hears the step), the closing hints, and a
// demonstration beat for a user who declines, put only into an empty drum set. It sits on the
// controller's object and answers the controller's tutorial offer (message thread only).
#pragma once

#include "platform/frame/behaviour.h"

#include <functional>
#include <string_view>

namespace wf
{
class GrooveboxEngine;
class PreferenceStore;
class ScreenObject;

class Tutorial final : public Behaviour
{
  public:
    // The prompt is shown at most this many times without an answer; an answer stores kAnswered.
    static constexpr int kMaxPrompts = 3;
    static constexpr int kAnswered = 10;

    // store may be null: then the prompt is never shown.
    Tutorial(GrooveboxEngine& engine, PreferenceStore* store);

    // The prompt: shown while it has been shown fewer than kMaxPrompts times; each showing is saved.
    void ASK_FOR_TUTORiAL();
    // The prompt's answers: both end the prompting for good.
    void YES();
    void NO();
    // Opens a new tour at its first page (closing one already open); the options panel's key.
    void SHOW_TUTORiAL();
    // The options panel's key: closes the panel, then opens the tour.
    void Tutorial_FunctionV2();
    // Next page; after the last one the closing page, and the tour goes away 2.2 s later.
    void _TUTORiAL();
    // Closes the tour now, with the closing hint; switches off the effects the tour switched on.
    void CLOSE_TUTORiAL();
    // The demonstration beat into the current drum set when it is empty, playback, and the hints.
    void DEFAULT_();

    // The page shown now (1-based; 0 when no tour is open).
    int ShownPage() const;
    static int PageCount();

    // Try-key actions of the pages, on the real controls.
    void PressDrumStep(int row, int step);
    void PLAY_FUNCTiON();
    void STOP_FUNCTiON();
    void FX_FUNCTiON();
    void REVERB_ON_OFFT();
    void STEP_iNCREASE();

  protected:
    void Awake() override;

  private:
    ScreenObject& Canvas() const;
    // The open tour (null when none, or when it is going away).
    ScreenObject* Tour() const;
    ScreenObject* Place(std::string_view templateName, ScreenObject& parent);
    void Answer();
    void ShowHints();
    void SwitchOffTourEffects();

    GrooveboxEngine& _engine;
    PreferenceStore* _store;
    ScreenObject* _tour = nullptr;
    int _order = 0;
    bool _destroying = false;
    bool _tut3 = false;
    // The effect row the tour chose and whether the tour's reverb is on there.
    int _fxOrder = 1;
    bool _reverbOn = false;
};

// Registers the tutorial's screen templates (the prompt, the tour and its pages, the closing page,
// the hints) by their names.
void RegisterTutorialTemplates();
// The page table's try-key action of page `page` (0-based).
void RunTutorialPageAction(Tutorial& tutorial, int page);

// Puts the tutorial on the controller's object and answers the controller's offer with its prompt.
Tutorial& AddTutorial(GrooveboxEngine& engine, PreferenceStore* store);
} // namespace wf
