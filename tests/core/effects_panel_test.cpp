// The effects panel through the real main screen: what it shows at start, the FX key, the ON keys,
// and the change a musician hears on the chosen row only.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>
#include <random>

namespace wf
{
namespace
{
// A wrong type or name is reported before the dereference, so the failure message carries the name
// that was asked for.
TextView& TextOf(MainScreenHarness& screen, std::string_view name)
{
    auto* text = dynamic_cast<TextView*>(&screen.Find(name));
    EXPECT_NE(text, nullptr) << name;
    return *text;
}

TEST(EffectsPanel, FreshStartShowsTheFirstDrumRowsDefaults)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    EXPECT_EQ(TextOf(screen, screen::kEffectsTitle).Text(), "Beat Set 1");
    // The row buttons are stored from index 1 and the row names from 0, hence k - 1 below. Button
    // 1 takes its label from name 0.
    for (std::size_t k = 1; k <= 6; ++k)
    {
        ASSERT_NE(engine.FX_ADDON_BUTTONS[k], nullptr);
        // The button's third image is its LED. Just the first row's is lit, as that row is
        // selected at the start.
        EXPECT_EQ(ShownImage(*engine.FX_ADDON_BUTTONS[k]->FindNth<ImageView>(2)),
                  k == 1 ? engine.Led_On.name : engine.Led_Off.name);
        EXPECT_EQ(engine.FX_ADDON_BUTTONS[k]->FindNth<TextView>(0)->Text(),
                  engine.Seq_Name_TV[k - 1]->Text());
    }
    for (const auto& names : screen::kEffectSwitches)
        EXPECT_EQ(TextOf(screen, names.text).Text(), "OFF") << names.text;
    // These are the texts as formatted for the screen, so the number of decimals is part of the
    // check: pitch has one and the decay ratio two.
    const std::pair<const char*, const char*> readouts[] = {
        {"PitchTv", "1.0"},        {"LPCutOffTv", "500"},     {"HPCutOffTv", "500"},
        {"ReverbTv", "4"},         {"EchoDelayTv", "500"},    {"EchoDecayRatioTv", "0.50"},
        {"ChorusDelayTv", "40.0"}, {"ChorusDepthTv", "0.03"}, {"StereoPanTv", "N/A"}};
    for (const auto& [name, text] : readouts)
        EXPECT_EQ(TextOf(screen, name).Text(), text) << name;
}

TEST(EffectsPanel, TitlesFollowTheSets)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    engine.SET_SAMPLE_SEQUENCE_VARiABLES(2);
    // Sample sets carry on the numbering of the bass sets: index 2 is shown as 4 + 2 + 1 = 7. Lead
    // sets start again at 1, so index 1 is shown as 2.
    EXPECT_EQ(engine.FX_Tv->Text(), "Bass Set 7");
    engine.SET_LEAD_SEQUENCE_VARiABLES(1);
    EXPECT_EQ(engine.FX_Tv->Text(), "Lead Set 2");
    // 20 is outside the known sets. The title function then leaves the text alone, so the last
    // valid title remains.
    engine.CURRENT_SET = 20;
    engine.FX_NAME_FUNCTiON();
    EXPECT_EQ(engine.FX_Tv->Text(), "Lead Set 2");
}

TEST(EffectsPanel, FxKeyOpensWhatIsHiddenAndClosesWhatIsShown)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    ScreenObject& panel = screen.Find(screen::kEffectsPanel);
    ASSERT_TRUE(screen.Press(screen::kEffectsButton));
    EXPECT_TRUE(panel.Shown());
    // A lead pad, then a drum set: the set choice hides the panel a lead pad opened.
    engine.LEAD_FX_OPEN();
    engine.SET_DRUM_SEQUENCE_VARiABLES(1);
    EXPECT_FALSE(panel.Shown());
    // The panel was hidden by the set choice and not by this key. A key that flipped a flag of its
    // own could be out of step here and need two presses.
    ASSERT_TRUE(screen.Press(screen::kEffectsButton));
    EXPECT_TRUE(panel.Shown()) << "one press opens a hidden panel";
    ASSERT_TRUE(screen.Press(screen::kEffectsButton));
    EXPECT_FALSE(panel.Shown());
    engine.LEAD_FX_OPEN();
    EXPECT_TRUE(panel.Shown()) << "a lead pad opens it again after the FX key closed it";
}

