// Groups and the master transport: readiness, forwarding, the play/pause toggle, stop and tempo.
#include "engine/sample_panel.h"
#include "engine/sequencer_driver.h"
#include "engine/sequencer_group.h"
#include "support/offline_audio_log.h"
#include "voice_rig.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
using test::VoiceRig;
// Plays short impulse patterns through voices alone, in groups and under one driver, and checks
// how a command given at the top reaches the voices below. The rig stands in for the program's two
// clocks: Frames runs the frame loop, where readiness is announced, and Render moves the audio
// clock on and returns interleaved stereo values. Positions are counted in frames at 48 kHz, where
// a sixteenth at 120 bpm lasts 60 / 120 / 4 * 48000 = 6000 frames, the constant below. An impulse
// fired at frame n is found at n + 1.
constexpr std::int64_t kBankStep = 6000;

// Two groups of two voices under the driver's object, as the main screen holds them.
struct BankRig : VoiceRig
{
    // Voices 0 and 1 lie under "drums", 2 and 3 under "bass", and the tests index them by that
    // order. The driver's list stays absent, so a test must call UseVoicesDirectly or UseGroups
    // before the driver can do anything. The stop handler keeps a pointer to this rig, so the rig
    // must not be copied or moved.
    BankRig()
    {
        for (int g = 0; g < 2; ++g)
        {
            auto& object = root.AddChild<ScreenObject>(g == 0 ? "drums" : "bass");
            for (int v = 0; v < 2; ++v)
                voices.push_back(&AddPatternVoice(test::ImpulseClip(16), {0, 1, 2, 3, 4, 5, 6, 7}, 0, &object));
            groups.push_back(&object.AddComponent<SequencerGroup>());
        }
        driver = &root.AddComponent<SequencerDriver>();
        driver->stopHandler = [this] { ++stops; };
    }
    void UseVoicesDirectly() { driver->sequencers = std::vector<SequencerBase*>(voices.begin(), voices.end()); }
    // With groups in the list the driver reaches a voice only through its group, which matters for
    // commands that are not passed on at once, such as SetBpm.
    void UseGroups() { driver->sequencers = std::vector<SequencerBase*>(groups.begin(), groups.end()); }

    std::vector<Sequencer*> voices;
    std::vector<SequencerGroup*> groups;
    SequencerDriver* driver = nullptr;
    int stops = 0;
};

TEST(Banks, GroupFindsItsActiveVoicesInHierarchyOrder)
{
    VoiceRig rig;
    auto& group = rig.root.AddChild<ScreenObject>("group");
    auto& first = rig.AddPatternVoice(test::ImpulseClip(16), {}, 0, &group);
    auto& nested = group.AddChild<ScreenObject>("nested");
    auto& second = rig.AddPatternVoice(test::ImpulseClip(16), {}, 0, &nested);
    auto& hidden = group.AddChild<ScreenObject>("hidden");
    rig.AddPatternVoice(test::ImpulseClip(16), {}, 0, &hidden);
    // Hiding the parent is enough to leave its voice out of the bank; the voice itself is not
    // touched.
    hidden.SetShown(false);
    auto& outside = rig.AddPatternVoice(test::ImpulseClip(16), {});
    auto& bank = group.AddComponent<SequencerGroup>();
    EXPECT_EQ(bank.Voices(), (std::vector<Sequencer*>{&first, &second}));
    (void)outside;
}

TEST(Banks, ReadinessIsAnnouncedOnceFromTheNextFrameOn)
{
    BankRig rig;
    int voiceReady = 0;
    int groupReady = 0;
    int driverReady = 0;
    rig.voices[0]->OnReadyEvent = [&] { ++voiceReady; };
    rig.groups[0]->OnReadyEvent = [&] { ++groupReady; };
    rig.driver->OnReadyEvent = [&] { ++driverReady; };
    EXPECT_FALSE(rig.driver->IsReady()); // its list is absent until the layout sets it
    rig.UseGroups();
    EXPECT_TRUE(rig.driver->IsReady()); // the voices copied their clips on creation
    rig.Frames(1);
    EXPECT_EQ(voiceReady, 1);
    EXPECT_EQ(groupReady, 1);
    EXPECT_EQ(driverReady, 1);
    rig.Frames(3);
    // One announcement each from voice, group and driver makes 3; a repeat in any of the three
    // later frames would raise the sum.
    EXPECT_EQ(groupReady + driverReady + voiceReady, 3);
}

