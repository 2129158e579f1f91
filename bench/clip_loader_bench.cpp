// Loading the eighteen sounds the main screen's rows start with, as a render's screen build does:
// each file read, checked and converted into a clip in the mix's format (48 kHz stereo, the bank's
// own). Counter "MB_per_s": megabytes of clip values made per second.
#include "app/main_screen_voices.h"
#include "library/sound_catalog.h"
#include "platform/audio/clip_loader.h"

#include <benchmark/benchmark.h>
#include <string>

namespace wf
{
namespace
{
void BM_LoadFirstRowSounds(benchmark::State& state)
{
    constexpr std::array<std::string_view, 3> kFolders = {kDrumFolder, kBassFolder, kBassFolder};
    double bytes = 0.0;
    for (auto _ : state)
        for (std::size_t group = 0; group < kFirstRowSounds.size(); ++group)
            for (const std::string_view name : kFirstRowSounds[group])
            {
                const auto clip =
                    ClipLoader::LoadBuiltIn(std::string(kFolders[group]) + std::string(name), 48000.0, 2);
                if (clip == nullptr)
                {
                    state.SkipWithError("a first sound is missing from the bank");
                    return;
                }
                bytes += static_cast<double>(clip->Frames() * clip->Channels()) * sizeof(float);
            }
    state.counters["MB_per_s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadFirstRowSounds)->Unit(benchmark::kMillisecond);
} // namespace
} // namespace wf
