// A saved beat is about five thousand flat keys written and read one by one within a frame.
#include "platform/log.h"
#include "platform/preferences.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kBeatKeys = 5000;

struct BenchFolder
{
    BenchFolder() : path(fs::temp_directory_path() / ("wf-prefs-bench-" + std::to_string(::getpid())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
        wf::Log::SetQuiet(true);
    }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
};

std::vector<std::string> BeatKeys(int slot)
{
    std::vector<std::string> keys;
    keys.reserve(kBeatKeys);
    for (int i = 0; i < kBeatKeys; ++i)
        keys.push_back(std::to_string(slot) + "BT" + std::to_string(i));
    return keys;
}

void WriteBeat(wf::Preferences& p, const std::vector<std::string>& keys, int round)
{
    for (size_t i = 0; i < keys.size(); ++i)
        p.SetInt(keys[i], int(i + round) & 1);
}

// Writing a whole beat and committing it (one transaction, synced to disk).
void BM_SaveBeat(benchmark::State& state)
{
    BenchFolder folder;
    wf::Preferences p(folder.path / "preferences.db");
    const auto keys = BeatKeys(7);
    int round = 0;
    for (auto _ : state)
    {
        WriteBeat(p, keys, ++round);
        benchmark::DoNotOptimize(p.Save());
    }
    state.counters["keys/s"] = benchmark::Counter(double(kBeatKeys) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveBeat)->Unit(benchmark::kMillisecond);

// Reading a whole saved beat back, in a store that also holds 35 other beats.
void BM_LoadBeat(benchmark::State& state)
{
    BenchFolder folder;
    {
        wf::Preferences p(folder.path / "preferences.db");
        for (int slot = 1; slot <= 36; ++slot)
            WriteBeat(p, BeatKeys(slot), slot);
        p.Save();
    }
    wf::Preferences p(folder.path / "preferences.db");
    const auto keys = BeatKeys(7);
    for (auto _ : state)
    {
        int on = 0;
        for (const auto& key : keys)
            on += p.GetInt(key, 0);
        benchmark::DoNotOptimize(on);
    }
    state.counters["keys/s"] = benchmark::Counter(double(kBeatKeys) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadBeat)->Unit(benchmark::kMillisecond);

// Opening the store with 36 saved beats (includes the integrity check of the file).
void BM_OpenFullStore(benchmark::State& state)
{
    BenchFolder folder;
    {
        wf::Preferences p(folder.path / "preferences.db");
        for (int slot = 1; slot <= 36; ++slot)
            WriteBeat(p, BeatKeys(slot), slot);
        p.Save();
    }
    for (auto _ : state)
    {
        wf::Preferences p(folder.path / "preferences.db");
        benchmark::DoNotOptimize(p.GetInt("7BT0", 0));
    }
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMillisecond);
} // namespace
