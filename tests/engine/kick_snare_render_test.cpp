// A 16-step kick and snare pattern at 120 bpm rendered to a WAV file: its onsets lie exactly 6000
// frames apart at 48 kHz, read back from the file. The file stays in the build folder
// ("kick_snare_120bpm.wav") so outside tools can check it too.
#include "platform/audio/wav_file_reader.h"
#include "voice_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace wf
{
namespace
{
// A short kick: a falling 120 → 50 Hz tone that starts at its peak and dies within 0.1 s.
std::shared_ptr<AudioClip> Kick()
{
    const int frames = 4800;
    std::vector<float> values(static_cast<std::size_t>(frames) * 2);
    double phase = 0.0;
    for (int f = 0; f < frames; ++f)
    {
        const double t = f / 48000.0;
        const auto v = static_cast<float>(0.9 * std::cos(phase) * std::exp(-t / 0.02));
        phase += 2.0 * std::numbers::pi * (50.0 + 70.0 * std::exp(-t / 0.03)) / 48000.0;
        values[static_cast<std::size_t>(2 * f)] = values[static_cast<std::size_t>(2 * f + 1)] = v;
    }
    return AudioClip::FromValues("Kick", std::move(values), 2, 48000);
}

// A short snare: a noise burst with a sharp attack, gone within 0.08 s.
std::shared_ptr<AudioClip> Snare()
{
    const int frames = 3840;
    std::vector<float> values(static_cast<std::size_t>(frames) * 2);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int f = 0; f < frames; ++f)
    {
        const float envelope = 0.7f * std::exp(-static_cast<float>(f) / 480.0f);
        const float v = f == 0 ? 0.7f : envelope * noise(random);
        values[static_cast<std::size_t>(2 * f)] = values[static_cast<std::size_t>(2 * f + 1)] = v;
    }
    return AudioClip::FromValues("Snare", std::move(values), 2, 48000);
}

TEST(KickSnareRender, OnsetsInTheWavFileAre6000FramesApart)
{
    test::VoiceRig rig;
    // Kick on the even steps, snare on the odd ones: a hit on every sixteenth.
    auto& kick = rig.AddPatternVoice(Kick(), {0, 2, 4, 6, 8, 10, 12, 14}, 2);
    auto& snare = rig.AddPatternVoice(Snare(), {1, 3, 5, 7, 9, 11, 13, 15}, 2);
    rig.Frames(2);
    for (auto* voice : {&kick, &snare})
    {
        voice->SET_VOLUME(15);
        voice->SetBpm(120);
        voice->Play();
    }
    const auto out = rig.Render(48000 * 4); // two loops
    const auto file = std::filesystem::path(WUBFORGE_TEST_BINARY_DIR) / "kick_snare_120bpm.wav";
    test::WriteWav16(file, out, 2, 48000);

    const auto audio = ReadWavFile(file);
    ASSERT_TRUE(audio);
    const std::vector<float> values(audio->values.begin(), audio->values.end());
    const auto onsets = test::FindOnsets(values, 2, 0, 0.5f, 3000);
    ASSERT_EQ(onsets.size(), 32u);
    EXPECT_EQ(onsets.front(), 1);
    for (std::size_t i = 1; i < onsets.size(); ++i)
        EXPECT_EQ(onsets[i] - onsets[i - 1], 6000) << "onset " << i;
}
} // namespace
} // namespace wf
