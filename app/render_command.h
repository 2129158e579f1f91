// `wubforge render`: the real main screen without a window, a demonstration beat programmed through
// the same keys a user taps, the frame loop on a manual clock and the offline device rendering as
// fast as it can, the final mix written as a 16-bit PCM WAV file (message thread: the calling thread
// is also the audio thread while it renders).
#pragma once

#include "app/command_line.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wf
{
class PreferenceStore;
class ScreenObject;

// Where a render's time went, in seconds of a steady clock; `wubforge render --times` prints them.
struct RenderTimes
{
    double start = 0.0;        // from the process's start to the render's first step (JUCE's start-up)
    double screenBuild = 0.0;  // building the main screen offline
    double screenSounds = 0.0; // of which loading its sounds
    double frameLoop = 0.0;    // frames run and taps pressed, the beat loaded into the screen included
    double frameSounds = 0.0;  // of which loading the beat's sounds
    double mix = 0.0;          // the offline device rendering the final mix
    double writing = 0.0;      // converting and writing the WAV, its sync and rename (on the mix thread)
    double writingWait = 0.0;  // of which waiting for the writer thread: the part not hidden by the mix
    double writingClose = 0.0; // of which the file's sync to the disk and its rename into place
    double exit = 0.0;         // the screen taken down (the command leaves it to the process's end)

    RenderTimes& operator+=(const RenderTimes& other);
};

struct RenderReport
{
    bool ok = false;
    std::int64_t frames = 0;   // audio frames written
    double seconds = 0.0;      // their length
    double wallSeconds = 0.0;  // time it took
    double realTimeMultiple = 0.0;
    float peak = 0.0f;         // largest absolute value of the mix
    std::int64_t clipped = 0;  // values beyond full scale, clamped in the file
    std::string problem;       // why nothing was saved (empty when ok); the old file is then kept
    RenderTimes times;
};

// The demonstration beat's taps, in order, at the frame they happen (60 frames per second):
// each presses a named key or a step key of the grid on the main screen.
struct DemoTap
{
    int frame = 0;
    // A named key (a pad or a control of the screen contract), or empty for a step key.
    const char* key = nullptr;
    int row = 0;        // step key: grid row 0-5
    int buttonIndex = 0; // step key: 0-191 under the row (drum 0-63, bass 64-127, sample 128-191)
};
const std::vector<DemoTap>& DemoBeat();

// The most frames a render mixes at a time: all of one frame's audio (800 at 60 frames a second)
// in one block. The voices are exact to the sample, but what an effect makes of a block may depend on
// where the block begins and on the largest block it was made ready for.
inline constexpr int kRenderBlockFrames = 1024;
// A beat read from a file whose voices run through no effect is mixed this many frames' audio at a
// time, after running them (nothing plays into a beat's render after its start): each voice then pays
// its bookkeeping fewer times, and the file is the same to the bit.
inline constexpr int kBeatFramesPerMix = 2;

// Presses one tap on a built main screen; false (with a log line) when its key is missing or hidden.
bool PressDemoTap(ScreenObject& mainScreen, const DemoTap& tap);

// Threads a render uses when none are asked for: as many as it has cores for, up to this many.
inline constexpr int kDefaultRenderThreads = 5;
// How a render of `threads` threads in all shares them out (0: the default for the cores it may run on,
// which writes the file on a thread of its own even on one core).
struct RenderThreading
{
    int mix = 1;         // threads rendering the voices, the render's own thread among them
    bool writer = false; // the file written on a thread of its own, beside the mix
    // The master limiter run by the writer's thread: where it has a core of its own (on one core the
    // limiter is cheaper on the mix's thread, over the block still in the cache).
    bool limiterBeside = false;
};
RenderThreading ChooseRenderThreading(int threads);

// Renders `seconds` of the demonstration beat into out (sample rate 48000, stereo), mixing at most
// blockFrames (1 to kRenderBlockFrames) at a time on `threads` threads (as ChooseRenderThreading).
// onFrame, when given, runs after every frame (tests and benchmarks look at the screen there).
RenderReport RenderDemo(double seconds, const std::filesystem::path& out,
                        const std::function<void(ScreenObject& mainScreen, int frame)>& onFrame = {},
                        int blockFrames = kRenderBlockFrames, int threads = 1);

// ---- Rendering a saved beat ------------------------------------------------------------------------
// The beat is loaded into the real main screen as the saved-beats panel loads it, and plays from its
// first step; one loop lasts until every playing group is back at its first step together.

// How long a saved beat is rendered and what is written beside the mix.
struct BeatRenderOptions
{
    double seconds = 30.0; // the length when `loops` is 0
    int loops = 0;         // whole loops instead
    // The file loops seamlessly: it starts with what rings on from the loop before (the tails of its
    // own last loop), as the beat sounds once it has gone round (needs `loops`).
    bool loopExact = false;
    // When given: drums.wav, bass.wav and samples.wav there, each one group alone, sample-aligned.
    std::filesystem::path stems;
    // The most frames mixed at a time: 1 to kRenderBlockFrames, or to kBeatFramesPerMix times as many
    // for a beat of a file without effects.
    int blockFrames = kRenderBlockFrames * kBeatFramesPerMix;
    int threads = 1; // threads in all, as ChooseRenderThreading takes them
};
inline constexpr double kMaxRenderSeconds = 3600.0;

struct BeatRenderReport : RenderReport
{
    double loopSeconds = 0.0; // one loop of the beat
    int stems = 0;            // stem files written
};

// Renders saved beat `slot` of `store` into out (48000 Hz, stereo, 16-bit).
BeatRenderReport RenderSavedBeat(PreferenceStore& store, int slot, const BeatRenderOptions& options,
                                 const std::filesystem::path& out);
// Renders the beat of a beat file; a file that is not a beat gives the reason as the problem.
BeatRenderReport RenderBeatFile(const std::filesystem::path& beat, const BeatRenderOptions& options,
                                const std::filesystem::path& out);

// The command: renders, prints the length and the multiple of real time, then ends the process with
// its exit code, taking nothing apart (the file is in place by then); returns only in name.
int RunRenderCommand(const CommandLine::Render& options);
} // namespace wf
