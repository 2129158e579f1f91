// Creation and screen start of the controller, the options panel and the app-shell actions.
#include "core/groovebox_engine.h"

#include "engine/sequencer_driver.h"
#include "platform/device_services.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "shell/key_store.h"

namespace wf
{
namespace
{
constexpr const char* kPromoAppA = WUBFORGE_PROMO_APP_A_URL;
constexpr const char* kPromoAppB = WUBFORGE_PROMO_APP_B_URL;
constexpr const char* kReview = WUBFORGE_REVIEW_URL;

constexpr std::array<const char*, GrooveboxEngine::kRows> kRowObjects{
    "FiRST_SequencerObject", "SECOND_SequencerObject", "THiRD_SequencerObject",
    "FOURTH_SequencerObject", "FiFTH_SequencerObject", "SiXTH_SequencerObject"};
constexpr std::array<const char*, GrooveboxEngine::kPads> kPadNames{
    "DRUM_PAD_1", "DRUM_PAD_2", "DRUM_PAD_3", "DRUM_PAD_4", "BASS_PAD_1", "BASS_PAD_2",
    "BASS_PAD_3", "BASS_PAD_4", "LEAD_PAD_1", "LEAD_PAD_2", "LEAD_PAD_3", "LEAD_PAD_4",
    "SAMPLE_PAD_1", "SAMPLE_PAD_2", "SAMPLE_PAD_3", "SAMPLE_PAD_4"};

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
    SET_STEP_QUANTiTY.fill(16);
    PromoAppAUrl = kPromoAppA;
    PromoAppBUrl = kPromoAppB;
    ReviewUrl = kReview;
}

void GrooveboxEngine::Awake()
{
    RECORD_COUNT = _services.store != nullptr ? _services.store->GetInt("RECORD_COUNT", 1) : 1;
    iNSTALL_initial_Values();
}

void GrooveboxEngine::Start()
{
    if (_services.device != nullptr)
        _services.device->KeepScreenAwake();
    FindScreenObjects();

    sequencerDriver = Owner().GetComponent<SequencerDriver>();
    if (sequencerDriver == nullptr)
        Log::Warning("The controller's object holds no master transport");
    else
        sequencerDriver->stopHandler = [this] { STOP_BUTTON_FUNCTiON(); };

    BindStepGrid();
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
    _started = true;
}

void GrooveboxEngine::FindScreenObjects()
{
    ScreenObject& root = Owner().Root();
    Find(root, "FX", FX);
    Find(root, "RecordVinly_Tv", RecordVinly_Tv);
    Find(root, "RecordVinly_Exp_Tv", RecordVinly_Exp_Tv);
    Find(root, "BassRecordVinly_Tv", BassRecordVinly_Tv);
    Find(root, "BassRecordVinly_Exp_Tv", BassRecordVinly_Exp_Tv);
    Find(root, "BEAT_ViNYL_RECORDS", BEAT_ViNYL_RECORDS);
    if (BEAT_ViNYL_RECORDS != nullptr)
        BEAT_ViNYL_RECORDS->SetShown(false);
    Find(root, "BASS_ViNYL_RECORDS", BASS_ViNYL_RECORDS);
    if (BASS_ViNYL_RECORDS != nullptr)
        BASS_ViNYL_RECORDS->SetShown(false);
    Find(root, "OPTiONS_PANEL", OPTiONS_PANEL);
    Find(root, "RecordPanel", RecordObject);
    Find(root, "RECORD_PANEL", RecordObject2);
    Find(root, "SpecificToThisScene", basicAudio);
    for (std::size_t i = 0; i < LEAD_Audio.size(); ++i)
        Find(root, "LeadButton" + std::to_string(i + 1), LEAD_Audio[i]);
    Find(root, "TempoTv", TempoTv);
    Find(root, "PlayButton", PlayButton);
    Find(root, "StopButton", StopButton);
    Find(root, "RecButton", RecButton);
    Find(root, "SeqTv", SeqTv);
    for (std::size_t r = 0; r < kRows; ++r)
    {
        Find(root, kRowObjects[r], SequencerObjects[r]);
        Find(root, "Seq_Name" + std::to_string(r + 1) + "_TV", Seq_Name_TV[r]);
    }
    for (std::size_t p = 0; p < kPads; ++p)
        Find(root, kPadNames[p], PADS[p]);
    // Parts of the effects panel, when the layout has them.
    if (FX_Tv == nullptr)
        FX_Tv = dynamic_cast<TextView*>(root.FindByName("FX_Tv"));
    if (StereoPanSlider == nullptr)
        StereoPanSlider = dynamic_cast<SliderView*>(root.FindByName("StereoPanSlider"));
}

void GrooveboxEngine::BindStepGrid()
{
    for (int r = 0; r < kRows; ++r)
    {
        ScreenObject* rowObject = SequencerObjects[static_cast<std::size_t>(r)];
        if (rowObject != nullptr)
        {
            const std::vector<ButtonView*> buttons = rowObject->FindAllOf<ButtonView>();
            if (buttons.size() < 3 * kSteps)
                Log::Warning(std::string(kRowObjects[static_cast<std::size_t>(r)]) + " holds " +
                             std::to_string(buttons.size()) + " step buttons instead of 192");
            const int groupNumbers[3] = {kGroupDrums, kGroupBass, kGroupSamples};
            for (int g = 0; g < 3; ++g)
                for (int s = 0; s < kSteps; ++s)
                {
                    const auto index = static_cast<std::size_t>(g * kSteps + s);
                    ButtonView* button = index < buttons.size() ? buttons[index] : nullptr;
                    StepButtons(g + 1, r)[static_cast<std::size_t>(s)] = button;
                    SET_BUTTON_DOWN(groupNumbers[g], r, s, button);
                }
        }
        if (r == 0)
            FindLightsAndPads();
    }
}

void GrooveboxEngine::FindLightsAndPads()
{
    if (ScreenObject* leds = Owner().Root().FindByTag("LEDS"))
    {
        const std::vector<ImageView*> lights = leds->FindAllOf<ImageView>();
        if (lights.size() < kSteps)
            Log::Warning("The step lights hold " + std::to_string(lights.size()) + " images instead of 64");
        for (std::size_t i = 0; i < kSteps && i < lights.size(); ++i)
            STEP_CONTROL_iMAGES[i] = lights[i];
    }
    else
        Log::Warning("Main screen has no object tagged \"LEDS\"");

    for (int p = 0; p < kPads; ++p)
    {
        ButtonView* pad = PADS[static_cast<std::size_t>(p)];
        if (pad == nullptr || PlayingGroupOfPad(p) == 0)
            continue;
        Seq_Active_indicator[static_cast<std::size_t>(p)] = pad->FindNth<ImageView>(1);
        Seq_Clock[static_cast<std::size_t>(p)] = pad->FindNth<ImageView>(2);
    }
}

void GrooveboxEngine::Exit()
{
    if (_services.device != nullptr)
        _services.device->Quit();
}

void GrooveboxEngine::AAARateMyApp()
{
    if (_services.device != nullptr)
        _services.device->RequestReview(ReviewUrl);
}

void GrooveboxEngine::OpenPromoAppA()
{
    if (_services.device != nullptr)
        _services.device->OpenUrl(PromoAppAUrl);
}

void GrooveboxEngine::OpenPromoAppB()
{
    if (_services.device != nullptr)
        _services.device->OpenUrl(PromoAppBUrl);
}

Animator* GrooveboxEngine::OptionsAnimator()
{
    for (ScreenObject* o = OPTiONS_PANEL; o != nullptr; o = o->Parent())
        if (auto* animator = o->GetComponent<Animator>())
            return animator;
    return nullptr;
}

void GrooveboxEngine::OPTiON_PANEL_ONOFF()
{
    const bool open = option_panel_helper % 2 != 0;
    if (Animator* animator = OptionsAnimator())
        animator->SetBool("opt", open);
    else if (OPTiONS_PANEL != nullptr)
        OPTiONS_PANEL->SetShown(open); // no animator in the layout: the panel shows at once
    ++option_panel_helper;
}
} // namespace wf
