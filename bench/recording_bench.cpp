// The mix recorder: how long the stop of a long recording takes (target under 0.5 s for ten
// minutes), how fast the writer thread empties the capture queue, and that a one-hour capture keeps
// the process's memory flat. The benchmark thread plays the audio thread, handing the recorder
// 256-frame blocks as fast as the writer takes them. Counters: "stop_s" seconds from the stop to a
// finished, named WAV file; "MB_per_s" writer throughput; "rss_growth_MB" resident memory gained over
// the capture; "missed_frames" frames the queue had no room for (0 here, since the feeder waits).
#include "platform/audio/audio_mixer.h"
#include "platform/log.h"
#include "recording/mix_recorder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace wf
{
namespace
{
constexpr int kRecordBlock = 256;
constexpr double kRecordRate = 48000.0;

// One second of a 330 Hz tone in stereo blocks, repeated by the feeder.
std::vector<float> Tone()
{
    std::vector<float> values(48000 * 2);
    for (std::size_t f = 0; f < 48000; ++f)
        values[2 * f] = values[2 * f + 1] =
            0.6f * static_cast<float>(std::sin(0.0431969 * static_cast<double>(f)));
    return values;
}

// Feeds seconds of audio to the recorder as the audio thread would, waiting whenever its queue is
// nearly full so that nothing is missed.
void Feed(MixRecorder& recorder, double seconds)
{
    static const std::vector<float> tone = Tone();
    const auto blocks = static_cast<std::int64_t>(seconds * kRecordRate / kRecordBlock);
    const int roomNeeded = kRecordBlock * 4;
    const int capacity = static_cast<int>(kRecordRate) * MixRecorder::kFifoSeconds;
    for (std::int64_t b = 0; b < blocks; ++b)
    {
        while (recorder.QueuedFrames() > capacity - roomNeeded)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto at = static_cast<std::size_t>((b * kRecordBlock) % (48000 - kRecordBlock)) * 2;
        recorder.OnMix(tone.data() + at, kRecordBlock, 2, b * kRecordBlock);
    }
}

// A fresh folder under the system's temp folder, removed with its recordings afterwards.
struct ScratchFolder
{
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wubforge-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:")
        {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    return 0.0;
}

void BM_StopOfTenMinuteRecording(benchmark::State& state)
{
    const double minutes = static_cast<double>(state.range(0));
    Log::SetQuiet(true);
    AudioMixer mixer(kRecordRate, 2, 1024);
    double stopSeconds = 0.0;
    std::int64_t missed = 0;
    for (auto _ : state)
    {
        ScratchFolder folder;
        MixRecorder recorder(mixer, folder.path);
        recorder.StartAudioListenerRecording();
        Feed(recorder, minutes * 60.0);
        const auto start = std::chrono::steady_clock::now();
        const auto result = recorder.StopAudioListenerRecording("Audio Recording (1)");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        stopSeconds = seconds;
        missed = result.missedFrames;
        if (!result.saved) state.SkipWithError("the recording was not saved");
    }
    state.counters["stop_s"] = stopSeconds;
    state.counters["missed_frames"] = static_cast<double>(missed);
}
BENCHMARK(BM_StopOfTenMinuteRecording)
    ->Arg(10)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WriterThroughput(benchmark::State& state)
{
    Log::SetQuiet(true);
    AudioMixer mixer(kRecordRate, 2, 1024);
    double seconds = 0.0;
    std::int64_t bytes = 0;
    for (auto _ : state)
    {
        ScratchFolder folder;
        MixRecorder recorder(mixer, folder.path);
        recorder.StartAudioListenerRecording();
        const auto start = std::chrono::steady_clock::now();
        Feed(recorder, 120.0);
        const auto result = recorder.StopAudioListenerRecording("Audio Recording (1)");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        seconds += s;
        bytes += result.frames * 4;
    }
    state.SetBytesProcessed(bytes);
    state.counters["MB_per_s"] = static_cast<double>(bytes) / seconds / 1e6;
    state.counters["x_realtime"] = static_cast<double>(bytes) / (kRecordRate * 4) / seconds;
}
BENCHMARK(BM_WriterThroughput)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OneHourCaptureMemory(benchmark::State& state)
{
    Log::SetQuiet(true);
    AudioMixer mixer(kRecordRate, 2, 1024);
    for (auto _ : state)
    {
        ScratchFolder folder;
        MixRecorder recorder(mixer, folder.path);
        recorder.StartAudioListenerRecording();
        Feed(recorder, 10.0); // the queue and the writer's buffers are in use from here on
        const double before = ResidentMegabytes();
        Feed(recorder, 3590.0);
        const double after = ResidentMegabytes();
        const auto result = recorder.StopAudioListenerRecording("Audio Recording (1)");
        state.counters["rss_growth_MB"] = after - before;
        state.counters["file_MB"] = static_cast<double>(result.frames * 4 + 44) / 1e6;
    }
}
BENCHMARK(BM_OneHourCaptureMemory)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
} // namespace wf
