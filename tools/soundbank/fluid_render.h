// Offline rendering of acoustic sounds from the General MIDI SoundFont with FluidSynth.
// Each call makes its own synth (no audio driver, no shared state), so worker threads may call it at once.
#pragma once

#include "tools/soundbank/dsp.h"

#include <string>
#include <vector>

namespace wf::bank
{
// A note for the synth: start and held time in seconds, MIDI key and velocity.
struct FluidNote
{
    double start;
    int key;
    int velocity;
    double hold;
};

// What to play: a melodic program (bank 0) or a drum kit (bank 128, on the drum channel).
struct FluidPart
{
    int bank = 0;
    int program = 0;
    std::vector<FluidNote> notes;
    double cents = 0.0; // fine tuning (pitch bend) for SoundFont samples that sit off the key
};

// Renders the part for seconds at kRate. Throws std::runtime_error naming the SoundFont when it can not load.
Sound RenderFluid(const std::string& soundFont, const FluidPart& part, double seconds);

// Quietens FluidSynth's own console messages (warnings go nowhere, errors to stderr). Call once from main.
void QuietFluidLog();
} // namespace wf::bank
