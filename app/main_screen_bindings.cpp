/*
 * Connects the main screen's controls to the engine, the sequencer driver and the recording parts.
 * Controls are looked up by their contract names once, while binding, so the screen must be built
 * first; a name that is not found is passed over silently. The callbacks keep plain pointers to
 * the engine, driver and root, which must therefore outlive the buttons. Recording has its own
 * binding function because it needs the recording services as well.
 */
#include "app/main_screen_bindings.h"

#include "app/effects_panel_layout.h"
#include "app/mixer_layout.h"
#include "core/groovebox_engine.h"
#include "app/main_screen_pictures.h"
#include "core/screen_contract.h"
#include "engine/sequencer_driver.h"
#include "platform/screen/button_view.h"
#include "platform/screen/drag_dial.h"
#include "platform/screen/hold_repeat.h"
#include "platform/screen/theme.h"
#include "recording/record_button_look.h"
#include "recording/record_panel.h"
#include "recording/recording_services.h"
#include "shell/notification_manager.h"
#include "shell/tutorial.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wf
{
namespace
{
// Runs operation when a finger or the mouse goes down on the named button: keys of an instrument
// answer on the press, not on the release.
void OnPress(ScreenObject& root, std::string_view name, std::function<void()> operation)
{
    // Each button has one onDown handler, so binding the same name again replaces the earlier
    // operation.
    if (auto* button = dynamic_cast<ButtonView*>(root.FindByName(name)))
        button->onDown = [operation = std::move(operation)](int) { operation(); };
}

// As OnPress, and again and again while the key is held, as value keys of an instrument do.
void OnPressAndHold(ScreenObject& root, std::string_view name, const std::function<void()>& operation)
{
    // The operation is stored twice, for the first press here and for the repeats below, so
    // whatever it captures must stand being copied.
    OnPress(root, name, operation);
    if (auto* button = dynamic_cast<ButtonView*>(root.FindByName(name)))
        button->AddComponent<HoldRepeat>(operation);
}

// Links of the options panel whose address the build leaves empty are not shown; the others close
// up, so the panel has no gaps.
class OptionLinks final : public Behaviour
{
public:
    explicit OptionLinks(GrooveboxEngine& engine) : _engine(engine) {}

protected:
    void Start() override
    {
        // Listed from top to bottom, as the spacing below relies on that order. A null address
        // marks a key that is shown whatever the links are. The strings are read when the
        // component starts, so the engine's addresses must be set by then.
        const std::pair<std::string_view, const std::string*> links[] = {{screen::kRateButton, &_engine.ReviewUrl},
                                                                         {screen::kPromoAButton, &_engine.PromoAppAUrl},
                                                                         {screen::kPromoBButton, &_engine.PromoAppBUrl},
                                                                         {screen::kExitButton, nullptr}};
        std::vector<ScreenObject*> keys;
        for (const auto& [name, address] : links)
            if (ScreenObject* key = Owner().FindByName(name); key != nullptr && key->Parent() != nullptr)
            {
                key->SetShown(address == nullptr || !address->empty());
                keys.push_back(key);
            }
        if (keys.empty())
            return;
        // The top and the spacing are measured before anything moves, and hidden keys count too.
        // With keys at 100, 200, 300 and 400 and the second one hidden, the third moves to 200 and
        // the fourth to 300.
        float y = keys.front()->Layout().top;
        const float pitch = keys.size() > 1 ? keys[1]->Layout().top - y : 0.0f;
        for (ScreenObject* key : keys)
            if (key->Shown())
            {
                const auto& r = key->Layout();
                // Only the vertical position changes; left edge, width and height are kept.
                key->SetRect(r.left, y, r.right - r.left, r.bottom - r.top);
                y += pitch;
            }
    }

private:
    GrooveboxEngine& _engine;
};
} // namespace

void BindMainScreen(ScreenObject& root, GrooveboxEngine& engine, SequencerDriver& driver)
{
    GrooveboxEngine* e = &engine;
    SequencerDriver* d = &driver;
    // The driver is started before the engine handles the key, and Stop runs in the opposite
    // order, engine first. Keep the pairs mirrored when adding steps.
    OnPress(root, screen::kPlayButton, [e, d] {
        d->Play();
        e->PLAY_BUTTON_FUNCTiON();
    });
    OnPress(root, screen::kStopButton, [e, d] {
        e->STOP_BUTTON_FUNCTiON();
        d->Stop();
    });
    OnPressAndHold(root, screen::kTempoUpButton, [e] { e->RAiSE_TEMPO(); });
    OnPressAndHold(root, screen::kTempoDownButton, [e] { e->DECREASE_TEMPO(); });
    OnPressAndHold(root, screen::kStepUpButton, [e] { e->STEP_CONTROL_BUTTON_FUNCTiON_UP(); });
    OnPressAndHold(root, screen::kStepDownButton, [e] { e->STEP_CONTROL_BUTTON_FUNCTiON_DOWN(); });
    // The dial reports a change and not a tempo: at 120, a report of -3 asks for 117.
    if (auto* dial = dynamic_cast<DragDial*>(root.FindByName(screen::kTempoDial)))
        dial->onSteps = [e](int steps) { e->SetTempoTo(e->CURRENT_TEMPO + steps); };
    OnPress(root, screen::kClearButton, [e] { e->CLEAR_SEQUENCE_STEPS(); });
    OnPress(root, screen::kEffectsButton, [e] { e->FX_ON_OFF(); });
    BindEffectsPanel(root, engine);

    OnPress(root, screen::kOptionsButton, [e] { e->OPTiON_PANEL_ONOFF(); });
    OnPress(root, screen::kCloseOptionsButton, [e] { e->OPTiON_PANEL_ONOFF(); });
    OnPress(root, screen::kRateButton, [e] { e->AAARateMyApp(); });
    OnPress(root, screen::kPromoAButton, [e] { e->OpenPromoAppA(); });
    OnPress(root, screen::kPromoBButton, [e] { e->OpenPromoAppB(); });
    OnPress(root, screen::kExitButton, [e] { e->Exit(); });
    // Looked up at each press, so the tutorial may be added after binding; without one the key
    // does nothing.
    OnPress(root, screen::kTutorialButton, [e] {
        if (auto* tutorial = e->Owner().GetComponent<Tutorial>())
            tutorial->Tutorial_FunctionV2();
    });
    // Reminders are searched for on the root, unlike the tutorial, which is searched for on the
    // engine's owner.
    OnPress(root, screen::kRemindersButton, [r = &root] {
        if (auto* reminders = r->GetComponent<NotificationManager>())
            reminders->REMiNDERS_ON_OFF();
    });
    // On the root: the options panel itself is hidden until opened, and hidden objects do not start.
    root.AddComponent<OptionLinks>(engine);
    BindMixerAndLeadPads(root, engine);

    for (int set = 0; set < kSets; ++set)
    {
        // Gives the button name for a group and set. The set number is captured by value, here and
        // in the handlers, because the loop variable is gone by the time a pad is pressed.
        const auto pad = [set](Group group) { return screen::kPads[static_cast<std::size_t>(PadOf(group, set))]; };
        // The set is chosen first, and the step control call follows with that choice already
        // made.
        OnPress(root, pad(Group::Drums), [e, set] {
            e->SET_DRUM_SEQUENCE_VARiABLES(set);
            e->STEP_CONTROL_FOR_SETS();
        });
        OnPress(root, pad(Group::Bass), [e, set] {
            e->SET_BASS_SEQUENCE_VARiABLES(set);
            e->STEP_CONTROL_FOR_SETS();
        });
        OnPress(root, pad(Group::Samples), [e, set] {
            e->SET_SAMPLE_SEQUENCE_VARiABLES(set);
            e->STEP_CONTROL_FOR_SETS();
        });
    }
    engine.BindSoundPickers(root);
}
} // namespace wf

