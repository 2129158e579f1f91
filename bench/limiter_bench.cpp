// Cost of the master limiter on one 256-frame stereo block of the final mix: a quiet mix that never
// needs limiting, and a dense, loud one that keeps it busy on every block. Each block is first copied
// from a second of prepared audio (the limiter works in place); "copy only" is that copy alone, to be
// taken off the other two figures.
#include "platform/audio/master_limiter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace wf
{
namespace
{
constexpr int kLimiterRate = 48000;
constexpr int kLimiterBlock = 256;

// One second of stereo: a bass, a mid tone and noise, scaled so that its largest value is `peak`.
std::vector<float> Mix(float peak)
{
    std::vector<float> values(2 * kLimiterRate);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int f = 0; f < kLimiterRate; ++f)
    {
        const double t = static_cast<double>(f) / kLimiterRate;
        const double tone = std::sin(2.0 * M_PI * 55.0 * t) + 0.5 * std::sin(2.0 * M_PI * 220.0 * t);
        values[2 * f] = static_cast<float>(tone) + 0.4f * noise(random);
        values[2 * f + 1] = static_cast<float>(tone) + 0.4f * noise(random);
    }
    float largest = 0.0f;
    for (float v : values)
        largest = std::max(largest, std::fabs(v));
    for (float& v : values)
        v *= peak / largest;
    return values;
}

void RunBlocks(benchmark::State& state, float peak, bool limit)
{
    const auto source = Mix(peak);
    MasterLimiter limiter;
    limiter.Prepare(kLimiterRate);
    std::vector<float> block(2 * kLimiterBlock);
    std::size_t at = 0;
    for (auto _ : state)
    {
        std::memcpy(block.data(), source.data() + at, sizeof(float) * block.size());
        if (limit) limiter.Process(block.data(), kLimiterBlock, 2);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
        at = (at + block.size()) % (source.size() - block.size());
    }
    state.counters["gain"] = limiter.Gain();
}

void BM_MasterLimiterQuietBlock(benchmark::State& state)
{
    RunBlocks(state, 0.8f, true);
}
BENCHMARK(BM_MasterLimiterQuietBlock);

void BM_MasterLimiterLoudBlock(benchmark::State& state)
{
    RunBlocks(state, 2.5f, true);
}
BENCHMARK(BM_MasterLimiterLoudBlock);

void BM_MasterLimiterCopyOnly(benchmark::State& state)
{
    RunBlocks(state, 2.5f, false);
}
BENCHMARK(BM_MasterLimiterCopyOnly);
} // namespace
} // namespace wf
