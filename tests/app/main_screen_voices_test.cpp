// The effect units and lead players the main screen's layout gives its voices: exactly one unit of
// each kind on every row voice's source and every lead pad's source, all off at start, and a lead
// player on each lead pad that reaches its pad's source.
#include "app/main_screen_voices.h"
#include "core/screen_contract.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "library/sound_catalog.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/clip_loader.h"
#include "platform/audio/effects/chorus.h"
#include "platform/audio/effects/distortion.h"
#include "platform/audio/effects/echo.h"
#include "platform/audio/effects/high_pass_filter.h"
#include "platform/audio/effects/low_pass_filter.h"
#include "platform/audio/effects/reverb.h"
#include "platform/frame/frame_clock.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"
#include "support/main_screen_harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace wf
{
namespace
{
// How many units of each kind the chain holds, in the order high-pass, low-pass, distortion, reverb,
// echo, chorus, and how many are on.
struct Census
{
    int kinds[6] = {};
    int on = 0;
};

Census Count(const EffectChain& chain)
{
    Census census;
    for (int i = 0; i < chain.Size(); ++i)
    {
        EffectUnit* unit = chain.At(i);
        census.kinds[0] += dynamic_cast<HighPassFilter*>(unit) != nullptr;
        census.kinds[1] += dynamic_cast<LowPassFilter*>(unit) != nullptr;
        census.kinds[2] += dynamic_cast<Distortion*>(unit) != nullptr;
        census.kinds[3] += dynamic_cast<Reverb*>(unit) != nullptr;
        census.kinds[4] += dynamic_cast<Echo*>(unit) != nullptr;
        census.kinds[5] += dynamic_cast<Chorus*>(unit) != nullptr;
        census.on += unit->IsEnabled();
    }
    return census;
}

void ExpectOneOfEachAllOff(const AudioSource& source, const std::string& who)
{
    const Census census = Count(source.Effects());
    EXPECT_EQ(source.Effects().Size(), 6) << who;
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(census.kinds[kind], 1) << who << " kind " << kind;
    EXPECT_EQ(census.on, 0) << who;
}

TEST(MainScreenVoices, EveryRowVoiceCarriesOneUnitOfEachKindAllOff)
{
    MainScreenHarness harness;
    harness.RunFrames(2);
    for (int row = 0; row < 18; ++row)
    {
        Sequencer& voice = harness.Voice(row);
        ASSERT_NE(voice.Source(), nullptr) << row;
        ExpectOneOfEachAllOff(*voice.Source(), "row " + std::to_string(row));
        EXPECT_FALSE(voice.REVERB_ON) << row;
    }
}

TEST(MainScreenVoices, EachLeadPadHasAPlayerOnItsOwnSource)
{
    MainScreenHarness harness;
    harness.RunFrames(2);
    for (int pad = 1; pad <= 4; ++pad)
    {
        ScreenObject& object = harness.Find("LeadButton" + std::to_string(pad));
        auto* player = object.GetComponent<Lead_Play>();
        ASSERT_NE(player, nullptr) << pad;
        EXPECT_EQ(player->Source(), &object.GetComponent<AudioSourceComponent>()->Source()) << pad;
        ExpectOneOfEachAllOff(*player->Source(), "lead " + std::to_string(pad));
        // The player's switches are its pad's units.
        player->ECHO_ON_OFF();
        EXPECT_TRUE(player->Source()->Effects().Find<Echo>()->IsEnabled()) << pad;
    }
}
// An offline render plays no lead pad: its lead players read no file and carry a silent clip named
// after each pad's sound, so a beat's lead settings still reach them; the app's carry the sounds.
TEST(MainScreenVoices, LeadPlayersOfARenderReadNoSoundFile)
{
    FrameLoop loop(std::make_unique<ManualClock>(1.0 / 60.0));
    AudioMixer mixer;
    for (const bool withSounds : {false, true})
    {
        ScreenObject parent("Holder");
        const double loadingBefore = ClipLoader::LoadingSeconds();
        const auto players = BuildLeadPlayers(parent, mixer, withSounds);
        EXPECT_EQ(ClipLoader::LoadingSeconds() > loadingBefore, withSounds);
        for (std::size_t pad = 0; pad < players.size(); ++pad)
        {
            ASSERT_NE(players[pad], nullptr);
            const auto* source = parent.FindByName(std::string(screen::kLeadPlayers[pad]))
                                     ->GetComponent<AudioSourceComponent>();
            ASSERT_NE(source, nullptr);
            const auto& clip = source->Source().Clip();
            ASSERT_NE(clip, nullptr) << pad;
            EXPECT_EQ(clip->Name(), kLeadSounds[pad]);
            const auto& values = *clip->Samples();
            if (withSounds)
                EXPECT_GT(clip->LengthSeconds(), 1.0) << pad;
            else
                EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; }))
                    << pad;
            ExpectOneOfEachAllOff(source->Source(), "lead " + std::to_string(pad));
        }
    }
}
} // namespace
} // namespace wf