namespace wf
{
void BindRecording(ScreenObject& root, GrooveboxEngine& engine, RecordingServices& recording)
{
    GrooveboxEngine* e = &engine;
    OnPress(root, screen::kRecButton, [e] { e->RECORD(); });
    // The look is a component on the button itself and watches the recorder, so the recording
    // services must live as long as the button.
    if (auto* rec = dynamic_cast<ButtonView*>(root.FindByName(screen::kRecButton)))
        rec->AddComponent<RecordButtonLook>(recording.recorder, Theme::kRaised,
                                            MainScreenColours::kRecordOn.darker(0.3f));
    // The options call is a toggle: it closes the options panel if that is open, and the
    // recordings panel is opened after it.
    OnPress(root, screen::kRecordingsButton, [e] {
        e->OPTiON_PANEL_ONOFF();
        e->RECORD_PANEL2_ON();
    });
    OnPress(root, screen::kCloseRecordingsButton, [e] { e->RECORD_PANEL2_OFF(); });
    // The audio component must already be on the panel at this point, or its three callbacks stay
    // unset.
    if (ScreenObject* panel = root.FindByName(screen::kRecordPanel))
        if (auto* audio = panel->GetComponent<BasicAudio>())
        {
            audio->onShowPanel = [e] { e->RECORD_PANEL_ON(); };
            audio->onClose = [e] { e->RECORD_PANEL_OFF(); };
            audio->onProblem = [e](const std::string& text) { e->ShowNotice(text); };
        }
}
} // namespace wf
