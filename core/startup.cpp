// Creation and screen start of the controller, the options panel and the app-shell actions.
#include "core/groovebox_engine.h"

#include "core/screen_contract.h"
#include "engine/sequencer_driver.h"
#include "platform/device_services.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/preference_store.h"

namespace wf
{
namespace
{
// The three addresses are fixed at build time by macros. InitialiseFields copies them into fields,
// and the handlers at the end of the file read only those fields.
constexpr const char* kPromoAppA = WUBFORGE_PROMO_APP_A_URL;
constexpr const char* kPromoAppB = WUBFORGE_PROMO_APP_B_URL;
constexpr const char* kReview = WUBFORGE_REVIEW_URL;

// Looks an object up by name beneath root; a missing one leaves the field as it was and says so.
template <class T>
void Find(ScreenObject& root, std::string_view name, T*& field)
{
    if (field != nullptr)
        return; // the layout handed it over already
    ScreenObject* found = root.FindByName(name);
    if (found == nullptr)
    {
        Log::Warning("Main screen has no object named \"" + std::string(name) + "\"");
        return;
    }
    // For a plain ScreenObject any kind will do, so no cast is needed. For the other types the
    // cast decides. The field is still null at this point and stays null when the kind is wrong,
    // so users of these fields test for null first.
    if constexpr (std::is_same_v<T, ScreenObject>)
        field = found;
    else if (auto* typed = dynamic_cast<T*>(found))
        field = typed;
    else
        Log::Warning("Main screen object \"" + std::string(name) + "\" is not of the expected kind");
}
} // namespace

void GrooveboxEngine::InitialiseFields()
{
    PromoAppAUrl = kPromoAppA;
    PromoAppBUrl = kPromoAppB;
    ReviewUrl = kReview;
}

void GrooveboxEngine::Awake()
{
    // Without a store the count is 1, the same value that is passed to GetInt as its fallback.
    RECORD_COUNT = _services.store != nullptr ? _services.store->GetInt("RECORD_COUNT", 1) : 1;
    iNSTALL_initial_Values();
}

// Brings the screen up in a fixed order: the fields are filled first, then the grid is bound to
// them, and only then are keys, pads and panels put in their first state. A step moved ahead of
// the lookup would meet null fields and mostly do nothing, without an error.
void GrooveboxEngine::Start()
{
    if (_services.device != nullptr)
        _services.device->KeepScreenAwake();
    FindScreenObjects();

    // The stop handler captures this, so the driver must not call it once the controller is gone.
    sequencerDriver = Owner().GetComponent<SequencerDriver>();
    if (sequencerDriver == nullptr)
        Log::Warning("The controller's object holds no master transport");
    else
        sequencerDriver->stopHandler = [this] { STOP_BUTTON_FUNCTiON(); };

    // Needs the row objects and pads from FindScreenObjects, and fills the key table that the
    // Disable calls below go through. Run before it, they would find null keys and hide nothing.
    BindStepGrid();
    // The transport starts by itself once the voices are ready: its keys say so from the first frame.
    ShowTransportKeys();
    installSequencerSoundFilters();
    if (FX_Tv != nullptr)
        FX_Tv->SetText("Beat Set 1");
    ShowImage(PADS[0], Pad_Active);
    install_FX_ADD_ON();
    Disable_BASS_sequencer_BUTTONS();
    Disable_SAMPLE_sequencer_BUTTONS();
    GET_AUDiO_FiLES();
    install_Loading_Panel();
    if (FX != nullptr)
        FX->SetShown(false);
    SET_DRUM_SEQUENCE_VARiABLES(0);
    STEP_CONTROL_BUTTON_FUNCTiON(16);
    Invoke("ASK_FOR_TUTORiAL", 1.5, [this] { ASK_FOR_TUTORiAL(); });
    // Set last, so the flag is not raised by this method until all the setup above has run.
    _started = true;
}

// Fills the fields the layout has not set itself; Find leaves a field alone when it already points
// to something. Nothing here stops on a missing object, so a partial layout still starts, with a
// warning for each object sought through Find.
void GrooveboxEngine::FindScreenObjects()
{
    ScreenObject& root = Owner().Root();
    Find(root, screen::kEffectsPanel, FX);
    Find(root, screen::kDrumPickerTitle, RecordVinly_Tv);
    Find(root, screen::kDrumPickerPrompt, RecordVinly_Exp_Tv);
    Find(root, screen::kBassPickerTitle, BassRecordVinly_Tv);
    Find(root, screen::kBassPickerPrompt, BassRecordVinly_Exp_Tv);
    Find(root, screen::kDrumPicker, BEAT_ViNYL_RECORDS);
    // Tests the field and not the lookup, so a picker handed over by the layout is hidden at the
    // start as well.
    if (BEAT_ViNYL_RECORDS != nullptr)
        BEAT_ViNYL_RECORDS->SetShown(false);
    Find(root, screen::kBassPicker, BASS_ViNYL_RECORDS);
    if (BASS_ViNYL_RECORDS != nullptr)
        BASS_ViNYL_RECORDS->SetShown(false);
    Find(root, screen::kOptionsPanel, OPTiONS_PANEL);
    Find(root, screen::kRecordPanel, RecordObject);
    Find(root, screen::kRecordPanelContent, RecordObject2);
    Find(root, screen::kSceneAudio, basicAudio);
    // The loop runs over the fields, so kLeadPlayers must hold at least as many names as
    // LEAD_Audio has entries.
    for (std::size_t i = 0; i < LEAD_Audio.size(); ++i)
        Find(root, screen::kLeadPlayers[i], LEAD_Audio[i]);
    Find(root, screen::kTempoText, TempoTv);
    Find(root, screen::kPlayButton, PlayButton);
    Find(root, screen::kStopButton, StopButton);
    Find(root, screen::kRecButton, RecButton);
    Find(root, screen::kStepCountText, SeqTv);
    for (std::size_t r = 0; r < kRows; ++r)
    {
        Find(root, screen::kRowObjects[r], SequencerObjects[r]);
        Find(root, screen::kRowNames[r], Seq_Name_TV[r]);
    }
    for (std::size_t p = 0; p < kPads; ++p)
        Find(root, screen::kPads[p], PADS[p]);
    // Parts of the effects panel, when the layout has them.
    if (FX_Tv == nullptr)
        FX_Tv = dynamic_cast<TextView*>(root.FindByName(screen::kEffectsTitle));
    // Looked up without Find, so a missing part or one of another kind gives no warning and just
    // leaves the field null.
    if (StereoPanSlider == nullptr)
        StereoPanSlider = dynamic_cast<SliderView*>(root.FindByName(screen::kStereoPanSlider));
    if (NoticeTv == nullptr)
        NoticeTv = dynamic_cast<TextView*>(root.FindByName(screen::kNotice));
}

// Cuts each row's flat list of buttons into the three playing groups, stores every button in the
// key table and gives it its handlers. The order in which FindAllOf returns the buttons decides
// their group and step, so reordering them in the layout moves steps to other places.
void GrooveboxEngine::BindStepGrid()
{
    for (int r = 0; r < kRows; ++r)
    {
        ScreenObject* rowObject = SequencerObjects[static_cast<std::size_t>(r)];
        if (rowObject != nullptr)
        {
            const std::vector<ButtonView*> buttons = rowObject->FindAllOf<ButtonView>();
            if (buttons.size() < 3 * kSteps)
                Log::Warning(std::string(screen::kRowObjects[static_cast<std::size_t>(r)]) + " holds " +
                             std::to_string(buttons.size()) + " step buttons instead of 192");
            for (Group group : kPlayingGroups)
                for (int s = 0; s < kSteps; ++s)
                {
                    // Each group takes 64 buttons in turn: playing index 1, step 5 is button 1 *
                    // 64 + 5 = 69, and the last one is 2 * 64 + 63 = 191.
                    const auto index = PlayingIndexOf(group) * kSteps + static_cast<std::size_t>(s);
                    // A row with too few buttons gets null entries at its end. SET_BUTTON_DOWN and
                    // ShowStepKey both skip a null button, so the remaining steps still work.
                    ButtonView* button = index < buttons.size() ? buttons[index] : nullptr;
                    StepButtons(group, r)[static_cast<std::size_t>(s)] = button;
                    SET_BUTTON_DOWN(GridNumberOf(group), r, s, button);
                }
        }
        // Runs once, in the first pass, whether or not the first row's object was found.
        if (r == 0)
            FindLightsAndPads();
    }
}

void GrooveboxEngine::FindLightsAndPads()
{
    if (ScreenObject* leds = Owner().Root().FindByTag(screen::kLightsTag))
    {
        const std::vector<ImageView*> lights = leds->FindAllOf<ImageView>();
        if (lights.size() < kSteps)
            Log::Warning("The step lights hold " + std::to_string(lights.size()) + " images instead of 64");
        // Bounded by both sizes: surplus images are ignored, and lights without an image keep the
        // entry they had.
        for (std::size_t i = 0; i < kSteps && i < lights.size(); ++i)
            STEP_CONTROL_iMAGES[i] = lights[i];
    }
    else
        Log::Warning("Main screen has no object tagged \"LEDS\"");

    for (int p = 0; p < kPads; ++p)
    {
        ButtonView* pad = PADS[static_cast<std::size_t>(p)];
        // The optional is read without a test, so every index below kPads must belong to a group.
        // Lead pads are passed over and get no indicator or clock here.
        if (pad == nullptr || !IsPlaying(*GroupOfPad(p)))
            continue;
        // Position among the pad's images tells them apart: number 1 becomes the activity mark
        // that RefreshIndicator colours, number 2 the clock that ClocksOff empties.
        Seq_Active_indicator[static_cast<std::size_t>(p)] = pad->FindNth<ImageView>(1);
        Seq_Clock[static_cast<std::size_t>(p)] = pad->FindNth<ImageView>(2);
    }
}

void GrooveboxEngine::Exit()
{
    if (_services.device != nullptr)
        _services.device->Quit();
}

// The notice appears only when a device service exists and reports failure; without a service the
// press does nothing. The two page openers below follow the same rule.
void GrooveboxEngine::AAARateMyApp()
{
    if (_services.device != nullptr && !_services.device->RequestReview(ReviewUrl))
        ShowNotice("No web browser could be opened for the review page.");
}

void GrooveboxEngine::OpenPromoAppA()
{
    if (_services.device != nullptr && !_services.device->OpenUrl(PromoAppAUrl))
        ShowNotice("No web browser could be opened for that page.");
}

void GrooveboxEngine::OpenPromoAppB()
{
    if (_services.device != nullptr && !_services.device->OpenUrl(PromoAppBUrl))
        ShowNotice("No web browser could be opened for that page.");
}

// Closes at most one panel per call and returns whether it did, so a caller can act otherwise when
// nothing was open. The record panel's content is tested before the panel itself, so that one goes
// first when both are shown.
bool GrooveboxEngine::CloseOpenPanel()
{
    if (RecordObject2 != nullptr && RecordObject2->Shown())
    {
        RECORD_PANEL2_OFF();
        return true;
    }
    if (RecordObject != nullptr && RecordObject->Shown())
    {
        RECORD_PANEL_OFF();
        return true;
    }
    // An even count of presses means the options panel is open.
    if (option_panel_helper % 2 == 0)
    {
        // With an even count the toggle computes "closed" and leaves the count odd, so the next
        // call no longer enters this branch.
        OPTiON_PANEL_ONOFF();
        return true;
    }
    return false;
}

// The text goes to the log even when the layout has no notice widget.
void GrooveboxEngine::ShowNotice(const std::string& text)
{
    Log::Info(text);
    if (NoticeTv == nullptr)
        return;
    NoticeTv->SetText(text);
    NoticeTv->SetShown(true);
    // The field is tested again because this runs later, when it may no longer hold what it holds
    // now.
    Invoke("HideNotice", 4.0, [this] {
        if (NoticeTv != nullptr)
            NoticeTv->SetShown(false);
    });
}

// Starts at the panel itself and climbs through its parents, so the nearest animator wins. A null
// panel skips the loop and gives null.
Animator* GrooveboxEngine::OptionsAnimator()
{
    for (ScreenObject* o = OPTiONS_PANEL; o != nullptr; o = o->Parent())
        if (auto* animator = o->GetComponent<Animator>())
            return animator;
    return nullptr;
}

void GrooveboxEngine::OPTiON_PANEL_ONOFF()
{
    // The parity before the press decides: at 1 the panel opens and the count becomes 2; at 2 it
    // closes and the count becomes 3. The count must therefore be odd while the panel is closed.
    const bool open = option_panel_helper % 2 != 0;
    if (Animator* animator = OptionsAnimator())
        animator->SetBool(std::string(screen::kOptionsFlag), open);
    else if (OPTiONS_PANEL != nullptr)
        OPTiONS_PANEL->SetShown(open); // no animator in the layout: the panel shows at once
    // Moves on whichever branch ran, since CloseOpenPanel reads the panel's state from this parity
    // and not from the widget.
    ++option_panel_helper;
}
} // namespace wf
