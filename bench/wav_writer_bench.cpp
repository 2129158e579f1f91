// The render's WAV writer: converting, clamping, counting and finding the peak of 30 s of a stereo
// mix handed over in 1024-frame blocks, with the file's pieces written (the file is dropped rather
// than synced, so the figure is the writer's own work). Counter "x_realtime": seconds of audio
// written per second.
#include "platform/audio/wav_writer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace wf
{
namespace
{
void BM_WavWriterWrite(benchmark::State& state)
{
    constexpr int kFrames = 1024;
    constexpr int kBlocks = 30 * 48000 / kFrames;
    std::vector<float> block(2 * kFrames);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = 1.1f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    const auto out =
        std::filesystem::temp_directory_path() / ("wubforge-bench-" + std::to_string(::getpid()) + ".wav");
    WavWriter wav;
    for (auto _ : state)
    {
        if (!wav.Open(out, 48000, 2)) state.SkipWithError("the bench file could not be made");
        for (int b = 0; b < kBlocks; ++b)
            wav.Write(block.data(), kFrames);
        benchmark::DoNotOptimize(wav.Peak());
        wav.Abandon();
    }
    state.counters["x_realtime"] =
        benchmark::Counter(30.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WavWriterWrite)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace wf
