// The mixer's four channel strips on the real main screen: their start, the voices' volume scale,
// mute and solo as heard in the rendered mix, a solo moving between strips, the user's own mute
// surviving a solo, and the lead strip acting on the lead pads.
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "engine/sequencer.h"
#include "fx/slider_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_source_component.h"
#include "platform/juce_pch.h"
#include "platform/screen/image_view.h"
#include "platform/screen/slider_view.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
float VoiceVolume(Sequencer& voice)
{
    return voice.Owner().GetComponent<AudioSourceComponent>()->Source().Volume();
}

SliderScript& Strip(GrooveboxEngine& engine, int n)
{
    return *engine.Strips()[std::size_t(n - 1)];
}

class ChannelStrips : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        screen.RunFrames(1);
        ASSERT_TRUE(screen.Press(screen::kMixerButton));
        for (int n = 1; n <= 4; ++n)
            ASSERT_NE(engine.Strips()[std::size_t(n - 1)], nullptr);
    }
    // Presses a strip's mute or solo key as a finger would.
    void Mute(int n) { ASSERT_TRUE(screen.Press(screen::kStripMutes[std::size_t(n - 1)])); }
    void Solo(int n) { ASSERT_TRUE(screen.Press(screen::kStripSolos[std::size_t(n - 1)])); }
    std::array<bool, 4> Silenced()
    {
        return {Strip(engine, 1).Silenced(), Strip(engine, 2).Silenced(), Strip(engine, 3).Silenced(),
                Strip(engine, 4).Silenced()};
    }

    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
};

TEST_F(ChannelStrips, StartAtEightWithTheKnobUprightAndEightLedsLit)
{
    EXPECT_TRUE(screen.Find(screen::kMixerPanel).Shown());
    for (int n = 1; n <= 4; ++n)
    {
        SliderScript& strip = Strip(engine, n);
        EXPECT_EQ(engine.Slider_integer_Value(n), 8);
        EXPECT_FLOAT_EQ(strip.Volume_image->Rotation(), 0.0f);
        for (int led = 1; led <= SliderScript::kLeds; ++led)
            EXPECT_EQ(strip.LEDS[std::size_t(led)]->Colour(), led <= 8 ? strip.LED_ON : strip.LED_OFF);
    }
    for (int v = 0; v < 18; ++v)
        EXPECT_FLOAT_EQ(VoiceVolume(screen.Voice(v)), 8.0f / 15.0f);
    EXPECT_FLOAT_EQ(engine.LeadSource(0)->Volume(), 8.0f / 15.0f);
}

struct VolumeCase
{
    int value;
    float volume;
};
class StripVolume : public ChannelStrips, public ::testing::WithParamInterface<VolumeCase>
{
};

TEST_P(StripVolume, TheKnobSetsItsGroupsSixVoicesOnly)
{
    // Turned as the finger turns it: through the knob's value control.
    auto& knob = dynamic_cast<SliderView&>(screen.Find(screen::kStripKnobs[1]));
    knob.SetValue(GetParam().value);
    for (int row = 0; row < 6; ++row)
    {
        EXPECT_FLOAT_EQ(VoiceVolume(screen.Voice(6 + row)), GetParam().volume);
        EXPECT_FLOAT_EQ(VoiceVolume(screen.Voice(row)), 8.0f / 15.0f);
    }
    EXPECT_EQ(engine.STRIP_VOLUMES[1], GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, StripVolume,
                         ::testing::Values(VolumeCase{0, 0.0f}, VolumeCase{1, 1.0f / 15},
                                           VolumeCase{14, 14.0f / 15}, VolumeCase{15, 0.99f},
                                           VolumeCase{16, 0.99f}));

TEST_F(ChannelStrips, SoloMovesBetweenStripsAndEndingItKeepsTheUsersOwnMute)
{
    Mute(3);
    Solo(1);
    EXPECT_EQ(Silenced(), (std::array<bool, 4>{false, true, true, true}));
    Solo(2);
    EXPECT_EQ(Silenced(), (std::array<bool, 4>{true, false, true, true}));
    EXPECT_FALSE(Strip(engine, 1).SOLO);
    Solo(2);
    // The solo is over: only the strip the user muted stays muted.
    EXPECT_EQ(Silenced(), (std::array<bool, 4>{false, false, true, false}));
    for (int row = 0; row < 6; ++row)
    {
        EXPECT_TRUE(screen.Voice(12 + row).isMuted.load());
        EXPECT_FALSE(screen.Voice(row).isMuted.load());
    }
    // Soloing a muted strip unmutes it; pressing mute twice leaves it as it was.
    Solo(3);
    EXPECT_FALSE(Strip(engine, 3).Silenced());
    Solo(3);
    Mute(4);
    Mute(4);
    EXPECT_EQ(Silenced(), (std::array<bool, 4>{false, false, false, false}));
}

TEST_F(ChannelStrips, TheLeadStripsMuteAndAnotherStripsSoloSilenceTheLeadPads)
{
    Mute(4);
    EXPECT_FLOAT_EQ(engine.LeadSource(0)->Volume(), 0.0f);
    engine.ROTATE_LEAD_VOLUME_BUTTON(12); // turning a muted strip keeps it silent
    EXPECT_FLOAT_EQ(engine.LeadSource(3)->Volume(), 0.0f);
    Mute(4);
    EXPECT_FLOAT_EQ(engine.LeadSource(3)->Volume(), 12.0f / 15.0f);
    Solo(1);
    EXPECT_FLOAT_EQ(engine.LeadSource(2)->Volume(), 0.0f);
    Solo(1);
    EXPECT_FLOAT_EQ(engine.LeadSource(2)->Volume(), 12.0f / 15.0f);
}

// One second of a beat with some strips muted or soloed first.
std::vector<float> RenderBeat(const std::function<void(MainScreenHarness&)>& mix)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    EXPECT_TRUE(screen.Press(screen::kMixerButton));
    // A beat in every group: the first row of drums, bass and samples on each beat.
    for (int voice : {0, 6, 12})
        for (int step : {0, 4, 8, 12})
            screen.Voice(voice).sequence[std::size_t(step)].store(true);
    mix(screen);
    EXPECT_TRUE(screen.RunUntilPlaying());
    screen.ClearRendered();
    screen.RunFrames(120);
    return screen.Rendered();
}

