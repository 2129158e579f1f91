// The frame loop changes everything a voice has while the audio thread renders: no race, no crash,
// and every fired step is delivered exactly once. Meant for the ThreadSanitizer build as much as any.
#include "engine/sequencer_driver.h"
#include "voice_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace wf
{
namespace
{
// Runs two threads against each other for three seconds: one renders blocks without pause, while
// this one draws random changes to the voices and the driver and now and then runs a frame. The
// audio side fires steps and the frames deliver them to the callbacks, so at the end the two
// counts must agree for each voice. The seed fixes the draws, but how many are made and how they
// interleave with the blocks depends on timing.
TEST(SequencerStress, FrameLoopChangesWhileTheAudioThreadRenders)
{
    test::VoiceRig rig;
    std::mt19937 random(1234);
    std::vector<Sequencer*> voices;
    std::vector<int> delivered(6, 0);
    for (int v = 0; v < 6; ++v)
    {
        auto& voice = rig.AddPatternVoice(test::ConstantClip(3000 + 1000 * v, 0.05f), {0, 3, 6, 9}, v % 3);
        // The counters are plain ints, which is sound only as long as the callbacks run on this
        // thread and not on the audio thread.
        voice.OnAnyStep = [&delivered, v] { ++delivered[static_cast<std::size_t>(v)]; };
        voices.push_back(&voice);
    }
    auto& driver = rig.root.AddComponent<SequencerDriver>();
    driver.sequencers = std::vector<SequencerBase*>(voices.begin(), voices.end());
    rig.Frames(2);
    driver.SetBpm(240);
    driver.Play();

    std::atomic<bool> running{true};
    std::atomic<std::int64_t> blocks{0};
    // Nothing between here and the join may return early, as a fatal assertion would: destroying a
    // thread that is still joinable ends the program.
    std::thread audio([&] {
        std::vector<float> block(256 * 2);
        while (running.load())
        {
            rig.audio.device.RenderInto(block.data(), 256);
            blocks.fetch_add(1);
        }
    });

    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int i = 0; i < 4; ++i)
        clips.push_back(test::ConstantClip(500 + 4000 * i, 0.02f));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int operations = 0;
    while (std::chrono::steady_clock::now() < until)
    {
        Sequencer& voice = *voices[random() % voices.size()];
        switch (random() % 12)
        {
        case 0:
            voice.sequence[random() % Sequencer::kSteps] = (random() % 2) == 0;
            break;
        case 1:
        {
            const int steps = 2 + 2 * static_cast<int>(random() % 32);
            for (auto* v : voices)
            {
                v->signatureLo = steps;
                // The product is cut to a whole number: 16 steps give 60, while 6 steps give 22.5
                // and so 22.
                v->TiME_FACTOR = static_cast<float>(static_cast<int>(steps * 60 * 0.0625f));
            }
            break;
        }
        case 2:
            driver.SetBpm(static_cast<int>(random() % 300));
            break;
        case 3:
            voice.SetAudioClip(clips[random() % clips.size()]);
            break;
        case 4:
            voice.Mute((random() % 2) == 0);
            break;
        case 5:
            driver.Play(); // play, or pause when playing
            break;
        case 6:
            // Both draws must hit, so a stop comes about once in 96 operations.
            if (random() % 8 == 0)
                driver.Stop();
            break;
        case 7:
            voice.SetPercentage(static_cast<double>(random() % 100) / 100.0);
            break;
        case 8:
            voice.SetMaxBackBufferSize(static_cast<int>(random() % 4));
            break;
        case 9:
            voice.Source()->SetPitch(0.5f + static_cast<float>(random() % 4) * 0.5f);
            break;
        case 10:
            voice.SET_VOLUME(static_cast<int>(random() % 16));
            break;
        default:
            rig.Frames(1);
            break;
        }
        ++operations;
        if (operations % 64 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    running.store(false);
    audio.join();
    // The join comes first so that no further step can fire; this last frame then delivers what is
    // still waiting, and the counts can be compared.
    rig.Frames(1);

    EXPECT_GT(blocks.load(), 100);
    std::uint64_t fired = 0;
    for (int v = 0; v < 6; ++v)
    {
        EXPECT_EQ(static_cast<std::uint64_t>(delivered[static_cast<std::size_t>(v)]), voices[static_cast<std::size_t>(v)]->StepsFired())
            << "voice " << v;
        fired += voices[static_cast<std::size_t>(v)]->StepsFired();
    }
    // Without this check a run in which nothing fired would pass, with 0 equal to 0 for each
    // voice.
    EXPECT_GT(fired, 0u);
    RecordProperty("operations", operations);
    RecordProperty("blocks", static_cast<int>(blocks.load()));
}
} // namespace
} // namespace wf