TEST(EffectsPanel, OnKeyTwiceRestoresItsLookAndFlag)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    ASSERT_TRUE(screen.Press(screen::kEffectsButton));
    ASSERT_TRUE(screen.Press("FxRow4"));
    ASSERT_TRUE(screen.Press("ReverbButtonON"));
    // Row button 4 writes slot 3. The flag, the text and the key's picture are checked together,
    // since each could be left behind when the switch turns.
    EXPECT_TRUE(engine.REVERB_ON_VALUES[3]);
    EXPECT_EQ(TextOf(screen, "ReverbButtonOnTv").Text(), "ON");
    EXPECT_EQ(ShownImage(screen.Find("ReverbButtonON")), engine.Btn_ON.name);
    ASSERT_TRUE(screen.Press("ReverbButtonON"));
    EXPECT_FALSE(engine.REVERB_ON_VALUES[3]);
    EXPECT_EQ(TextOf(screen, "ReverbButtonOnTv").Text(), "OFF");
    EXPECT_EQ(ShownImage(screen.Find("ReverbButtonON")), engine.Btn_OFF.name);
}

TEST(EffectsPanel, SlidersOfferTheTablesRangesAndShowTheirFormats)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    GrooveboxEngine& engine = screen.Engine();
    // The limits are compared with the parameter table and not with numbers written here, so a
    // range changed in the table has to reach its slider too.
    for (const auto& names : screen::kEffectSliders)
    {
        auto* slider = dynamic_cast<SliderView*>(&screen.Find(names.slider));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->Minimum(), ParameterOf(names.control).minimum) << names.slider;
        EXPECT_EQ(slider->Maximum(), ParameterOf(names.control).maximum) << names.slider;
        EXPECT_GE(slider->getHeight(), 200) << names.slider << " is long enough for a finger";
    }
    // The slider holds ten times the cutoff and the readout drops the remainder: 123456 / 10 is
    // shown as 12345, although 12345.6 would round up.
    engine.LPCutOffSlider->SetValue(123456.0);
    EXPECT_EQ(engine.LPCutOffTv->Text(), "12345");
    // Unlike the cutoff, the mix is rounded to its two decimals, so 0.257 reads 0.26.
    engine.EchoWetMixSlider->SetValue(0.257);
    EXPECT_EQ(engine.EchoWetMixTv->Text(), "0.26");
    engine.ReverbSlider->SetValue(6.0);
    EXPECT_EQ(engine.ReverbTv->Text(), "6");
    EXPECT_EQ(engine.REVERB_LEVEL_VALUES[0], 6);
    // Beyond its range the slider clamps, and the slot keeps what it shows.
    engine.SET_FX_PiTCH(3.0f);
    EXPECT_EQ(engine.PiTCH_VALUES[0], 2.0f);
    EXPECT_EQ(engine.PitchTv->Text(), "2.0");
}

// A bright noise burst, the same on every row that takes it.
std::shared_ptr<const AudioClip> NoiseBurst()
{
    // The fixed seed gives the same noise on each call, so the plain and the filtered recording
    // start from identical clips.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    // 4800 frames are shorter than a step of 6000, so each burst ends inside the window in which
    // it is measured.
    std::vector<float> values(4800 * MainScreenHarness::kChannels);
    for (float& v : values)
        v = noise(random);
    return AudioClip::FromValues("Noise", std::move(values), MainScreenHarness::kChannels,
                                 static_cast<int>(MainScreenHarness::kSampleRate));
}

// Energy of the sample-to-sample differences: most of it is above a few kilohertz.
double HighEnergy(const std::vector<float>& s, std::int64_t from, std::int64_t to)
{
    // Sums the squared change from one frame to the next over the frames from "from" up to but not
    // including "to". A steady level adds nothing, and the faster a signal swings the more it
    // adds.
    double e = 0;
    // Starts at frame 1 at the earliest, because frame 0 has no frame before it to compare with.
    for (std::int64_t f = std::max<std::int64_t>(from, 1); f < to; ++f)
    {
        // Points at the first channel of frame f. Stepping back by the channel count stays on that
        // channel, so left is not compared with right.
        const auto i = static_cast<std::size_t>(f * MainScreenHarness::kChannels);
        const double d = s[i] - s[i - MainScreenHarness::kChannels];
        e += d * d;
    }
    return e;
}

