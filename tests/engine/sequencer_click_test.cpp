// No clicks: stop, pause, resume, mute, unmute, a change of sound and a seek, rendered offline and
// measured. Around each event no step from one value to the next is steeper than the sounds' own
// steepest step plus what the fades add, and what should fall silent does so within the fade.
#include "support/case_name.h"
#include "voice_rig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <span>

namespace wf
{
namespace
{
using test::VoiceRig;

constexpr float kAmplitude = 0.5f;
constexpr float kVolume = 0.99f; // SET_VOLUME(15)
const auto kClickFade = static_cast<std::int64_t>(std::lround(48000.0 * Sequencer::kClickFadeSeconds));

// The steepest step from one value to the next in frames [from, to) of the left channel.
float SteepestStep(std::span<const float> out, std::int64_t from, std::int64_t to)
{
    float most = 0.0f;
    for (std::int64_t f = std::max<std::int64_t>(from, 1); f < to; ++f)
        most = std::max(
            most, std::abs(out[static_cast<std::size_t>(2 * f)] - out[static_cast<std::size_t>(2 * f - 2)]));
    return most;
}

enum class Event
{
    Stop,
    Pause,
    Resume,
    PlayAfterPause,
    Mute,
    Unmute,
    ChangeOfSound,
    NoSound,
    Seek
};

struct ClickCase
{
    const char* name;
    Event event;
    int sounds;       // sounds that may overlap around the event (the old and the new one)
    bool soundsAfter; // still sounding once the fade is over
};

class NoClicks : public testing::TestWithParam<ClickCase>
{
};

TEST_P(NoClicks, AroundTheEventNothingJumps)
{
    const auto c = GetParam();
    VoiceRig rig;
    // A tone of a second, started by step 0: it sounds steadily through the whole of step 0.
    const auto tone = test::SineClip(220.0, 48000, 2, 48000, kAmplitude);
    const auto higher = test::SineClip(330.0, 48000, 2, 48000, kAmplitude);
    auto& voice = rig.AddPatternVoice(tone, {0}, 2);
    rig.Frames(2);
    voice.SET_VOLUME(15);
    voice.Play();
    std::vector<float> out = rig.Render(1500);
    const auto keep = [&out](const std::vector<float>& more)
    { out.insert(out.end(), more.begin(), more.end()); };

    // The events that undo something first do it, off the block grid.
    if (c.event == Event::Resume || c.event == Event::PlayAfterPause) voice.Pause(true);
    if (c.event == Event::Unmute) voice.Mute(true);
    keep(rig.Render(1000));

    const std::int64_t at = rig.Clock(); // 2500: mid-block, mid-tone
    switch (c.event)
    {
    case Event::Stop:
        voice.Stop();
        break;
    case Event::Pause:
        voice.Pause(true);
        break;
    case Event::Resume:
        voice.Pause(false);
        break;
    case Event::PlayAfterPause:
        voice.Play();
        break;
    case Event::Mute:
        voice.Mute(true);
        break;
    case Event::Unmute:
        voice.Mute(false);
        break;
    case Event::ChangeOfSound:
        voice.SetAudioClip(higher);
        break;
    case Event::NoSound:
        voice.SetAudioClip(nullptr);
        break;
    case Event::Seek:
        voice.SetPercentage(0.5);
        break;
    }
    keep(rig.Render(2000));
    rig.Frames(1);

    // The tones' own steepest step, and what fades add: the level spread over a fade, twice (the
    // voice's own fade and a channel volume changing over a block may run at once).
    const float own = SteepestStep(*higher->Samples(), 0, 48000); // the steeper of the two tones
    const float bound =
        kVolume * (static_cast<float>(c.sounds) * own + 2.0f * kAmplitude / static_cast<float>(kClickFade));
    const float steepest = SteepestStep(out, at - 256, at + 2000);
    EXPECT_LE(steepest, bound) << "own step " << own;
    RecordProperty("steepest_step", std::to_string(steepest));

    const float after = test::Peak(out, 2, 0, at + kClickFade + 256, at + 2000);
    if (c.soundsAfter)
    {
        EXPECT_GT(after, 0.3f);
    }
    else
    {
        EXPECT_EQ(after, 0.0f);
    }
    EXPECT_EQ(voice.FadingReleases(), 0); // every fade-out has ended and let go of its sound
    if (c.event == Event::Stop || c.event == Event::Pause)
    {
        EXPECT_FALSE(voice.Source()->IsPlaying()); // once faded out, the source is let go
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, NoClicks,
    testing::Values(ClickCase{"Stop", Event::Stop, 1, false}, ClickCase{"Pause", Event::Pause, 1, false},
                    ClickCase{"Resume", Event::Resume, 1, true},
                    ClickCase{"PlayAfterPause", Event::PlayAfterPause, 1, false},
                    ClickCase{"Mute", Event::Mute, 1, false}, ClickCase{"Unmute", Event::Unmute, 1, true},
                    ClickCase{"ChangeOfSound", Event::ChangeOfSound, 1, true},
                    ClickCase{"NoSound", Event::NoSound, 1, false}, ClickCase{"Seek", Event::Seek, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
