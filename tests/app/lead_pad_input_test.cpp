// The lead pads played from the desktop keyboard (A S D F) and from a MIDI controller (notes 60-63)
// on the real main screen: held while the key or note is down, heard, and let go with it.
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
#include <set>

namespace wf
{
namespace
{
class LeadPadInput : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.StopTransport());
        for (int pad = 0; pad < 4; ++pad)
            engine.LeadSource(pad)->SetClip(AudioClip::FromValues(
                "Level", std::vector<float>(96000 * 2, 0.25f), 2, int(MainScreenHarness::kSampleRate)));
        screen.RunFrames(1);
        screen.ClearRendered();
    }
    // The level of the mix at the middle of the last frame.
    float LastLevel()
    {
        return screen.Rendered()[screen.Rendered().size() - MainScreenHarness::kAudioFramesPerFrame];
    }

    MainScreenHarness screen;
    GrooveboxEngine& engine = screen.Engine();
};

TEST_F(LeadPadInput, AKeyHoldsItsPadUntilItGoesUp)
{
    std::set<int> down{'d'};
    const auto isDown = [&down](int code) { return down.count(code) > 0; };
    ASSERT_TRUE(HandleMainScreenKey(screen.Screen(), juce::KeyPress('d')));
    ASSERT_TRUE(HandleMainScreenKey(screen.Screen(), juce::KeyPress('d'))); // the key repeating
    screen.RunFrames(2);
    EXPECT_TRUE(engine.LEAD3_is_Playing);
    EXPECT_NEAR(LastLevel(), 0.25f * 8 / 15, 1e-4);
    // Another key changing leaves the held pad alone.
    EXPECT_FALSE(HandleMainScreenKeyState(screen.Screen(), isDown));
    EXPECT_TRUE(engine.LEAD3_is_Playing);
    down.clear();
    EXPECT_TRUE(HandleMainScreenKeyState(screen.Screen(), isDown));
    EXPECT_FALSE(engine.LEAD3_is_Playing);
    screen.RunFrames(2);
    EXPECT_EQ(LastLevel(), 0.0f);
}

TEST_F(LeadPadInput, MidiNotesSixtyToSixtyThreePlayThePadsFromTheFrameLoop)
{
    auto* midi = screen.Find(screen::kControllerObject).GetComponent<LeadPadMidi>();
    ASSERT_NE(midi, nullptr);
    midi->Input().Handle(juce::MidiMessage::noteOn(1, 61, 0.8f));
    midi->Input().Handle(juce::MidiMessage::noteOn(1, 72, 0.8f)); // not a pad's note
    midi->Input().Handle(juce::MidiMessage::controllerEvent(1, 7, 100));
    EXPECT_FALSE(engine.LEAD2_is_Playing); // nothing happens off the frame loop
    screen.RunFrames(2);
    EXPECT_EQ(engine.LeadPlaying, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_NEAR(LastLevel(), 0.25f * 8 / 15 * (102.0f / 127), 1e-4); // velocity 0.8 sent as 102
    // A note-on with no velocity is a note-off, as many keyboards send it.
    midi->Input().Handle(juce::MidiMessage::noteOn(1, 61, std::uint8_t(0)));
    screen.RunFrames(2);
    EXPECT_FALSE(engine.LEAD2_is_Playing);
    EXPECT_EQ(LastLevel(), 0.0f);
}

TEST(MidiNoteInput, AFullQueueDropsNotesRatherThanWaiting)
{
    MidiNoteInput input;
    for (int i = 0; i < 1000; ++i)
        input.Handle(juce::MidiMessage::noteOn(1, 60 + i % 4, 0.5f));
    int count = 0;
    input.Drain(
        [&count](const MidiNote& note)
        {
            EXPECT_EQ(note.note, 60 + count % 4);
            ++count;
        });
    EXPECT_GT(count, 200);
    EXPECT_LT(count, 1000);
    input.Drain([](const MidiNote&) { ADD_FAILURE() << "drained twice"; });
}
} // namespace
} // namespace wf
