// Saved beats: saving a full beat into its slot with the commit (5,133 keys with every pad at 64
// steps, synced to disk) and loading it back with every value checked, each in a store that holds 35
// other beats (target at most 20 ms each); rendering the demo beat from a slot offline as a multiple
// of real time (counter "x_realtime", the same speed as `render --demo`).
#include "app/main_screen_layout.h"
#include "app/render_command.h"
#include "core/groovebox_engine.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "store/beat_slots.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

struct BenchStore
{
    BenchStore() : folder(fs::temp_directory_path() / ("wf-store-bench-" + std::to_string(::getpid())))
    {
        Log::SetQuiet(true);
        fs::remove_all(folder);
        fs::create_directories(folder);
        Preferences store(folder / "preferences.db");
        for (int slot = beat_slots::kFirst; slot <= beat_slots::kLast; ++slot)
            beat_slots::Save(store, slot, FullBeat(slot), "1/1/2025 00:00");
    }
    ~BenchStore() { fs::remove_all(folder); }
    static Session FullBeat(int seed)
    {
        Session session = test::FullSession(seed);
        session.padStepCounts.fill(64);
        return session;
    }
    fs::path folder;
};

void BM_SaveFullBeatIntoItsSlot(benchmark::State& state)
{
    BenchStore bench;
    Preferences store(bench.folder / "preferences.db");
    const Session beats[2] = {BenchStore::FullBeat(1), BenchStore::FullBeat(2)};
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(beat_slots::Save(store, 7, beats[++round % 2], "3/3/2025 09:05"));
    state.counters["keys"] = 5133;
}
BENCHMARK(BM_SaveFullBeatIntoItsSlot)->Unit(benchmark::kMillisecond);

void BM_LoadFullBeat(benchmark::State& state)
{
    BenchStore bench;
    const Preferences store(bench.folder / "preferences.db");
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadSession(store, 7).tempo);
}
BENCHMARK(BM_LoadFullBeat)->Unit(benchmark::kMillisecond);

// The demo beat, saved into a slot once its taps have programmed it, then rendered from there.
void BM_RenderSavedBeat(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BenchStore bench;
    Preferences store(bench.folder / "preferences.db");
    std::optional<Session> demo;
    RenderDemo(2.0, bench.folder / "demo.wav",
               [&demo](ScreenObject& screen, int frame)
               {
                   if (frame == 110) demo = FindMainScreenParts(screen).engine->CurrentSession();
               });
    if (!demo || !beat_slots::Save(store, 3, *demo, "now"))
        state.SkipWithError("the demo beat could not be saved");
    BeatRenderOptions options;
    options.seconds = static_cast<double>(state.range(0));
    double audio = 0, wall = 0;
    for (auto _ : state)
    {
        const BeatRenderReport report = RenderSavedBeat(store, 3, options, bench.folder / "beat.wav");
        if (!report.ok) state.SkipWithError(report.problem.c_str());
        audio += report.seconds;
        wall += report.wallSeconds;
    }
    state.counters["x_realtime"] = wall > 0 ? audio / wall : 0;
}
BENCHMARK(BM_RenderSavedBeat)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
} // namespace wf
