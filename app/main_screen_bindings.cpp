#include "app/main_screen_bindings.h"

#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer_driver.h"
#include "platform/screen/button_view.h"
#include "shell/notification_manager.h"

#include <functional>
#include <string>

namespace wf
{
namespace
{
// Runs operation when a finger or the mouse goes down on the named button: keys of an instrument
// answer on the press, not on the release.
void OnPress(ScreenObject& root, std::string_view name, std::function<void()> operation)
{
    if (auto* button = dynamic_cast<ButtonView*>(root.FindByName(name)))
        button->onDown = [operation = std::move(operation)](int) { operation(); };
}
} // namespace

void BindMainScreen(ScreenObject& root, GrooveboxEngine& engine, SequencerDriver& driver)
{
    GrooveboxEngine* e = &engine;
    SequencerDriver* d = &driver;
    OnPress(root, screen::kPlayButton, [e, d] {
        d->Play();
        e->PLAY_BUTTON_FUNCTiON();
    });
    OnPress(root, screen::kStopButton, [e, d] {
        e->STOP_BUTTON_FUNCTiON();
        d->Stop();
    });
    OnPress(root, screen::kTempoUpButton, [e] { e->RAiSE_TEMPO(); });
    OnPress(root, screen::kTempoDownButton, [e] { e->DECREASE_TEMPO(); });
    OnPress(root, screen::kStepUpButton, [e] { e->STEP_CONTROL_BUTTON_FUNCTiON_UP(); });
    OnPress(root, screen::kStepDownButton, [e] { e->STEP_CONTROL_BUTTON_FUNCTiON_DOWN(); });
    OnPress(root, screen::kClearButton, [e] { e->CLEAR_SEQUENCE_STEPS(); });

    OnPress(root, screen::kOptionsButton, [e] { e->OPTiON_PANEL_ONOFF(); });
    OnPress(root, screen::kCloseOptionsButton, [e] { e->OPTiON_PANEL_ONOFF(); });
    OnPress(root, screen::kRateButton, [e] { e->AAARateMyApp(); });
    OnPress(root, screen::kPromoAButton, [e] { e->OpenPromoAppA(); });
    OnPress(root, screen::kPromoBButton, [e] { e->OpenPromoAppB(); });
    OnPress(root, screen::kExitButton, [e] { e->Exit(); });
    OnPress(root, screen::kRemindersButton, [r = &root] {
        if (auto* reminders = r->GetComponent<NotificationManager>())
            reminders->REMiNDERS_ON_OFF();
    });

    for (int set = 0; set < kSets; ++set)
    {
        const auto pad = [set](Group group) { return screen::kPads[static_cast<std::size_t>(PadOf(group, set))]; };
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
}
} // namespace wf
