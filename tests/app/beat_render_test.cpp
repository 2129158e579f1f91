// Rendering saved beats offline: a beat file exported, imported and rendered gives the same WAV as
// its slot; whole loops folded loop-exact repeat seamlessly; stems are each group alone and line up
// with the mix; and the commands from the shell.
#include "app/command_line.h"
#include "app/render_command.h"
#include "platform/audio/render_workers.h"
#include "platform/audio/wav_file_reader.h"
#include "platform/juce_pch.h"
#include "store/beat_slots.h"
#include "store/beat_transfer.h"
#include "store/session.h"
#include "support/case_name.h"
#include "support/main_screen_harness.h"
#include "support/offline_audio.h"

#include <cmath>
#include <gtest/gtest.h>

namespace wf
{
namespace
{
constexpr double kRate = 48000.0;
// One loop at 120 beats per minute: 32 steps of a sixteenth note.
constexpr std::int64_t kLoop = 32 * 6000;

// Drums over 16 steps, bass over 32, a long sample on the last step of a loop of 8 (it rings on
// into the next loop), and a drum set selected but the sample pad showing.
Session LoopingBeat()
{
    Session s;
    s.tempo = 120;
    s.Sound(Group::Drums, 0) = "Kick";
    s.Sound(Group::Bass, 1) = "Bass 5";
    s.Sound(Group::Samples, 0) = "Piano 1";
    s.CurrentSet(Group::Bass) = 1;
    s.padStepCounts[PadOf(Group::Bass, 1)] = 32;
    s.padStepCounts[PadOf(Group::Samples, 0)] = 8;
    for (int k : {0, 4, 8, 12})
        s.Steps(Group::Drums)[0][0][k] = true;
    for (int k : {0, 10, 20, 30})
        s.Steps(Group::Bass)[1][1][k] = true;
    s.Steps(Group::Samples)[0][0][7] = true;
    s.currentPad = PadOf(Group::Samples, 0);
    s.lastStepCount = 8;
    return s;
}

std::vector<float> Values(const std::filesystem::path& file)
{
    const auto audio = ReadWavFile(file);
    EXPECT_TRUE(audio) << file;
    if (!audio) return {};
    EXPECT_EQ(audio->sampleRate, 48000);
    EXPECT_EQ(audio->channels, 2);
    return {audio->values.begin(), audio->values.end()};
}

// A beat from a file sounds as the beat of its slot: without effects (the file's render mixes larger
// blocks) and through a chorus and a distortion (which follow the blocks, so both mix alike).
TEST(BeatRender, AnExportedAndImportedBeatRendersTheSameWavAsItsSlot)
{
    Session shaped = LoopingBeat();
    shaped.effects.CHORUS_ON_VALUES[0] = true;
    shaped.effects.DiSTORTiON_ON_VALUES[7] = true;
    for (const Session& beat : {LoopingBeat(), shaped})
    {
        test::TempFolder folder;
        MemoryPreferenceStore store;
        ASSERT_TRUE(beat_slots::Save(store, 3, beat, "3/3/2025 09:05"));
        BeatRenderOptions options;
        options.loops = 2;
        const BeatRenderReport fromSlot = RenderSavedBeat(store, 3, options, folder / "slot.wav");
        ASSERT_TRUE(fromSlot.ok) << fromSlot.problem;
        EXPECT_DOUBLE_EQ(fromSlot.loopSeconds, 4.0);
        EXPECT_EQ(fromSlot.frames, 2 * kLoop);
        EXPECT_GT(fromSlot.peak, 0.05f);

        ASSERT_TRUE(beat_transfer::Export(store, 3, folder / "beat.json").ok);
        MemoryPreferenceStore fresh;
        ASSERT_TRUE(beat_transfer::Import(fresh, folder / "beat.json", 9, "now").ok);
        ASSERT_TRUE(RenderSavedBeat(fresh, 9, options, folder / "imported.wav").ok);
        ASSERT_TRUE(RenderBeatFile(folder / "beat.json", options, folder / "file.wav").ok);

        const auto slotBytes = test::ReadBytes(folder / "slot.wav");
        EXPECT_EQ(slotBytes.size(), 44u + static_cast<std::size_t>(2 * kLoop) * 4u);
        EXPECT_TRUE(test::ReadBytes(folder / "imported.wav") == slotBytes);
        EXPECT_TRUE(test::ReadBytes(folder / "file.wav") == slotBytes) << "chorus " << beat.effects.CHORUS_ON_VALUES[0];
    }
}

TEST(BeatRender, LoopExactLoopsRepeatSeamlessly)
{
    // Eight plain loops: by the last ones the beat has gone round long enough that what rings on from
    // earlier loops (the long sample on the last step) no longer changes.
    test::TempFolder folder;
    MemoryPreferenceStore store;
    ASSERT_TRUE(beat_slots::Save(store, 1, LoopingBeat(), "now"));
    BeatRenderOptions plain;
    plain.loops = 8;
    ASSERT_TRUE(RenderSavedBeat(store, 1, plain, folder / "plain.wav").ok);
    BeatRenderOptions exact;
    exact.loops = 2;
    exact.loopExact = true;
    const BeatRenderReport report = RenderSavedBeat(store, 1, exact, folder / "exact.wav");
    ASSERT_TRUE(report.ok) << report.problem;
    EXPECT_EQ(report.frames, 2 * kLoop);

    const std::vector<float> steady = Values(folder / "plain.wav");
    const std::vector<float> looped = Values(folder / "exact.wav");
    ASSERT_EQ(looped.size(), static_cast<std::size_t>(2 * kLoop * 2));
    ASSERT_EQ(steady.size(), static_cast<std::size_t>(8 * kLoop * 2));
    // The file starts with the sample still ringing from the loop before; a plain render starts
    // with the first hits alone.
    float ringing = 0.0f;
    for (std::size_t i = 0; i < 2000 * 2; ++i)
        ringing = std::max(ringing, std::abs(looped[i] - steady[i]));
    EXPECT_GT(ringing, 0.01f) << "nothing rings on into the start";
    // Played in a loop, the file is the beat going round: any two loops of it are the last loops.
    for (const int from : {5, 6})
    {
        float worst = 0.0f;
        for (std::size_t i = 0; i < looped.size(); ++i)
            worst =
                std::max(worst, std::abs(looped[i] - steady[static_cast<std::size_t>(from * kLoop * 2) + i]));
        EXPECT_LT(worst, 3.0f / 32768.0f) << "against loops " << from + 1 << " and " << from + 2;
    }
}

TEST(BeatRender, StemsAreEachGroupAloneLinedUpWithTheMix)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    Session beat = LoopingBeat();
    beat.Steps(Group::Samples)[0][0][7] = false; // no samples play
    ASSERT_TRUE(beat_slots::Save(store, 2, beat, "now"));
    BeatRenderOptions options;
    options.loops = 1;
    options.stems = folder / "stems";
    const BeatRenderReport report = RenderSavedBeat(store, 2, options, folder / "mix.wav");
    ASSERT_TRUE(report.ok) << report.problem;
    EXPECT_EQ(report.stems, 3);
    EXPECT_DOUBLE_EQ(report.loopSeconds, 4.0) << "a group without steps does not stretch the loop";

