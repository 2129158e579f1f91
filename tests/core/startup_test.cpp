// The main screen's first state and the options panel's actions, through the real screen.
#include "core/groovebox_engine.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "platform/juce_pch.h"
#include "platform/screen/animator.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/text_view.h"
#include "support/main_screen_harness.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Pins the defaults the screen shows when nothing has been saved. A changed default in the engine
// must be changed here as well.
TEST(MainScreenStartup, FirstStartWithAnEmptyStore)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();

    EXPECT_EQ(engine.RECORD_COUNT, 1);
    EXPECT_EQ(engine.CURRENT_SET, 0);
    EXPECT_EQ(engine.CURRENT_DRUM_SET, 0);
    // This number stands for the kind of set, not the pad: it is 1 here with a drum set and
    // becomes 2 when a bass pad is chosen.
    EXPECT_EQ(engine.ACTiVE_SET, 1);
    EXPECT_EQ(engine.CURRENT_STEP_QUANTiTY, 16);
    EXPECT_EQ(engine.CURRENT_TEMPO, 120);
    EXPECT_EQ(screen.Driver().bpm.load(), 120);
    ASSERT_NE(engine.TempoTv, nullptr);
    EXPECT_EQ(engine.TempoTv->Text(), "120");
    ASSERT_NE(engine.SeqTv, nullptr);
    EXPECT_EQ(engine.SeqTv->Text(), "16");
    // Only a lower bound is checked, so the screen may ask for this more than once.
    EXPECT_GE(screen.Device().keepAwakeCalls, 1);

    // Panels that open on demand start hidden.
    for (const char* hidden : {"FX", "BEAT_ViNYL_RECORDS", "BASS_ViNYL_RECORDS"})
        EXPECT_FALSE(screen.Find(hidden).Shown()) << hidden;

    // Every voice of the three playing groups is in place, the drum grid shows 16 columns, the others none.
    for (Group group : kPlayingGroups)
        for (int row = 0; row < GrooveboxEngine::kRows; ++row)
        {
            ASSERT_NE(engine.VoicesOf(group)[static_cast<std::size_t>(row)], nullptr);
            const auto& buttons = engine.StepButtons(group, row);
            for (int step = 0; step < GrooveboxEngine::kSteps; ++step)
            {
                ASSERT_NE(buttons[static_cast<std::size_t>(step)], nullptr);
                // Both conditions must hold. Drum step 15 is shown and drum step 16 is hidden,
                // while bass step 0 is hidden although its column is within the first sixteen.
                EXPECT_EQ(buttons[static_cast<std::size_t>(step)]->Shown(), group == Group::Drums && step < 16)
                    << "group " << NameOf(group) << " row " << row << " step " << step;
            }
        }
    EXPECT_EQ(ShownImage(*engine.PADS[0]), engine.Pad_Active.name);
    // Pads 0 to 3 are drums, 4 to 7 bass and 12 to 15 samples. The lead pads, 8 to 11, are left
    // out of this check.
    for (int pad : {1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15})
        EXPECT_EQ(ShownImage(*engine.PADS[static_cast<std::size_t>(pad)]), engine.Pad_Default.name) << pad;

    // The row names are the drum voices' sounds.
    for (std::size_t row = 0; row < GrooveboxEngine::kRows; ++row)
    {
        ASSERT_NE(engine.Seq_Name_TV[row], nullptr);
        // The clip is checked first because the next line reads its name through the pointer.
        ASSERT_NE(engine.BEAT_sequencer[row]->clip, nullptr);
        EXPECT_EQ(engine.Seq_Name_TV[row]->Text(), engine.BEAT_sequencer[row]->clip->Name());
    }

    // Effect defaults in every row slot, zeros in the spare one.
    for (std::size_t slot = 0; slot < 24; ++slot)
    {
        // Slots 0 to 23 must all hold usable defaults, because an effect that is switched on reads
        // its settings from its row's slot.
        EXPECT_FLOAT_EQ(engine.PiTCH_VALUES[slot], 1.0f);
        EXPECT_EQ(engine.LOWPASS_CUTOFF_VALUES[slot], 5000);
        EXPECT_EQ(engine.REVERB_LEVEL_VALUES[slot], 4);
        EXPECT_EQ(engine.ECHO_DELAY_VALUES[slot], 500);
        EXPECT_FLOAT_EQ(engine.CHORUS_DEPTH_VALUES[slot], 0.03f);
        EXPECT_FALSE(engine.ECHO_ON_VALUES[slot]);
    }
    // Index 24 is the spare slot after the rows. It stays at zero, so a loop that fills the
    // defaults must stop before it.
    EXPECT_EQ(engine.PiTCH_VALUES[24], 0.0f);
    EXPECT_EQ(engine.HiGHPASS_CUTOFF_VALUES[24], 0);
}

TEST(MainScreenStartup, RecordingCounterComesFromTheStore)
{
    // The store is filled before the screen is built, and the counter is read without running a
    // frame here. The value must therefore be loaded by the time the harness is ready.
    MainScreenHarness screen({{"RECORD_COUNT", 7}});
    EXPECT_EQ(screen.Engine().RECORD_COUNT, 7);
}