TEST(Banks, WaitForAVoiceThatHasNoClipYet)
{
    VoiceRig rig;
    auto& object = rig.root.AddChild<ScreenObject>("group");
    object.AddComponent<AudioSourceComponent>(rig.audio.mixer);
    auto& waiting = object.AddComponent<Sequencer>();
    auto& group = object.AddComponent<SequencerGroup>();
    int ready = 0;
    group.OnReadyEvent = [&] { ++ready; };
    group.playWhenReady = true;
    rig.Frames(3);
    EXPECT_FALSE(group.IsReady());
    waiting.SetAudioClip(test::ImpulseClip(16));
    // Setting the clip announces nothing by itself. The next frame notices that the last voice has
    // become ready, announces it and, through playWhenReady, starts the group.
    EXPECT_EQ(ready, 0);
    rig.Frames(1);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(group.IsPlaying());
}

// An absent list is not the same as an empty one: here nothing becomes ready or plays, while the
// empty group in the next test is ready at once and counts as playing.
TEST(Banks, AbsentListIsNeverReadyAndDoesNothing)
{
    VoiceRig rig;
    auto& driver = rig.root.AddComponent<SequencerDriver>();
    int stops = 0;
    driver.stopHandler = [&] { ++stops; };
    driver.playWhenReady = true;
    rig.Frames(5);
    EXPECT_FALSE(driver.IsReady());
    driver.Play();
    EXPECT_FALSE(driver.IsPlaying());
    driver.SetIsPlaying(true);
    // Even after SetIsPlaying(true), Stop must not reach the handler while there is no list.
    driver.Stop();
    EXPECT_EQ(stops, 0);
}

TEST(Banks, EmptyGroupIsReadyAtOnceAndPlaysNothing)
{
    VoiceRig rig;
    auto& object = rig.root.AddChild<ScreenObject>("empty");
    auto& group = object.AddComponent<SequencerGroup>();
    EXPECT_TRUE(group.IsReady());
    group.Play();
    EXPECT_TRUE(group.IsPlaying());
    EXPECT_EQ(test::Peak(rig.Render(1024), 2, 0, 0, 1024), 0.0f);
}

TEST(Banks, PlayWhenReadyStartsEveryVoiceInStep)
{
    BankRig rig;
    rig.UseVoicesDirectly();
    rig.driver->playWhenReady = true;
    rig.driver->SetBpm(120);
    rig.Frames(2);
    ASSERT_TRUE(rig.driver->IsPlaying());
    for (auto* voice : rig.voices)
        voice->SET_VOLUME(15);
    const auto out = rig.Render(kBankStep * 2);
    // Four voices fire together: each onset carries all four impulses.
    EXPECT_EQ(test::Impulses(out), (std::vector<std::int64_t>{1, kBankStep + 1}));
    // Frame 1's left value sits at index 2 * 1 = 2. Volume 15 gives each voice 0.99, so the
    // expected sum is 3.96 and the rendered values must not be clipped at 1.
    EXPECT_FLOAT_EQ(out[2], 4 * 0.99f);
}

TEST(Driver, PlayTogglesIntoPauseAndResumesAtThePausedStep)
{
    BankRig rig;
    rig.UseVoicesDirectly();
    rig.Frames(2);
    rig.driver->Play();
    // 18050 frames cover the steps due at 0, 6000, 12000 and 18000, so steps 0 to 3 have fired and
    // CurrentStep names the next one, 4.
    rig.Render(kBankStep * 3 + 50);
    rig.driver->Play(); // the toggle
    EXPECT_FALSE(rig.driver->IsPlaying());
    for (auto* voice : rig.voices)
    {
        EXPECT_FALSE(voice->IsPlaying());
        EXPECT_EQ(voice->CurrentStep(), 4);
    }
    // Five steps' worth of audio passes during the pause and must not move the position.
    rig.Render(kBankStep * 5);
    rig.driver->Play();
    EXPECT_TRUE(rig.driver->IsPlaying());
    const auto start = rig.Clock();
    // Ten frames are far less than a step, so reaching 5 proves that step 4 fired right after the
    // resume and did not wait for a grid that ran on through the pause.
    rig.Render(10);
    for (auto* voice : rig.voices)
        EXPECT_EQ(voice->CurrentStep(), 5) << "continues with step 4 at the present";
    (void)start;
}