    const auto mix = Values(folder / "mix.wav");
    const auto drums = Values(folder / "stems" / "drums.wav");
    const auto bass = Values(folder / "stems" / "bass.wav");
    const auto samples = Values(folder / "stems" / "samples.wav");
    ASSERT_EQ(drums.size(), mix.size());
    ASSERT_EQ(bass.size(), mix.size());
    ASSERT_EQ(samples.size(), mix.size());
    const auto frames = static_cast<std::int64_t>(mix.size() / 2);
    EXPECT_EQ(test::Peak(samples, 2, 0, 0, frames), 0.0f);
    EXPECT_GT(test::Peak(drums, 2, 0, 0, frames), 0.05f);
    EXPECT_GT(test::Peak(bass, 2, 0, 0, frames), 0.05f);
    // Each stem's first hit is where the mix's is, on the first step.
    const auto firstSound = [](const std::vector<float>& values)
    {
        std::size_t i = 0;
        while (i < values.size() && std::abs(values[i]) < 0.01f)
            ++i;
        return i / 2;
    };
    EXPECT_LT(firstSound(mix), 600u);
    EXPECT_EQ(firstSound(drums), firstSound(mix));
    EXPECT_LT(firstSound(bass), 600u);
    float worst = 0.0f;
    for (std::size_t i = 0; i < mix.size(); ++i)
        worst = std::max(worst, std::abs(mix[i] - drums[i] - bass[i] - samples[i]));
    EXPECT_LT(worst, 4.0f / 32768.0f) << "the stems add up to the mix";
}

// The final mix comes out of the limiter's look-ahead a little late; a file still opens with the
// beat's first hit on its first frames and lasts exactly as long as asked.
TEST(BeatRender, TheFirstHitOpensTheFile)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    ASSERT_TRUE(beat_slots::Save(store, 3, LoopingBeat(), "now"));
    BeatRenderOptions options;
    options.seconds = 1.0;
    const BeatRenderReport report = RenderSavedBeat(store, 3, options, folder / "mix.wav");
    ASSERT_TRUE(report.ok) << report.problem;
    const auto mix = Values(folder / "mix.wav");
    ASSERT_EQ(mix.size(), 2u * 48000u);
    std::size_t first = 0;
    while (first < mix.size() && mix[first] == 0.0f)
        ++first;
    EXPECT_LT(first / 2, 4u) << "the kick on the first step starts the file";
}

