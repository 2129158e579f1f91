// The main screen as the controller and later panels find it: the named objects, the order of the
// 192 step keys under each grid row, the step lights, the pads' images, the eighteen voices with
// their first sounds, the master transport, and a sound missing from the bank.
#include "app/main_screen_layout.h"
#include "app/main_screen_pictures.h"
#include "app/main_screen_voices.h"
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "library/sound_catalog.h"
#include "platform/audio/clip_loader.h"
#include "platform/frame/frame_loop.h"
#include "platform/juce_pch.h"
#include "platform/screen/animator.h"
#include "platform/screen/image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text_view.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wf
{
namespace
{
// Each test builds the complete main screen on a stage, finds objects in it by name, tag or
// position, and compares them with what the controller and panels rely on. Time moves only when a
// test asks for frames, and each frame also renders its share of audio, so transport and animation
// checks give the same result at any machine speed. Checks made before the first frame show what
// the layout alone sets up; later ones show what the frames add. The row names below are both
// lookup keys and the expected order of the rows from top to bottom.
const char* const kRowObjectNames[6] = {"FiRST_SequencerObject", "SECOND_SequencerObject", "THiRD_SequencerObject",
                              "FOURTH_SequencerObject", "FiFTH_SequencerObject", "SiXTH_SequencerObject"};

// The real main screen on a stage, with offline audio and manual frames.
struct MainScreenRig
{
    // With null first sounds the layout loads them itself; otherwise the caller's clips must still
    // exist while the screen is built. The stage takes the new screen as its child, and the parts
    // are collected last because they are found in the finished tree.
    explicit MainScreenRig(const FirstRowClips* firstSounds = nullptr)
    {
        // Pixel limits in the tests, such as 92 for a step key and 100 for a pad, are in units of
        // this 1920 × 1080 stage.
        stage.setBounds(0, 0, 1920, 1080);
        MainScreenContext context;
        context.mixer = &audio.mixer;
        context.firstSounds = firstSounds;
        screen = &stage.AdoptChild(BuildMainScreen(context));
        screen->Stretch();
        parts = FindMainScreenParts(*screen);
    }
    // A destructor's body runs before its members are destroyed, so the screen leaves the stage
    // while the stage, the mixer and the loop still exist.
    ~MainScreenRig() { stage.RemoveAllChildren(); }
    // One frame, then its share of audio (800 frames at 48 kHz).
    void Frames(int n)
    {
        // At 60 frames a second, 48,000 / 60 = 800 audio frames belong to each screen frame;
        // Frames(30) therefore renders 24,000, half a second.
        for (int i = 0; i < n; ++i)
        {
            loop.RunFrame();
            audio.Render(800);
        }
    }
    template <class T = ScreenObject>
    T* Find(const std::string& name)
    {
        // An object of another type comes back as null, just as a null search result does.
        return dynamic_cast<T*>(screen->FindByName(name));
    }

    // Members are destroyed in reverse order of declaration, so the loop and the audio, declared
    // before the stage, outlive it.
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    test::OfflineAudio audio;
    ScreenObject stage{"Stage"};
    ScreenObject* screen = nullptr;
    MainScreenParts parts;
};

// Bounds are relative to an object's own parent; converting them to a common root lets objects
// from different branches be compared.
juce::Rectangle<int> OnScreen(ScreenObject& object, ScreenObject& root)
{
    return root.getLocalArea(&object, object.getLocalBounds());
}

TEST(MainScreenLayout, EveryNamedObjectExistsOnceWithItsKind)
{
    MainScreenRig rig;
    enum Kind
    {
        // Any asks only that the object exists once; the loop below checks the type of the other
        // two kinds.
        Any,
        Button,
        Text
    };
    const struct
    {
        std::string name;
        Kind kind;
    } objects[] = {
        {"PlayButton", Button},     {"StopButton", Button},      {"RecButton", Button},
        {"TempoTv", Text},          {"SeqTv", Text},             {"TempoUpButton", Button},
        {"TempoDownButton", Button}, {"StepUpButton", Button},   {"StepDownButton", Button},
        {"ClearButton", Button},    {"OptionsButton", Button},   {"OPTiONS_PANEL", Any},
        {"ExitButton", Button},     {"RateButton", Button},      {"PromoAButton", Button},
        {"PromoBButton", Button},   {"FX", Any},                 {"FX_Tv", Text},
        {"BEAT_ViNYL_RECORDS", Any}, {"BASS_ViNYL_RECORDS", Any}, {"RecordVinly_Tv", Text},
        {"RecordVinly_Exp_Tv", Text}, {"BassRecordVinly_Tv", Text}, {"BassRecordVinly_Exp_Tv", Text},
        {"RecordPanel", Any},       {"RECORD_PANEL", Any},       {"SpecificToThisScene", Any},
        {"SEQ_Scroll View", Any},   {"SEQUNCER_CONTROL", Any},
    };
    // Fixed and numbered names go into one list so that a single loop applies the same checks to
    // them all.
    std::vector<std::pair<std::string, Kind>> all;
    for (const auto& o : objects)
        all.emplace_back(o.name, o.kind);
    for (int i = 1; i <= 6; ++i)
        all.emplace_back("Seq_Name" + std::to_string(i) + "_TV", Text);
    for (int i = 1; i <= 4; ++i)
    {
        all.emplace_back("LeadButton" + std::to_string(i), Any);
        for (const char* prefix : {"DRUM_PAD_", "BASS_PAD_", "LEAD_PAD_", "SAMPLE_PAD_"})
            all.emplace_back(prefix + std::to_string(i), Button);
    }
    for (const auto& row : kRowObjectNames)
        all.emplace_back(row, Any);
    for (const auto& [name, kind] : all)
    {
        SCOPED_TRACE(name);
        // Asking for every match, not the first, is what reveals a duplicate. The size is asserted
        // before found[0] is read.
        const auto found = rig.screen->FindAllByName(name);
        ASSERT_EQ(found.size(), 1u);
        if (kind == Button)
        {
            EXPECT_NE(dynamic_cast<ButtonView*>(found[0]), nullptr);
        }
        if (kind == Text)
        {
            EXPECT_NE(dynamic_cast<TextView*>(found[0]), nullptr);
        }
    }
    // The name was shown above to be unique, so the tag and the name lead to the same object.
    ASSERT_NE(rig.screen->FindByTag("CONTROLLER"), nullptr);
    EXPECT_EQ(rig.screen->FindByTag("CONTROLLER")->Name(), "SEQUNCER_CONTROL");
    EXPECT_NE(rig.parts.engine, nullptr);
    EXPECT_NE(rig.parts.driver, nullptr);
    // No frame has run yet, so these texts come from building the screen.
    EXPECT_EQ(rig.Find<TextView>("TempoTv")->Text(), "120");
    EXPECT_EQ(rig.Find<TextView>("SeqTv")->Text(), "16");
}

TEST(MainScreenLayout, EachRowHoldsDrumThenBassThenSampleKeysInStepOrderOverEachOther)
{
    MainScreenRig rig;
    const juce::Colour groups[3] = {MainScreenColours::OfGroup(1), MainScreenColours::OfGroup(2),
                                    MainScreenColours::OfGroup(3)};
    // Starting at -1 lets the first row sit at 0 and still count as lower than the one before.
    int previousRowTop = -1;
    for (const auto& rowName : kRowObjectNames)
    {
        SCOPED_TRACE(rowName);
        ScreenObject& row = *rig.Find(rowName);
        const auto keys = row.FindAllOf<ButtonView>();
        ASSERT_EQ(keys.size(), 192u);
        // The 192 keys are three groups of 64 steps, so k / 64 gives the group and k % 64 the
        // step. Key 130 is group index 2, step index 2, and must cover key 2 exactly.
        for (int k = 0; k < 192; ++k)
        {
            auto* key = dynamic_cast<StepButton*>(keys[static_cast<std::size_t>(k)]);
            ASSERT_NE(key, nullptr) << k;
            // Finding a key by its position must agree with the full list, since a position is the
            // only thing that tells a key's group and step here.
            EXPECT_EQ(row.FindNth<ButtonView>(k), key);
            EXPECT_EQ(key->GroupColour(), groups[k / 64]) << k;
            // Same step, same place, whatever the group.
            EXPECT_EQ(OnScreen(*key, row), OnScreen(*keys[static_cast<std::size_t>(k % 64)], row)) << k;
            // The first key of each group is left out: key 64 starts again at the left edge, where
            // key 0 is, and so is not to the right of key 63.
            if (k % 64 > 0)
            {
                EXPECT_GT(OnScreen(*key, row).getX(), OnScreen(*keys[static_cast<std::size_t>(k - 1)], row).getRight())
                    << k;
            }
        }
        const int top = OnScreen(row, *rig.screen).getY();
        EXPECT_GT(top, previousRowTop);
        previousRowTop = top;
        // A wider gap after every fourth key shows the bar.
        const auto gapAfter = [&](int step) {
            // Steps count from 0, so gapAfter(3) lies between the fourth and fifth keys and
            // gapAfter(2) inside the first four.
            return OnScreen(*keys[static_cast<std::size_t>(step + 1)], row).getX() -
                   OnScreen(*keys[static_cast<std::size_t>(step)], row).getRight();
        };
        EXPECT_GT(gapAfter(3), gapAfter(2));
        EXPECT_EQ(gapAfter(7), gapAfter(3));
    }
}

TEST(MainScreenLayout, StepLightsSitAboveTheirStepsInOrderAndKeysAreFingerSized)
{
    MainScreenRig rig;
    ScreenObject* leds = rig.screen->FindByTag("LEDS");
    ASSERT_NE(leds, nullptr);
    ScreenObject& firstRow = *rig.Find(kRowObjectNames[0]);
    // With exactly 64 images asserted, each lookup by step below has a light to find.
    ASSERT_EQ(leds->FindAllOf<ImageView>().size(), 64u);
    for (int step = 0; step < 64; ++step)
    {
        ImageView* light = leds->FindNth<ImageView>(step);
        ButtonView* key = firstRow.FindNth<ButtonView>(step);
        // Lights and keys hang under different parents, so both are measured against the screen.
        const auto l = OnScreen(*light, *rig.screen), k = OnScreen(*key, *rig.screen);
        EXPECT_EQ(l.getCentreX(), k.getCentreX()) << step;
        EXPECT_LT(l.getBottom(), k.getY()) << step;
        // About 9 mm on a phone: the key plus its share of the gap.
        EXPECT_GE(k.getHeight(), 92) << step;
        EXPECT_GE(k.getWidth(), 92) << step;
    }
    // Sixteen steps fill one page of the scroll view; the seventeenth lies beyond it.
    auto* scroll = rig.Find<ScrollView>("SEQ_Scroll View");
    const auto page = OnScreen(*scroll, *rig.screen);
    // Drum keys come first among a row's buttons, so index 15 is the sixteenth step and index 16
    // the seventeenth.
    EXPECT_LE(OnScreen(*firstRow.FindNth<ButtonView>(15), *rig.screen).getRight(), page.getRight());
    EXPECT_GT(OnScreen(*firstRow.FindNth<ButtonView>(16), *rig.screen).getX(), page.getRight());
}

TEST(MainScreenLayout, PadsHoldFaceIndicatorAndClockAsTheirFirstThreeImages)
{
    MainScreenRig rig;
    for (const char* prefix : {"DRUM_PAD_", "BASS_PAD_", "SAMPLE_PAD_", "LEAD_PAD_"})
        for (int i = 1; i <= 4; ++i)
        {
            const std::string name = prefix + std::to_string(i);
            SCOPED_TRACE(name);
            ScreenObject& pad = *rig.Find(name);
            const auto images = pad.FindAllOf<ImageView>();
            if (std::string(prefix) == "LEAD_PAD_")
            {
                // A lead pad carries a single image, so the checks on indicator and clock do not
                // apply to it.
                EXPECT_EQ(images.size(), 1u);
                continue;
            }
            ASSERT_EQ(images.size(), 3u);
            EXPECT_EQ(images[0]->Name(), "PadFace");
            EXPECT_EQ(images[1]->Name(), "PadActivity");
            EXPECT_EQ(images[2]->Name(), "PadClock");
            // The indicator is present but fully transparent, so it keeps its place among the
            // pad's images even when idle.
            EXPECT_EQ(images[1]->Colour().getAlpha(), 0) << "no activity shown at start";
            EXPECT_EQ(images[2]->FillAmount(), 0.0f) << "clock empty at start";
            EXPECT_TRUE(pad.getLocalBounds().contains(images[1]->getBounds()));
            EXPECT_TRUE(pad.getLocalBounds().contains(images[2]->getBounds()));
            EXPECT_GE(pad.getWidth(), 100);
        }
}

TEST(MainScreenLayout, EighteenVoicesHoldTheirRowsFirstCatalogSoundsAndTheTransportDrivesThem)
{
    MainScreenRig rig;
    const auto& parts = rig.parts;
    ASSERT_TRUE(parts.driver->sequencers.has_value());
    ASSERT_EQ(parts.driver->sequencers->size(), 18u);
    for (int i = 0; i < 18; ++i)
    {
        // Voices run group by group, six rows each: voice 13 is group 2, row 1.
        const int group = i / 6, row = i % 6;
        SCOPED_TRACE(std::to_string(group) + "/" + std::to_string(row));
        Sequencer* voice = parts.voices[static_cast<std::size_t>(i)];
        ASSERT_NE(voice, nullptr);
        // The driver's list and the collected parts must agree on order, because an index stands
        // for a group and row in both.
        EXPECT_EQ((*parts.driver->sequencers)[static_cast<std::size_t>(i)], voice);
        ASSERT_NE(voice->clip, nullptr);
        const std::string name = voice->clip->Name();
        EXPECT_EQ(name, kFirstRowSounds[group][row]);
        // Only group 0 is looked up in the beat catalog; groups 1 and 2 share the other one.
        const auto catalog = group == 0 ? std::span<const std::string_view>(BeatAudioClipList::SOUNDS)
                                        : std::span<const std::string_view>(AudioClipList::SOUNDS);
        EXPECT_TRUE(FindCatalogIndex(catalog, name).has_value());
        EXPECT_GT(voice->clip->Frames(), 1) << "a real sound from the bank";
        EXPECT_EQ(voice->bpm.load(), 120);
        EXPECT_EQ(voice->maxBackBufferSize.load(), kTailLimit[group]);
    }
    EXPECT_GE(kTailLimit[0], 8) << "drum hits ring over each other";
    EXPECT_EQ(parts.driver->bpm.load(), 120);
    EXPECT_TRUE(parts.driver->playWhenReady);

    // The voices become ready over the first frames and the transport starts by itself.
    rig.Frames(10);
    // No key was pressed: playWhenReady is what started the transport.
    EXPECT_TRUE(parts.driver->IsPlaying());
    for (Sequencer* voice : parts.voices)
        EXPECT_TRUE(voice->IsPlaying());
}

TEST(MainScreenLayout, FirstSoundsLoadedBeforehandAreTheVoicesOwnAndAGapStaysSilent)
{
    // This audio only supplies the sample rate and channel count for loading; the rig plays
    // through a mixer of its own.
    test::OfflineAudio audio;
    FirstRowClips loaded = LoadFirstRowSounds(audio.mixer.SampleRate(), audio.mixer.Channels());
    loaded[7] = nullptr; // the bank lacked the bass line's second note
    // The capture starts before the rig because the missing sound is reported while the screen is
    // being built.
    test::CapturedLog log;
    MainScreenRig rig(&loaded);
    EXPECT_EQ(log.Count("\"Bass/Bass 5\" is missing from the sound bank"), 1);
    for (std::size_t i = 0; i < loaded.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Sequencer& voice = *rig.parts.voices[i];
        ASSERT_NE(voice.clip, nullptr);
        // The gap has no loaded clip to compare with, so its name is checked; the others are
        // compared by pointer, which a reloaded copy would fail.
        if (i == 7)
            EXPECT_EQ(voice.clip->Name(), "Bass 5") << "a silent clip carrying the sound's name";
        else
            EXPECT_EQ(voice.clip, loaded[i]) << "the very clip that was loaded, in the voices' order";
    }
    rig.Frames(10);
    EXPECT_TRUE(rig.parts.driver->IsPlaying());
}

TEST(MainScreenLayout, TransportKeysToggleThePlayAndStopTheVoices)
{
    MainScreenRig rig;
    rig.Frames(10);
    auto* play = rig.Find<ButtonView>("PlayButton");
    auto* stop = rig.Find<ButtonView>("StopButton");
    Sequencer& kick = *rig.parts.voices[0];
    rig.Frames(30); // half a second: four steps have fired
    // The voice must have left step 0, or the reset after Stop would prove nothing.
    ASSERT_GT(kick.CurrentStep(), 0);

    play->Click(); // playing: pause
    EXPECT_FALSE(rig.parts.driver->IsPlaying());
    // The step is noted after the pause; the 30 frames that follow would move a playing voice on
    // by about four steps.
    const int paused = kick.CurrentStep();
    rig.Frames(30);
    EXPECT_EQ(kick.CurrentStep(), paused);
    play->Click(); // paused: play on from the same step
    EXPECT_TRUE(rig.parts.driver->IsPlaying());
    // No frame runs between the click and this check, so a restart from the beginning would show
    // here.
    EXPECT_EQ(kick.CurrentStep(), paused);

    stop->Click();
    EXPECT_FALSE(rig.parts.driver->IsPlaying());
    // Unlike pause, Stop sends the voices back to step 0, and does so without waiting for a frame.
    for (Sequencer* voice : rig.parts.voices)
        EXPECT_EQ(voice->CurrentStep(), 0);
}

TEST(MainScreenLayout, OptionsPanelStartsHiddenAndFollowsItsFlag)
{
    MainScreenRig rig;
    rig.Frames(2);
    ScreenObject* panel = rig.Find("OPTiONS_PANEL");
    auto* animator = panel->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(panel->Shown());
    animator->SetBool("opt", true);
    rig.Frames(30);
    EXPECT_TRUE(panel->Shown());
    // Thirty frames, half a second, are enough for the opening to finish completely.
    EXPECT_DOUBLE_EQ(animator->Progress("opt"), 1.0);
    animator->SetBool("opt", false);
    rig.Frames(30);
    EXPECT_FALSE(panel->Shown());
}

TEST(MainScreenLayout, GridScrollsWhenMoreThanSixteenStepsAreShown)
{
    MainScreenRig rig;
    rig.Frames(2);
    auto* scroll = rig.Find<ScrollView>("SEQ_Scroll View");
    ScreenObject& row = *rig.Find(kRowObjectNames[0]);
    const int page = scroll->getWidth();
    // The cases share one screen and end on 16 again, so the content must shrink back after 64
    // steps as well as grow.
    const struct
    {
        int steps;
        bool scrolls;
    } cases[] = {{16, false}, {2, false}, {18, true}, {32, true}, {64, true}, {16, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.steps);
        rig.parts.engine->STEP_CONTROL_BUTTON_FUNCTiON(c.steps);
        rig.Frames(1);
        // The content ends at the right edge of the last shown key: for 18 steps that is key index
        // 17.
        EXPECT_EQ(scroll->ContentWidth(), row.FindNth<ButtonView>(c.steps - 1)->getRight());
        EXPECT_EQ(scroll->ContentWidth() > page, c.scrolls);
        if (!c.scrolls)
        {
            EXPECT_EQ(scroll->HorizontalPosition(), 0.0);
        }
    }
    // Sixteen steps leave nothing to scroll, so the position is tried with 32.
    rig.parts.engine->STEP_CONTROL_BUTTON_FUNCTiON(32);
    rig.Frames(1);
    scroll->SetHorizontalPosition(1.0);
    EXPECT_DOUBLE_EQ(scroll->HorizontalPosition(), 1.0);
}

TEST(MainScreenLayout, AMissingSoundLeavesItsRowSilentAndTheTransportStillStarts)
{
    // A bank with every first sound but the snare.
    test::TempFolder bank;
    for (int group = 0; group < 3; ++group)
        for (int row = 0; row < 6; ++row)
        {
            if (group == 0 && row == 1)
                continue;
            // Groups 1 and 2 both take their files from the Bass folder.
            const std::string folder = group == 0 ? "Drum" : "Bass";
            std::filesystem::create_directories(bank / folder);
            const std::string file = std::string(kFirstRowSounds[group][row]) + ".wav";
            // Linking avoids copying the sounds. It throws if the link already exists, so the
            // names within one folder must differ.
            std::filesystem::create_symlink(ClipLoader::ResourcesFolder() / folder / file, bank / folder / file);
        }
    // The resources folder is shared by the whole process, so it is kept here and put back for the
    // tests that follow.
    const auto previous = ClipLoader::ResourcesFolder();
    ClipLoader::SetResourcesFolder(bank.Path());
    test::CapturedLog log;
    {
        // The inner scope takes the screen down before the folder is restored.
        MainScreenRig rig;
        EXPECT_EQ(log.Count("\"Drum/Snare\" is missing from the sound bank"), 1);
        Sequencer& snare = *rig.parts.voices[1];
        ASSERT_NE(snare.clip, nullptr);
        EXPECT_EQ(snare.clip->Name(), "Snare") << "the row still carries its sound's name";
        rig.Frames(10);
        EXPECT_TRUE(rig.parts.driver->IsPlaying());
        // The silent row becomes ready too, so it does not hold back the others.
        EXPECT_TRUE(snare.IsReady());
    }
    ClipLoader::SetResourcesFolder(previous);
}
} // namespace
} // namespace wf