TEST(Driver, StopReportsToTheControllerOnlyWhenPlaying)
{
    BankRig rig;
    rig.UseGroups();
    rig.Frames(2);
    rig.driver->Stop();
    EXPECT_EQ(rig.stops, 0);
    rig.driver->Play();
    rig.Render(kBankStep * 2 + 10);
    rig.driver->Stop();
    EXPECT_EQ(rig.stops, 1);
    EXPECT_FALSE(rig.driver->IsPlaying());
    for (auto* voice : rig.voices)
    {
        EXPECT_FALSE(voice->IsPlaying());
        // Unlike a pause, which keeps the step, a stop rewinds to 0.
        EXPECT_EQ(voice->CurrentStep(), 0);
    }
    // The driver has to be playing again here, or the unchanged count after the fading stop would
    // prove nothing.
    rig.driver->Play();
    rig.driver->Stop(0.0f); // the fading stop does not call the controller
    EXPECT_EQ(rig.stops, 1);
}

TEST(Driver, ResumeWhileNotPlayingLeavesTheDriverNotPlaying)
{
    BankRig rig;
    rig.UseVoicesDirectly();
    rig.Frames(2);
    rig.driver->Play();
    rig.driver->Pause(true);
    rig.driver->Pause(false);
    // The resume reaches the voices but not the driver's own playing state. That state decides
    // what the toggle does, so the next Play starts rather than pauses.
    EXPECT_FALSE(rig.driver->IsPlaying());
    EXPECT_TRUE(rig.voices[0]->IsPlaying());
    rig.driver->Play(); // starts the elements rather than pausing them
    EXPECT_TRUE(rig.driver->IsPlaying());
    EXPECT_TRUE(rig.voices[0]->IsPlaying());
}

TEST(Group, PauseActsOnlyOnARealChange)
{
    BankRig rig;
    auto& group = *rig.groups[0];
    rig.Frames(2);
    group.Play();
    group.Pause(false); // already playing: nothing
    EXPECT_TRUE(group.IsPlaying());
    EXPECT_TRUE(rig.voices[0]->IsPlaying());
    group.Pause(true);
    EXPECT_FALSE(group.IsPlaying());
    EXPECT_FALSE(rig.voices[0]->IsPlaying());
    rig.voices[0]->Play(); // a voice started on its own is left alone by a second pause
    // The group compares with its own state, not with its voices': it is already paused, so the
    // call goes no further.
    group.Pause(true);
    EXPECT_TRUE(rig.voices[0]->IsPlaying());
    group.Pause(false);
    EXPECT_TRUE(group.IsPlaying());
    // A group's Play does not toggle as the driver's does; a second call leaves it playing.
    group.Play(); // playing: nothing
    group.Stop();
    EXPECT_FALSE(rig.voices[1]->IsPlaying());
}

TEST(Banks, SetBpmFloorsAndReachesDirectElementsOnly)
{
    BankRig rig;
    rig.UseGroups();
    rig.Frames(2);
    rig.driver->SetBpm(0);
    EXPECT_EQ(rig.driver->bpm, 10);
    EXPECT_EQ(rig.groups[0]->bpm, 10);
    EXPECT_EQ(rig.voices[0]->bpm, 120); // the group's voices take it at their next start

    rig.driver->SetBpm(97);
    rig.driver->Play();
    EXPECT_EQ(rig.voices[0]->bpm, 97);
    // A group hands its tempo to its own voices at once, after raising 5 to the floor of 10. Voice
    // 0 belongs to the other group and keeps 97.
    rig.groups[1]->SetBpm(5);
    EXPECT_EQ(rig.groups[1]->bpm, 10);
    EXPECT_EQ(rig.voices[2]->bpm, 10);
    EXPECT_EQ(rig.voices[3]->bpm, 10);
    EXPECT_EQ(rig.voices[0]->bpm, 97);
}

TEST(Banks, TempoCopiedIntoPlayingVoicesIsHeardFromTheNextBlock)
{
    BankRig rig;
    rig.UseVoicesDirectly();
    rig.Frames(2);
    rig.driver->SetBpm(120);
    rig.driver->Play();
    rig.Render(kBankStep + 100); // steps 0 and 1 fired; step 2 due at 12000
    // A step already scheduled keeps its time: step 2 still falls at 12000, and only then does the
    // new period of 12000 frames apply, putting step 3 at 24000. The render runs from 6100 to
    // 30100, so step 4 at 36000 lies outside it.
    rig.driver->SetBpm(60);  // P doubles from the next step on
    const auto start = rig.Clock();
    const auto out = rig.Render(kBankStep * 4);
    EXPECT_EQ(test::Impulses(out, start), (std::vector<std::int64_t>{12001, 24001}));
}

