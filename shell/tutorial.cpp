#include "shell/tutorial.h"

#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "core/tutorial_hook.h"
#include "engine/sequencer_driver.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/screen/button_view.h"
#include "platform/screen/screen_object.h"
#include "platform/screen/templates.h"

#include <string>

namespace wf
{
namespace
{
constexpr std::string_view kAskKey = "ASKTUT";
constexpr std::string_view kFirstKey = "First";
constexpr std::string_view kSecondKey = "Second";
// The prompt and a finished tour stay a moment, so the tap that answered them is seen.
constexpr double kPromptLinger = 0.15;
constexpr double kTourLinger = 2.2;
constexpr double kStepsHintDelay = 4.4;
constexpr double kHintLinger = 8.0;

void OnKey(ScreenObject& under, std::string_view name, std::function<void()> action)
{
    if (auto* key = dynamic_cast<ButtonView*>(under.FindByName(name)))
        key->onDown = [action = std::move(action)](int) { action(); };
}

std::string PageName(int page)
{
    return std::string(screen::kTutorialPagePrefix) + std::to_string(page + 1);
}
} // namespace

Tutorial::Tutorial(GrooveboxEngine& engine, PreferenceStore* store) : _engine(engine), _store(store) {}

void Tutorial::Awake()
{
    RegisterTutorialTemplates();
}

ScreenObject& Tutorial::Canvas() const
{
    // The main screen is the controller's parent; the screen above it (a window, a test stage) is
    // not the tutorial's to cover.
    ScreenObject& screen = Owner().Parent() != nullptr ? *Owner().Parent() : Owner();
    ScreenObject* canvas = screen.FindByName("Canvas");
    return canvas != nullptr ? *canvas : screen;
}

ScreenObject* Tutorial::Tour() const
{
    return _destroying ? nullptr : _tour;
}

ScreenObject* Tutorial::Place(std::string_view templateName, ScreenObject& parent)
{
    return Templates::Shared().Instantiate(std::string(templateName), parent);
}

void Tutorial::ASK_FOR_TUTORiAL()
{
    if (_store == nullptr) return;
    const int shown = _store->GetInt(kAskKey, 0);
    if (shown >= kMaxPrompts) return;
    ScreenObject* prompt = Place(screen::kTutorialPrompt, Canvas());
    if (prompt == nullptr) return;
    OnKey(*prompt, screen::kTutorialYes, [this] { YES(); });
    OnKey(*prompt, screen::kTutorialNo, [this] { NO(); });
    // Counted and saved at once, so a user who quits without answering is asked at most three times.
    _store->SetInt(kAskKey, shown + 1);
    if (!_store->Save()) Log::Warning("The tutorial prompt's count could not be saved");
}

void Tutorial::Answer()
{
    if (ScreenObject* prompt = Canvas().FindByName(screen::kTutorialPrompt)) prompt->Destroy(kPromptLinger);
    if (_store == nullptr) return;
    _store->SetInt(kAskKey, kAnswered);
    if (!_store->Save()) Log::Warning("The tutorial answer could not be saved");
}

void Tutorial::YES()
{
    Answer();
    SHOW_TUTORiAL();
}

void Tutorial::NO()
{
    Answer();
    DEFAULT_();
}

void Tutorial::DEFAULT_()
{
    const int set = _engine.CURRENT_DRUM_SET;
    bool empty = true;
    for (const auto& row : _engine.DRUM_SEQUENCE_STEPS[static_cast<std::size_t>(set)])
        for (bool step : row)
            empty = empty && !step;
    // A beat the user made stays as it is; only an empty set gets the demonstration beat.
    if (empty)
    {
        for (int step : {0, 4, 8, 12})
            PressDrumStep(0, step);
        for (int step : {4, 12})
            PressDrumStep(1, step);
        for (int step = 0; step < 16; step += 2)
            PressDrumStep(2, step);
    }
    PLAY_FUNCTiON();
    ShowHints();
}

void Tutorial::ShowHints()
{
    if (ScreenObject* hint = Place(screen::kTutorialHint, Canvas())) hint->Destroy(kHintLinger);
    Invoke("Tutorial_Function2", kStepsHintDelay,
           [this]
           {
               if (ScreenObject* hint = Place(screen::kTutorialStepsHint, Canvas()))
                   hint->Destroy(kHintLinger);
           });
}

void Tutorial::SHOW_TUTORiAL()
{
    if (ScreenObject* open = Tour()) open->Destroy();
    _destroying = false;
    _tut3 = false;
    _order = 0;
    _tour = Place(screen::kTutorialCanvas, Canvas());
    ScreenObject* tour = _tour;
    if (tour == nullptr) return;
    for (int page = 0; page < PageCount(); ++page)
        if (ScreenObject* shown = tour->FindByName(PageName(page)))
        {
            OnKey(*shown, screen::kTutorialTry, [this, page] { RunTutorialPageAction(*this, page); });
            OnKey(*shown, screen::kTutorialNext, [this] { _TUTORiAL(); });
            OnKey(*shown, screen::kTutorialClose, [this] { CLOSE_TUTORiAL(); });
        }
        else
            Log::Error("The tutorial has no page " + std::to_string(page + 1));
    _TUTORiAL();
}

void Tutorial::Tutorial_FunctionV2()
{
    _engine.OPTiON_PANEL_ONOFF();
    SHOW_TUTORiAL();
}

void Tutorial::_TUTORiAL()
{
    ScreenObject* tour = Tour();
    if (tour == nullptr) return;
    // One page at a time: the page before goes when the next one comes.
    if (ScreenObject* before = tour->FindByName(PageName(_order - 1))) before->SetShown(false);
    if (_order < PageCount())
    {
        if (ScreenObject* page = tour->FindByName(PageName(_order))) page->SetShown(true);
    }
    else
    {
        if (ScreenObject* scene = tour->FindByName(screen::kTutorialScene))
            Place(screen::kTutorialEnd, *scene);
        SwitchOffTourEffects();
        _destroying = true;
        tour->Destroy(kTourLinger);
    }
    ++_order;
}

void Tutorial::CLOSE_TUTORiAL()
{
    ScreenObject* tour = Tour();
    if (tour == nullptr) return;
    if (_store != nullptr && _store->GetInt(kFirstKey, 0) <= 1 && !_tut3)
    {
        // On the canvas rather than in the tour, so the hint outlives the tour it closes.
        if (ScreenObject* hint = Place(screen::kTutorialHint, Canvas())) hint->Destroy(kHintLinger);
        _store->SetInt(kSecondKey, 1);
        _store->Save();
        _tut3 = true;
    }
    SwitchOffTourEffects();
    _destroying = true;
    tour->Destroy();
}

int Tutorial::ShownPage() const
{
    ScreenObject* tour = Tour();
    if (tour == nullptr) return 0;
    for (int page = 0; page < PageCount(); ++page)
        if (ScreenObject* shown = tour->FindByName(PageName(page)); shown != nullptr && shown->Shown())
            return page + 1;
    return 0;
}

void Tutorial::SwitchOffTourEffects()
{
    // The reverb the tour switched on goes off again; what the user switched on stays.
    if (!_reverbOn) return;
    _engine.FX_ROW_BUTTON(_fxOrder);
    _engine.REVERB_ON_OFF();
    _reverbOn = false;
}

void Tutorial::PressDrumStep(int row, int step)
{
    // As a tap on the step would: the step flips in the current drum set and its button shows it.
    _engine.ButtonFunction(GrooveboxEngine::kGroupDrums, row, step,
                           _engine.StepButtons(Group::Drums, row)[static_cast<std::size_t>(step)]);
}

// The Play and Stop controls' pairs; a beat that already plays (or is stopped) is left so, since the
// controls flip their state.
void Tutorial::PLAY_FUNCTiON()
{
    SequencerDriver* driver = _engine.sequencerDriver;
    if (driver == nullptr || driver->IsPlaying()) return;
    driver->Play();
    _engine.PLAY_BUTTON_FUNCTiON();
}

void Tutorial::STOP_FUNCTiON()
{
    SequencerDriver* driver = _engine.sequencerDriver;
    if (driver == nullptr || !driver->IsPlaying()) return;
    _engine.STOP_BUTTON_FUNCTiON();
    driver->Stop();
}

void Tutorial::FX_FUNCTiON()
{
    _engine.FX_ON_OFF();
}

void Tutorial::REVERB_ON_OFFT()
{
    _fxOrder = 1;
    _engine.FX_ROW_BUTTON(_fxOrder);
    _engine.REVERB_ON_OFF();
    _reverbOn = !_reverbOn;
}

void Tutorial::STEP_iNCREASE()
{
    _engine.STEP_CONTROL_BUTTON_FUNCTiON_UP();
}

Tutorial& AddTutorial(GrooveboxEngine& engine, PreferenceStore* store)
{
    auto& tutorial = engine.Owner().AddComponent<Tutorial>(engine, store);
    engine.Owner().AddComponent<TutorialHook>().offer = [t = &tutorial] { t->ASK_FOR_TUTORiAL(); };
    return tutorial;
}
} // namespace wf