// The voices, the final mix, the shared rooms and the echo are exact to the sample, so the size of
// the blocks a render mixes changes nothing in its file: a loop-exact beat (its pre-roll ends off the
// block grid) with reverb and echo on, a louder strip and a pitched sample, the same beat without an
// effect from a file (mixed two frames' audio at a time) and the demo with its taps and tempo change, mixed a
// frame's audio at a time, 256 and 300 frames at a time. The filters
// work a run of frames at once and round a little differently from a frame at a time, so a beat
// through both filters keeps every value within two steps of 16 bits. (The distortion measures its
// make-up gain once a block and the chorus puts its sway back on the unit circle once a block, so
// those two follow the block size.)
TEST(BeatRender, TheMixsBlockSizeChangesNothingInTheFile)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    Session beat = LoopingBeat();
    EffectSlots& fx = beat.effects;
    fx.REVERB_ON_VALUES[0] = fx.ECHO_ON_VALUES[0] = true;
    fx.ECHO_ON_VALUES[18] = true;
    fx.PiTCH_VALUES[18] = 1.5f;
    beat.volumes[1] = 12;
    ASSERT_TRUE(beat_slots::Save(store, 5, beat, "now"));
    fx.LOWPASS_ON_VALUES[7] = fx.HiGHPASS_ON_VALUES[7] = true;
    ASSERT_TRUE(beat_slots::Save(store, 6, beat, "now"));
    ASSERT_TRUE(beat_slots::Save(store, 7, LoopingBeat(), "now"));
    BeatRenderOptions options;
    options.loops = 2;
    options.loopExact = true;
    ASSERT_TRUE(RenderSavedBeat(store, 5, options, folder / "beat.wav").ok);
    ASSERT_TRUE(beat_transfer::Export(store, 7, folder / "dry.json").ok);
    ASSERT_TRUE(RenderBeatFile(folder / "dry.json", options, folder / "dry.wav").ok);
    const auto dryBytes = test::ReadBytes(folder / "dry.wav");
    ASSERT_TRUE(RenderSavedBeat(store, 6, options, folder / "filtered.wav").ok);
    ASSERT_TRUE(RenderDemo(13.0, folder / "demo.wav").ok);
    const auto beatBytes = test::ReadBytes(folder / "beat.wav");
    const auto demoBytes = test::ReadBytes(folder / "demo.wav");
    const auto filtered = Values(folder / "filtered.wav");
    ASSERT_EQ(beatBytes.size(), 44u + static_cast<std::size_t>(2 * kLoop) * 4u);
    for (const int blockFrames : {256, 300})
    {
        options.blockFrames = blockFrames;
        ASSERT_TRUE(RenderSavedBeat(store, 5, options, folder / "beat blocks.wav").ok);
        EXPECT_TRUE(test::ReadBytes(folder / "beat blocks.wav") == beatBytes)
            << blockFrames << " frames a block";
        ASSERT_TRUE(RenderBeatFile(folder / "dry.json", options, folder / "dry blocks.wav").ok);
        EXPECT_TRUE(test::ReadBytes(folder / "dry blocks.wav") == dryBytes)
            << blockFrames << " frames a block, no effect";
        ASSERT_TRUE(RenderDemo(13.0, folder / "demo blocks.wav", {}, blockFrames).ok);
        EXPECT_TRUE(test::ReadBytes(folder / "demo blocks.wav") == demoBytes)
            << blockFrames << " frames a block";
        ASSERT_TRUE(RenderSavedBeat(store, 6, options, folder / "filtered blocks.wav").ok);
        const auto values = Values(folder / "filtered blocks.wav");
        ASSERT_EQ(values.size(), filtered.size());
        float worst = 0.0f;
        for (std::size_t i = 0; i < values.size(); ++i)
            worst = std::max(worst, std::abs(values[i] - filtered[i]));
        EXPECT_LE(worst, 2.0f / 32768.0f) << blockFrames << " frames a block through both filters";
    }
}