// Row 3 (hi-hat) on step 0 and row 1 (kick) on step 8 play the same noise; optionally the panel puts
// a 500 Hz low-pass on row 3. Returns the rendered loop.
std::vector<float> RenderTwoRows(bool lowPassOnRowThree)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    // Voices count from 0: voice 0 is row 1 and voice 2 is row 3. Giving both the same clip makes
    // the filter the one difference to listen for.
    screen.Voice(0).SetAudioClip(NoiseBurst());
    screen.Voice(2).SetAudioClip(NoiseBurst());
    // Stopped before the steps are set, so that the press of Play below starts the pattern at step
    // 0, where the measured windows expect it.
    EXPECT_TRUE(screen.StopTransport());
    EXPECT_TRUE(screen.PressStep(Group::Drums, 2, 0));
    EXPECT_TRUE(screen.PressStep(Group::Drums, 0, 8));
    if (lowPassOnRowThree)
    {
        EXPECT_TRUE(screen.Press(screen::kEffectsButton));
        EXPECT_TRUE(screen.Press("FxRow3"));
        // 5000 on the slider is a cutoff of 500 Hz, as the control works in tenths of a hertz.
        screen.Engine().LPCutOffSlider->SetValue(5000.0);
        EXPECT_TRUE(screen.Press("LPButtonON"));
        // The same key closes the panel again, so both recordings are played with it closed.
        EXPECT_TRUE(screen.Press(screen::kEffectsButton));
    }
    // Cleared right before Play, so that frame 0 of the recording lines up with the start of the
    // pattern.
    screen.ClearRendered();
    EXPECT_TRUE(screen.Press(screen::kPlayButton));
    screen.RunFrames(100);
    return screen.Rendered();
}

TEST(EffectsPanel, LowPassFromThePanelDarkensThatRowOnly)
{
    const std::vector<float> plain = RenderTwoRows(false);
    const std::vector<float> filtered = RenderTwoRows(true);
    ASSERT_EQ(plain.size(), filtered.size());
    ASSERT_GT(plain.size(), std::size_t(16 * 6000 * MainScreenHarness::kChannels / 2));
    // Row 3 sounds from step 0, row 1 from step 8 (6000 frames a step at 120 bpm).
    const double rowThreePlain = HighEnergy(plain, 0, 6000);
    const double rowThreeFiltered = HighEnergy(filtered, 0, 6000);
    // Step 8 starts at frame 8 * 6000 = 48000 and ends at 54000, far from row 3's burst, so the
    // two rows can be measured apart in one recording.
    const double rowOnePlain = HighEnergy(plain, 8 * 6000, 9 * 6000);
    const double rowOneFiltered = HighEnergy(filtered, 8 * 6000, 9 * 6000);
    // Makes sure that the burst was heard at all, since a share of nothing would say nothing about
    // the filter.
    ASSERT_GT(rowThreePlain, 1.0);
    // At most a twentieth of the energy may remain on the filtered row, while the other row may
    // differ by no more than a thousandth.
    EXPECT_LT(rowThreeFiltered, rowThreePlain * 0.05) << "a 500 Hz low-pass takes the hiss away";
    EXPECT_NEAR(rowOneFiltered, rowOnePlain, rowOnePlain * 1e-3) << "the other row is untouched";
}

// Not a check of pixels: the picture of the open panel for the record, written beside the tests.
TEST(EffectsPanel, ScreenshotOfTheOpenPanel)
{
    MainScreenHarness screen;
    screen.RunFrames(2);
    screen.Engine().SET_BASS_SEQUENCE_VARiABLES(0);
    ASSERT_TRUE(screen.Press(screen::kEffectsButton));
    ASSERT_TRUE(screen.Press("FxRow2"));
    ASSERT_TRUE(screen.Press("EchoButtonON"));
    screen.RunFrames(2);
    // The shared theme becomes the default look just for the snapshot. It is taken back right
    // after, before any ASSERT can return, so that later tests do not draw with it.
    juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    ScreenObject& root = screen.Screen();
    // With no window to size it, the root gets the design size here, and the snapshot takes its
    // width from that.
    root.setBounds(0, 0, Theme::kDesignWidth, Theme::kDesignHeight);
    const juce::Image image = root.createComponentSnapshot(root.getLocalBounds());
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    const juce::File png = juce::File::getCurrentWorkingDirectory().getChildFile("effects_panel.png");
    // A FileOutputStream on an existing file writes at its end, so an older picture has to be
    // deleted first.
    png.deleteFile();
    juce::FileOutputStream out(png);
    ASSERT_TRUE(out.openedOk());
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    EXPECT_EQ(image.getWidth(), Theme::kDesignWidth);
}
} // namespace
} // namespace wf
