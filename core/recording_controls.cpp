// The record button, the record panel and the recordings list as the controller drives them.
#include "core/groovebox_engine.h"

#include "core/screen_contract.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "recording/record_panel.h"
#include "recording/recording_services.h"
#include "recording/recordings_list.h"

namespace wf
{
namespace
{
// The animator that moves a panel: on the object or one of its parents.
Animator* AnimatorOf(ScreenObject* object)
{
    // The search starts at the object itself and climbs, so the nearest animator wins. A null
    // object skips the loop and gives null.
    for (ScreenObject* o = object; o != nullptr; o = o->Parent())
        if (auto* animator = o->GetComponent<Animator>())
            return animator;
    return nullptr;
}

// Where an animator is found, the panel moves by its flag and its visibility is left to the
// animator. Without one the panel is simply shown or hidden, and a null panel is ignored.
void SetPanelFlag(ScreenObject* panel, std::string_view flag, bool on)
{
    if (Animator* animator = AnimatorOf(panel))
        animator->SetBool(std::string(flag), on);
    else if (panel != nullptr)
        panel->SetShown(on);
}
} // namespace

BasicAudio* GrooveboxEngine::RecordPanelAudio() const
{
    return RecordObject != nullptr ? RecordObject->GetComponent<BasicAudio>() : nullptr;
}

RecordingsList* GrooveboxEngine::RecordingsListOf() const
{
    if (RecordObject2 == nullptr)
        return nullptr;
    // The first list found is used; callers must expect null when the object is unset or holds no
    // list.
    const auto lists = RecordObject2->FindComponents<RecordingsList>();
    return lists.empty() ? nullptr : lists.front();
}

void GrooveboxEngine::GET_AUDiO_FiLES()
{
    if (_services.recording == nullptr)
        return;
    const int found = _services.recording->library.Scan();
    Log::Info("Recordings in the data folder: " + std::to_string(found));
    // The count is read after the scan, so the stored number reflects the files just found.
    if (_services.store != nullptr)
        _services.store->SetInt("RECORD_COUNT", _services.recording->library.HOWMANY_AUDiO_FiLES_ARE_THERE());
}

void GrooveboxEngine::RECORD()
{
    BasicAudio* panel = RecordPanelAudio();
    if (panel == nullptr || _services.recording == nullptr)
    {
        ShowNotice("Recording is not available here.");
        return;
    }
    // The state is taken before the toggle, because afterwards the recorder can no longer tell a
    // finished take from a start that failed.
    const bool wasRecording = _services.recording->recorder.audioListenerActive();
    panel->ListenerStartStop();
    // Read back from the recorder and not assumed: if a start fails, Recording stays false and the
    // button shows its off picture.
    Recording = _services.recording->recorder.audioListenerActive();
    ShowImage(RecButton, Recording ? LBtn_ON : LBtn_OFF);
    if (RecButton != nullptr)
        if (auto* animator = RecButton->GetComponent<Animator>())
            animator->SetBool("Recording", Recording);
    // A press that begins a take, or fails to begin one, has wasRecording false and opens no
    // panel.
    if (wasRecording)
    {
        // The take is over: the beat stops and the panel shows what was recorded.
        STOP_BUTTON_FUNCTiON();
        if (sequencerDriver != nullptr)
            sequencerDriver->Stop();
        RECORD_PANEL_ON();
    }
}

void GrooveboxEngine::RECORD_PANEL_ON() { SetPanelFlag(RecordObject, screen::kRecordPanelFlag, true); }

// Closing the panel also asks its audio to stop recording, whether or not a take is running.
// Recording is not changed here; FollowRecorder brings it up to date.
void GrooveboxEngine::RECORD_PANEL_OFF()
{
    SetPanelFlag(RecordObject, screen::kRecordPanelFlag, false);
    if (BasicAudio* panel = RecordPanelAudio())
        panel->StopRecording();
}

// The beat is stopped before the list opens, and the list's own playback is stopped as well, so
// the list opens silent.
void GrooveboxEngine::RECORD_PANEL2_ON()
{
    STOP_BUTTON_FUNCTiON();
    if (sequencerDriver != nullptr)
        sequencerDriver->Stop();
    SetPanelFlag(RecordObject2, screen::kRecordingsListFlag, true);
    if (RecordingsList* list = RecordingsListOf())
        list->StopAll();
}

// Stops both the record panel's audio and the list's playback, so neither goes on behind a closed
// list.
void GrooveboxEngine::RECORD_PANEL2_OFF()
{
    SetPanelFlag(RecordObject2, screen::kRecordingsListFlag, false);
    if (BasicAudio* panel = RecordPanelAudio())
        panel->StopRecording();
    if (RecordingsList* list = RecordingsListOf())
        list->StopAll();
}

// Compares the recorder with the remembered state and acts on a difference, so repeated calls cost
// little. After RECORD, which has already stored the new state, the next call finds nothing to do.
void GrooveboxEngine::FollowRecorder()
{
    // The panel's own button or a full disk can end a take: the field and the button follow the recorder.
    if (_services.recording == nullptr)
        return;
    const bool recording = _services.recording->recorder.audioListenerActive();
    if (recording == Recording)
        return;
    Recording = recording;
    ShowImage(RecButton, Recording ? LBtn_ON : LBtn_OFF);
}
} // namespace wf
