#include "app/main_screen_bindings.h"

#include "core/groovebox_engine.h"
#include "engine/sequencer_driver.h"
#include "platform/screen/button_view.h"

#include <functional>
#include <string>

namespace wf
{
namespace
{
// Runs operation when a finger or the mouse goes down on the named button: keys of an instrument
// answer on the press, not on the release.
void OnPress(ScreenObject& root, const std::string& name, std::function<void()> operation)
{
    if (auto* button = dynamic_cast<ButtonView*>(root.FindByName(name)))
        button->onDown = [operation = std::move(operation)](int) { operation(); };
}
} // namespace

void BindMainScreen(ScreenObject& root, GrooveboxEngine& engine, SequencerDriver& driver)
{
    GrooveboxEngine* e = &engine;
    SequencerDriver* d = &driver;
    // The master transport reports a stop of a playing transport to the controller.
    driver.stopHandler = [e] { e->STOP_BUTTON_FUNCTiON(); };

    OnPress(root, "PlayButton", [e, d] {
        d->Play();
        e->PLAY_BUTTON_FUNCTiON();
    });
    OnPress(root, "StopButton", [e, d] {
        e->STOP_BUTTON_FUNCTiON();
        d->Stop();
    });
    OnPress(root, "TempoUpButton", [e] { e->RAiSE_TEMPO(); });
    OnPress(root, "TempoDownButton", [e] { e->DECREASE_TEMPO(); });
    OnPress(root, "StepUpButton", [e] { e->STEP_CONTROL_BUTTON_FUNCTiON_UP(); });
    OnPress(root, "StepDownButton", [e] { e->STEP_CONTROL_BUTTON_FUNCTiON_DOWN(); });
    OnPress(root, "ClearButton", [e] { e->CLEAR_SEQUENCE_STEPS(); });

    OnPress(root, "OptionsButton", [e] { e->OPTiON_PANEL_ONOFF(); });
    OnPress(root, "CloseOptionsButton", [e] { e->OPTiON_PANEL_ONOFF(); });
    OnPress(root, "RateButton", [e] { e->AAARateMyApp(); });
    OnPress(root, "PromoAButton", [e] { e->OpenPromoAppA(); });
    OnPress(root, "PromoBButton", [e] { e->OpenPromoAppB(); });
    OnPress(root, "ExitButton", [e] { e->Exit(); });

    for (int set = 0; set < 4; ++set)
    {
        const std::string number = std::to_string(set + 1);
        OnPress(root, "DRUM_PAD_" + number, [e, set] {
            e->SET_DRUM_SEQUENCE_VARiABLES(set);
            e->STEP_CONTROL_FOR_SETS();
        });
        OnPress(root, "BASS_PAD_" + number, [e, set] {
            e->SET_BASS_SEQUENCE_VARiABLES(set);
            e->STEP_CONTROL_FOR_SETS();
        });
        OnPress(root, "SAMPLE_PAD_" + number, [e, set] {
            e->SET_SAMPLE_SEQUENCE_VARiABLES(set);
            e->STEP_CONTROL_FOR_SETS();
        });
    }
}
} // namespace wf