TEST(MainScreenStartup, TransportStartsOnceTheVoicesAreReadyAndTheLightsFollowTheKick)
{
    MainScreenHarness screen;
    ASSERT_TRUE(screen.RunUntilPlaying());
    GrooveboxEngine& engine = screen.Engine();
    // Twenty frames are 16000 audio frames, and a step lasts 6000 at 120 bpm, so about 2.7 steps
    // have passed.
    screen.RunFrames(20); // a third of a second: two or three steps at 120 bpm
    const int step = screen.Voice(0).CurrentStep();
    // The step must be above 1 because the last check reads the light at step - 2, which would
    // otherwise be a negative index.
    ASSERT_GT(step, 1);
    EXPECT_EQ(engine.PREViOUS_STEP, step);
    // The counter is one ahead of the lights: at step 3, light 2 is on and light 1 has just gone
    // out.
    EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[static_cast<std::size_t>(step - 1)]), engine.Led_On.name);
    EXPECT_EQ(ShownImage(*engine.STEP_CONTROL_iMAGES[static_cast<std::size_t>(step - 2)]), engine.Led_Off.name);
}

TEST(MainScreenStartup, TutorialIsOfferedAfterOneAndAHalfSeconds)
{
    // The log is created before the screen, so it is listening from the screen's first line and is
    // destroyed after it.
    test::CapturedLog log;
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // The offer is a delayed call, so it shows as pending until its time comes.
    EXPECT_TRUE(engine.IsInvoking("ASK_FOR_TUTORiAL"));
    screen.RunFrames(80); // 1.35 s after the start
    EXPECT_TRUE(engine.IsInvoking("ASK_FOR_TUTORiAL"));
    // At 81 frames the delay of 1.5 seconds, which is 90 frames, has not run out.
    EXPECT_EQ(log.Count("Tutorial offered"), 0);
    screen.RunFrames(12); // 1.55 s
    // A call that is no longer pending may have run or been cancelled. The log count below tells
    // the two apart.
    EXPECT_FALSE(engine.IsInvoking("ASK_FOR_TUTORiAL"));
    EXPECT_EQ(log.Count("Tutorial offered"), 1) << "the offer is made, not cancelled";
}

TEST(MainScreenOptions, PanelOpensOnOddPressesAndClosesOnEvenOnes)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    ScreenObject& panel = screen.Find("OPTiONS_PANEL");
    Animator* animator = nullptr;
    // The animator may sit on the panel itself or on an object above it, so the search climbs the
    // parents and stops at the first one found.
    for (ScreenObject* o = &panel; o != nullptr && animator == nullptr; o = o->Parent())
        animator = o->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr) << "the options panel moves through an animator flag";
    EXPECT_FALSE(animator->GetBool("opt"));

    // The third press shows that the panel can be opened again after it was closed, not just
    // toggled once.
    for (bool expectOpen : {true, false, true})
    {
        engine.OPTiON_PANEL_ONOFF();
        // The flag drives an animation, so the panel gets forty frames to finish moving before its
        // visibility is read.
        screen.RunFrames(40);
        EXPECT_EQ(animator->GetBool("opt"), expectOpen);
        EXPECT_EQ(panel.Shown(), expectOpen);
    }
    // The counter ends one above the three presses made. Its parity is what decides between
    // opening and closing.
    EXPECT_EQ(engine.option_panel_helper, 4);
}

// A button on the options panel and how many calls of each device service one press of it must
// cause.
struct ShellAction
{
    const char* button;
    int urls;
    int reviews;
    int quits;
};

class MainScreenShellActions : public ::testing::TestWithParam<ShellAction>
{
};

TEST_P(MainScreenShellActions, EachOptionsButtonReachesItsDeviceService)
{
    const ShellAction action = GetParam();
    MainScreenHarness screen;
    screen.RunFrames(1);
    // The buttons sit on the options panel, so it is opened and given time to appear before one is
    // pressed.
    screen.Engine().OPTiON_PANEL_ONOFF();
    screen.RunFrames(40);
    ASSERT_TRUE(screen.Press(action.button));
    const RecordingDeviceServices& device = screen.Device();
    // All three counts are checked for every button, so a button that also reaches a second
    // service fails.
    EXPECT_EQ(static_cast<int>(device.openedUrls.size()), action.urls);
    EXPECT_EQ(static_cast<int>(device.reviewRequests.size()), action.reviews);
    EXPECT_EQ(device.quitCalls, action.quits);
    // This checks only that an opened address has an acceptable form. Which link belongs to which
    // button is compared in the last test of this file.
    for (const std::string& url : device.openedUrls)
        EXPECT_TRUE(DeviceServices::IsOpenableAddress(url)) << url;
    if (action.reviews > 0)
    {
        EXPECT_EQ(device.reviewRequests[0], screen.Engine().ReviewUrl);
    }
}

// Each row expects exactly one call in total. The button names serve directly as test names, so
// they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, MainScreenShellActions,
                         ::testing::Values(ShellAction{"ExitButton", 0, 0, 1}, ShellAction{"RateButton", 0, 1, 0},
                                           ShellAction{"PromoAButton", 1, 0, 0},
                                           ShellAction{"PromoBButton", 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(MainScreenOptions, TheTwoStoreLinksOpenTheirOwnBuildAddresses)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    GrooveboxEngine& engine = screen.Engine();
    // The engine's methods are called directly, so the panel need not be open.
    engine.OpenPromoAppA();
    engine.OpenPromoAppB();
    ASSERT_EQ(screen.Device().openedUrls.size(), 2u);
    EXPECT_EQ(screen.Device().openedUrls[0], engine.PromoAppAUrl);
    EXPECT_EQ(screen.Device().openedUrls[1], engine.PromoAppBUrl);
    // Without this, two equal addresses would pass the checks above even if the buttons were
    // swapped.
    EXPECT_NE(engine.PromoAppAUrl, engine.PromoAppBUrl);
}
} // namespace
} // namespace wf