TEST(Banks, MuteAndToggleMuteReachEveryElement)
{
    BankRig rig;
    rig.UseGroups();
    rig.Frames(2);
    rig.driver->Mute(true);
    EXPECT_TRUE(rig.driver->isMuted);
    for (auto* voice : rig.voices)
        EXPECT_TRUE(voice->isMuted);
    rig.driver->ToggleMute();
    EXPECT_FALSE(rig.driver->isMuted);
    for (auto* voice : rig.voices)
        EXPECT_FALSE(voice->isMuted);
    // The values are read back from the last voice of the second group, so they have passed
    // through both the driver and a group.
    rig.driver->SetFadeDurations(0.5f, 0.25f);
    EXPECT_EQ(rig.voices[3]->fadeInDuration, 0.5f);
    EXPECT_EQ(rig.voices[3]->fadeOutDuration, 0.25f);
    rig.driver->SetPercentage(0.5);
    rig.driver->Play();
    rig.Render(256);
    EXPECT_EQ(rig.voices[2]->CurrentStep(), 8);
}

TEST(SamplePanel, ShowsAndDrivesItsElement)
{
    BankRig rig;
    rig.UseVoicesDirectly();
    rig.driver->bpm = 100;
    std::string playing;
    std::string muted;
    std::string tempo;
    auto& panel = rig.root.AddChild<ScreenObject>("panel");
    // The layout binds the texts before the panel wakes.
    struct Bound : Sample
    {
        Bound(SequencerBase* element, std::string& p, std::string& m, std::string& b)
        {
            sequnncerBase = element;
            playingText = [&p](const std::string& t) { p = t; };
            mutedText = [&m](const std::string& t) { m = t; };
            bpmText = [&b](const std::string& t) { b = t; };
        }
    };
    // Adding the component already fills the three texts, before any frame runs, so the bindings
    // must be in place by the end of the constructor.
    auto& sample = panel.AddComponent<Bound>(rig.driver, playing, muted, tempo);
    EXPECT_EQ(playing, "Playing: False");
    EXPECT_EQ(muted, "Muted: False");
    EXPECT_EQ(tempo, "Bpm: 100");
    rig.Frames(2);
    sample.OnPlay();
    EXPECT_EQ(playing, "Playing: True");
    sample.OnPause();
    EXPECT_EQ(playing, "Playing: False");
    sample.OnUnPause();
    EXPECT_EQ(playing, "Playing: False"); // the driver stays not playing after a resume
    // Since the driver counts as not playing, this press starts it, and the stop that follows
    // finds it playing and calls the handler.
    sample.OnPlay();
    sample.OnStop();
    EXPECT_EQ(playing, "Playing: False");
    EXPECT_EQ(rig.stops, 1);
    sample.OnMute();
    EXPECT_EQ(muted, "Muted: True");
    sample.OnUnMute();
    EXPECT_EQ(muted, "Muted: False");
    // 100 - 95 = 5 is raised to 10, and the next change builds on the raised value: 10 + 5 = 15.
    sample.ChangeBpm(-95);
    EXPECT_EQ(tempo, "Bpm: 10");
    sample.ChangeBpm(5);
    EXPECT_EQ(tempo, "Bpm: 15");
}

TEST(Voice, WithoutAClipSaysSoAndNeverBecomesReady)
{
    VoiceRig rig;
    test::CapturedLog log;
    auto& voice = rig.AddVoice({});
    rig.Frames(3);
    EXPECT_FALSE(voice.IsReady());
    // Three frames pass, yet the message may appear only once.
    EXPECT_EQ(log.Count("Audio Clip can not be null."), 1);
}

TEST(Voice, TakesTheSourceClipWhenItHasNone)
{
    VoiceRig rig;
    auto& object = rig.root.AddChild<ScreenObject>("voice");
    auto& source = object.AddComponent<AudioSourceComponent>(rig.audio.mixer);
    source.Source().SetClip(test::ImpulseClip(16));
    auto& voice = object.AddComponent<Sequencer>();
    voice.sequence[0] = true;
    voice.signatureLo = 16;
    rig.Frames(2);
    ASSERT_TRUE(voice.IsReady());
    voice.SET_VOLUME(15);
    voice.Play();
    // Only the voice plays it, on its steps; the source does not play it a second time.
    EXPECT_EQ(test::Impulses(rig.Render(kBankStep * 16)), (std::vector<std::int64_t>{1}));
}
} // namespace
} // namespace wf