// Every row of every group playing, each through a different mix of effects: the heaviest beat for
// the mix, with reverb rooms, echoes and choruses ringing on between hits.
Session EveryRowBusy()
{
    Session s;
    s.tempo = 128;
    for (Group group : kPlayingGroups)
        for (int row = 0; row < 6; ++row)
            for (int k = row % 3; k < 16; k += 2)
                s.Steps(group)[0][row][k] = true;
    EffectSlots& fx = s.effects;
    for (std::size_t slot = 0; slot < EffectSlots::kSize; ++slot)
    {
        fx.REVERB_ON_VALUES[slot] = slot % 3 == 0;
        fx.ECHO_ON_VALUES[slot] = slot % 3 == 1;
        fx.CHORUS_ON_VALUES[slot] = slot % 4 == 2;
        fx.DiSTORTiON_ON_VALUES[slot] = slot % 5 == 0;
        fx.LOWPASS_ON_VALUES[slot] = slot % 7 == 3;
        fx.HiGHPASS_ON_VALUES[slot] = slot % 7 == 4;
    }
    return s;
}

// The voices rendered on helper threads and the file written on a thread of its own give the same
// bytes as everything on one thread: the sums still run in the voices' order. (Under TSan this is
// also the proof that a voice's render touches nothing another voice or the mix uses meanwhile.)
TEST(BeatRender, ManyThreadsWriteTheSameFileAsOne)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    ASSERT_TRUE(beat_slots::Save(store, 3, EveryRowBusy(), "now"));
    BeatRenderOptions options;
    options.seconds = 4.0;
    options.threads = 1;
    const BeatRenderReport one = RenderSavedBeat(store, 3, options, folder / "one.wav");
    ASSERT_TRUE(one.ok) << one.problem;
    const auto bytes = test::ReadBytes(folder / "one.wav");
    ASSERT_EQ(bytes.size(), 44u + 4u * 48000u * 4u);
    for (const int threads : {2, 5})
    {
        options.threads = threads;
        const BeatRenderReport many = RenderSavedBeat(store, 3, options, folder / "many.wav");
        ASSERT_TRUE(many.ok) << many.problem;
        EXPECT_TRUE(test::ReadBytes(folder / "many.wav") == bytes) << threads << " threads";
        EXPECT_EQ(many.peak, one.peak);
        EXPECT_EQ(many.clipped, one.clipped);
    }
    // A loop-exact render plays rounds of the beat before its file starts: the limiter, on the
    // writer's thread, hears them as on one thread.
    options.seconds = 0.0;
    options.loops = 1;
    options.loopExact = true;
    options.threads = 1;
    ASSERT_TRUE(RenderSavedBeat(store, 3, options, folder / "loop one.wav").ok);
    options.threads = 3;
    ASSERT_TRUE(RenderSavedBeat(store, 3, options, folder / "loop many.wav").ok);
    EXPECT_TRUE(test::ReadBytes(folder / "loop many.wav") == test::ReadBytes(folder / "loop one.wav"));
    ASSERT_TRUE(RenderDemo(5.0, folder / "demo one.wav").ok);
    ASSERT_TRUE(RenderDemo(5.0, folder / "demo many.wav", {}, kRenderBlockFrames, 4).ok);
    EXPECT_TRUE(test::ReadBytes(folder / "demo many.wav") == test::ReadBytes(folder / "demo one.wav"));
}

TEST(BeatRender, AnEmptySlotOrAForeignFileRendersNothing)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    BeatRenderOptions options;
    const BeatRenderReport empty = RenderSavedBeat(store, 4, options, folder / "a.wav");
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.problem, "Saved Beat 4 is empty");
    test::WriteBytes(folder / "song.json", {'{', '}'});
    const BeatRenderReport foreign = RenderBeatFile(folder / "song.json", options, folder / "b.wav");
    EXPECT_FALSE(foreign.ok);
    EXPECT_NE(foreign.problem.find("is not a beat: format: is missing"), std::string::npos)
        << foreign.problem;
    EXPECT_FALSE(std::filesystem::exists(folder / "a.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.wav"));
}

struct ParseCase
{
    std::vector<std::string> arguments;
    std::optional<int> exitCode;
    std::string says;
};

class BeatCommandLine : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(BeatCommandLine, ParsesOrSaysWhatIsWrong)
{
    const ParseCase& c = GetParam();
    const CommandLine parsed = ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.exitCode, c.exitCode) << parsed.message;
    EXPECT_NE(parsed.message.find(c.says), std::string::npos) << parsed.message;
}

