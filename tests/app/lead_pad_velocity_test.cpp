// A MIDI note's velocity sets the lead pad's level for that press only, heard in the rendered mix of
// the real main screen; the strip's level comes back for the next press from a key or a finger.
#include "app/desktop_keys.h"
#include "app/lead_pad_midi.h"
#include "core/groovebox_engine.h"
#include "core/screen_contract.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/juce_pch.h"
#include "platform/screen/screen_object.h"
#include "support/main_screen_harness.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
constexpr float kClipLevel = 0.25f;
constexpr float kStripGain = 8.0f / 15; // the lead strip's knob at its start value

class LeadPadVelocity : public ::testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.StopTransport());
        for (int pad = 0; pad < 4; ++pad)
            engine.LeadSource(pad)->SetClip(AudioClip::FromValues(
                "Level", std::vector<float>(96000 * 2, kClipLevel), 2, int(MainScreenHarness::kSampleRate)));
        midi = screen.Find(screen::kControllerObject).GetComponent<LeadPadMidi>();
        ASSERT_NE(midi, nullptr);
        screen.RunFrames(1);
        screen.ClearRendered();
    }
    float LastLevel()
    {
        return screen.Rendered()[screen.Rendered().size() - MainScreenHarness::kAudioFramesPerFrame];
    }
    void Note(int note, int velocity)
    {
        midi->Input().Handle(juce::MidiMessage::noteOn(1, note, static_cast<std::uint8_t>(velocity)));
        screen.RunFrames(2);
    }

    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
    LeadPadMidi* midi = nullptr;
};

TEST_P(LeadPadVelocity, SetsThePressLevelAndTheStripLevelReturnsAfterIt)
{
    const int velocity = GetParam();
    Note(62, velocity);
    ASSERT_TRUE(engine.LEAD3_is_Playing);
    EXPECT_NEAR(LastLevel(), kClipLevel * kStripGain * velocity / 127, 1e-4);
    Note(62, 0);
    EXPECT_FALSE(engine.LEAD3_is_Playing);
    EXPECT_EQ(LastLevel(), 0.0f);
    // The key D holds the same pad: the strip's level, not the last velocity.
    ASSERT_TRUE(HandleMainScreenKey(screen.Screen(), juce::KeyPress('d')));
    screen.RunFrames(2);
    EXPECT_NEAR(LastLevel(), kClipLevel * kStripGain, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Velocities, LeadPadVelocity, ::testing::Values(1, 40, 100, 127));

TEST_F(LeadPadVelocity, TwoPadsKeepTheirOwnLevelsAndAHeldPadKeepsItsLevel)
{
    Note(60, 127);
    Note(61, 32);
    EXPECT_NEAR(LastLevel(), kClipLevel * kStripGain * (1.0f + 32.0f / 127), 1e-4);
    // A second note-on of a held pad changes nothing.
    Note(61, 127);
    EXPECT_NEAR(LastLevel(), kClipLevel * kStripGain * (1.0f + 32.0f / 127), 1e-4);
    Note(60, 0);
    EXPECT_NEAR(LastLevel(), kClipLevel * kStripGain * 32.0f / 127, 1e-4);
}

TEST_F(LeadPadVelocity, TheKnobTurnedDuringAPressIsKeptAfterIt)
{
    Note(63, 64);
    engine.ROTATE_LEAD_VOLUME_BUTTON(15);
    screen.RunFrames(2);
    const float turned = LastLevel();
    EXPECT_NEAR(turned, kClipLevel * 0.99f, 1e-4);
    Note(63, 0);
    Note(63, 127);
    EXPECT_NEAR(LastLevel(), turned, 1e-4);
}
} // namespace
} // namespace wf
