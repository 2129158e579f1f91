// The generator's electronic instruments: a subtractive/FM patch for basses, pads and leads, and the drum
// voices (kicks, snares, claps, hats, toms) and effect sounds, each a function of plain parameters.
// Build-time code; each call uses only its own state and the noise it is given.
#pragma once

#include "tools/soundbank/dsp.h"

#include <vector>

namespace wf::bank
{
enum class Lfo
{
    Sine,
    Triangle,
    Square,
    SawDown
};

// One note of the patch engine: oscillators -> filter (envelope and LFO) -> drive -> amplifier.
struct Patch
{
    double note = 33.0;    // MIDI note of the fundamental
    double gate = 1.0;     // seconds held
    double attack = 0.004, decay = 0.3, sustain = 0.8, release = 0.15;
    double sine = 0.0, saw = 1.0, square = 0.0, triangle = 0.0, noise = 0.0;
    double sub = 0.0;        // sine one octave below the note
    double pulseWidth = 0.5;
    int voices = 1;          // saw voices spread by detune
    double detuneCents = 0.0;
    double fmRatio = 0.0, fmIndex = 0.0, fmIndexDecay = 0.0; // sine modulator on the sine carrier
    double cutoff = 1200.0, resonance = 0.8;
    double envOctaves = 0.0, envDecay = 0.15; // filter envelope: octaves above cutoff at the start
    double lfoRate = 0.0, lfoOctaves = 0.0, lfoRateEnd = -1.0;
    Lfo lfoShape = Lfo::Sine;
    FilterType filter = FilterType::Low;
    double drive = 0.0;
    double glideSemitones = 0.0, glideTime = 0.05; // pitch starts this far off and slides in
    double vibratoRate = 0.0, vibratoCents = 0.0, vibratoDelay = 0.3;
    double width = 0.0;      // stereo spread of the detuned voices (0 mono, 1 wide)
    double body = 0.0;       // extra clean sine at the fundamental, keeps the root heard under heavy filtering
};

// Renders one note of the patch (gate plus release).
Sound RenderPatch(const Patch& patch, Noise& noise);

// One note of a phrase: start and gate in seconds, note as MIDI.
struct PhraseNote
{
    double start;
    double note;
    double gate;
};
// Renders a phrase by re-triggering the patch at each note.
Sound RenderPhrase(Patch patch, const std::vector<PhraseNote>& notes, Noise& noise);

struct KickParams
{
    double startHz = 160.0, endHz = 50.0, sweep = 0.04; // pitch falls exponentially from start to end
    double decay = 0.35, hold = 0.02;                    // amplitude hold, then exponential decay
    double click = 0.3, clickHz = 3500.0;                // beater click: filtered noise burst
    double noise = 0.0, noiseDecay = 0.03;               // extra noisy attack layer
    double drive = 0.0;
    double length = 0.8;
    double tail = 0.0, tailHz = 55.0, tailDecay = 0.6;   // tuned sub tail (808-style boom)
};
Sound RenderKick(const KickParams& params, Noise& noise);

struct SnareParams
{
    double toneHz = 185.0, tone2Hz = 330.0, toneDecay = 0.07, toneMix = 0.5;
    double pitchDrop = 1.3; // tone starts this many times higher
    double noiseMix = 0.8, noiseDecay = 0.16, noiseLowHz = 1200.0, noiseHighHz = 9000.0;
    double snap = 0.2; // short bright click
    double drive = 0.0;
    double length = 0.5;
};
Sound RenderSnare(const SnareParams& params, Noise& noise);

struct ClapParams
{
    int bursts = 4;
    double spacing = 0.011, burstDecay = 0.006;
    double bandHz = 1300.0, q = 1.2;
    double tailDecay = 0.18;
    double length = 0.6;
};
Sound RenderClap(const ClapParams& params, Noise& noise);

struct HatParams
{
    double decay = 0.05;
    double metal = 0.7, noise = 0.4;  // metallic square cluster against plain noise
    double scale = 1.0;               // transposes the metallic cluster
    double bandHz = 10000.0, highHz = 7000.0;
    double length = 0.3;
    double attack = 0.0005;
};
Sound RenderHat(const HatParams& params, Noise& noise);

struct TomParams
{
    double note = 45.0;        // settles on this note
    double bend = 1.6;         // starts this many times higher
    double bendTime = 0.05;
    double decay = 0.35;
    double noise = 0.15;
    double drive = 0.0;
    double length = 0.9;
    double fm = 0.0;           // a touch of FM for electronic toms
};
Sound RenderTom(const TomParams& params, Noise& noise);

// Effect sounds.
struct SweepParams
{
    double startHz, endHz;   // pitch (or filter centre for noise) from start to end, exponential
    double seconds;
    double noise = 0.0;      // 0 pure tone, 1 pure filtered noise
    double q = 4.0;          // resonance of the noise filter
    double startLevel = 1.0, endLevel = 1.0; // amplitude ramps linearly between these
    int wave = 0;            // 0 sine, 1 saw, 2 square
    double drive = 0.0;
    double tremoloHz = 0.0;
};
// Risers, downlifters, zaps, lasers and drops.
Sound RenderSweep(const SweepParams& params, Noise& noise);

// A struck metal or bell: FM with an inharmonic ratio, decaying.
Sound RenderMetal(double hz, double ratio, double index, double decay, double length);

// A dub siren: square wave whose pitch an LFO swings between two notes.
Sound RenderSiren(double lowNote, double highNote, double rateHz, double seconds, Noise& noise);

// Repeats the first grain of a sound with a tightening gate (glitch stutter).
Sound Stutter(const Sound& source, double grainSeconds, int repeats, double shrink);
} // namespace wf::bank