INSTANTIATE_TEST_SUITE_P(
    Options, BeatCommandLine,
    ::testing::Values(
        ParseCase{
            {"render", "--slot", "9", "--loops", "4", "--loop-exact", "--out", "b.wav"}, std::nullopt, ""},
        ParseCase{{"render", "--beat", "b.json", "--seconds", "3", "--stems", "s", "--out", "b.wav"},
                  std::nullopt,
                  ""},
        ParseCase{{"render", "--out", "b.wav"}, 2, "give one of --demo, --slot N or --beat FILE"},
        ParseCase{{"render", "--demo", "--slot", "2", "--out", "b.wav"}, 2, "give one of"},
        ParseCase{{"render", "--slot", "37", "--out", "b.wav"}, 2, "--slot"},
        ParseCase{{"render", "--slot", "0", "--out", "b.wav"}, 2, "--slot"},
        ParseCase{{"render", "--slot", "2", "--loop-exact", "--out", "b.wav"}, 2, "needs --loops K"},
        ParseCase{{"render", "--slot", "2", "--loops", "0", "--out", "b.wav"}, 2, "--loops"},
        ParseCase{
            {"render", "--demo", "--loops", "2", "--out", "b.wav"}, 2, "the demo renders by --seconds only"},
        ParseCase{{"render", "--beat", "", "--out", "b.wav"}, 2, "--beat: a file name is needed"},
        ParseCase{{"beat", "export", "--slot", "3", "--out", "b.json"}, std::nullopt, ""},
        ParseCase{{"beat", "import", "b.json", "--slot", "9"}, std::nullopt, ""},
        ParseCase{{"beat", "import", "b.json"}, 2, "--slot"},
        ParseCase{{"beat", "export", "--slot", "40", "--out", "b.json"}, 2, "--slot"},
        ParseCase{{"beat"}, 2, "subcommand"},
        ParseCase{{"render", "--demo", "--threads", "4", "--out", "b.wav"}, std::nullopt, ""},
        ParseCase{{"render", "--demo", "--threads", "0", "--out", "b.wav"}, 2, "--threads"},
        ParseCase{{"render", "--demo", "--threads", "many", "--out", "b.wav"}, 2, "--threads"}),
    [](const auto& info)
    {
        std::string words;
        for (const auto& argument : info.param.arguments)
            words += (argument.empty() ? std::string("Empty") : argument) + " ";
        return test::CaseName(words);
    });

TEST(BeatCommandLine, KeepsWhatItRead)
{
    const CommandLine exportCommand = ParseCommandLine({"beat", "export", "--slot", "3", "--out", "b.json"});
    EXPECT_EQ(exportCommand.beat.action, CommandLine::Beat::Action::Export);
    EXPECT_EQ(exportCommand.beat.slot, 3);
    EXPECT_EQ(exportCommand.beat.file, "b.json");
    const CommandLine render = ParseCommandLine(
        {"render", "--slot", "9", "--loops", "4", "--loop-exact", "--stems", "s", "--out", "b.wav"});
    EXPECT_TRUE(render.render.requested);
    EXPECT_EQ(render.render.slot, 9);
    EXPECT_EQ(render.render.loops, 4);
    EXPECT_TRUE(render.render.loopExact);
    EXPECT_EQ(render.render.stems, std::filesystem::path("s"));
    EXPECT_EQ(render.render.threads, 0) << "the render chooses from its cores";
    EXPECT_EQ(ParseCommandLine({"render", "--demo", "--threads", "3", "--out", "b.wav"}).render.threads, 3);
}

// One thread does everything where it is; two or more write the file on one and mix on the rest; the
// default always writes beside the mix, and the writer limits the mix where it has a core of its own.
TEST(BeatCommandLine, ThreadsShareOutAsAsked)
{
    EXPECT_EQ(ChooseRenderThreading(1).mix, 1);
    EXPECT_FALSE(ChooseRenderThreading(1).writer);
    EXPECT_EQ(ChooseRenderThreading(2).mix, 1);
    EXPECT_TRUE(ChooseRenderThreading(2).writer);
    EXPECT_EQ(ChooseRenderThreading(5).mix, 4);
    const RenderThreading chosen = ChooseRenderThreading(0);
    EXPECT_GE(chosen.mix, 1);
    EXPECT_TRUE(chosen.writer) << "waiting for the disk beside the mix pays even on one core";
    EXPECT_LE(chosen.mix + (chosen.writer ? 1 : 0), kDefaultRenderThreads);
    // The writer runs the limiter only where it has a core of its own.
    EXPECT_FALSE(ChooseRenderThreading(1).limiterBeside);
    EXPECT_EQ(ChooseRenderThreading(3).limiterBeside, UsableCores() > 1);
}
} // namespace
} // namespace wf