TEST(ChannelStripsHeard, MutedGroupsAreSilentAndASoloLeavesOnlyItsGroup)
{
    const auto press = [](std::string_view name) { return [name](MainScreenHarness& s) { s.Press(name); }; };
    const std::vector<float> all = RenderBeat([](MainScreenHarness&) {});
    const std::vector<float> drumsSoloed = RenderBeat(press(screen::kStripSolos[0]));
    const std::vector<float> othersMuted = RenderBeat(
        [](MainScreenHarness& s)
        {
            for (int n : {1, 2, 3})
                s.Press(screen::kStripMutes[std::size_t(n)]);
        });
    const std::vector<float> allMuted = RenderBeat(
        [](MainScreenHarness& s)
        {
            for (const auto name : screen::kStripMutes)
                s.Press(name);
        });
    ASSERT_EQ(all.size(), drumsSoloed.size());
    EXPECT_GT(PeakLevel(all, 2, 0, std::int64_t(all.size() / 2)), 0.05f);
    EXPECT_EQ(PeakLevel(allMuted, 2, 0, std::int64_t(allMuted.size() / 2)), 0.0f);
    // The drums alone are heard, and they are what muting the others leaves.
    EXPECT_GT(PeakLevel(drumsSoloed, 2, 0, std::int64_t(drumsSoloed.size() / 2)), 0.05f);
    EXPECT_NE(drumsSoloed, all);
    EXPECT_EQ(drumsSoloed, othersMuted);
}
} // namespace
} // namespace wf

namespace wf
{
namespace
{
// The open mixer drawn as the screen shows it, saved beside the tests for a look; the strips' own
// pixels show their state (lit LEDs in the bar, the soloed strip's key lit).
TEST(ChannelStripsLook, OpenMixerDrawsFourStripsWithTheirLedBars)
{
    MainScreenHarness screen;
    screen.RunFrames(1);
    ASSERT_TRUE(screen.Press(screen::kMixerButton));
    ASSERT_TRUE(screen.Press(screen::kStripSolos[0]));
    dynamic_cast<SliderView&>(screen.Find(screen::kStripKnobs[1])).SetValue(13);
    screen.RunFrames(2);
    ScreenObject& root = screen.Screen();
    root.setSize(1920, 1080);
    const juce::Image image = root.createComponentSnapshot(root.getLocalBounds(), true, 1.0f);
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile("mixer_screenshot.png");
    juce::FileOutputStream out(file);
    out.setPosition(0);
    out.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    // The bass strip's 13th LED is lit, its 14th is not.
    SliderScript& bass = *screen.Engine().Volume_Slider2;
    const auto centre = [&](int led)
    {
        return image.getPixelAt(
            int(bass.LEDS[std::size_t(led)]->getScreenBounds().getCentreX() - root.getScreenBounds().getX()),
            int(bass.LEDS[std::size_t(led)]->getScreenBounds().getCentreY() - root.getScreenBounds().getY()));
    };
    EXPECT_NE(centre(13), centre(14));
}
} // namespace
} // namespace wf
