// The recipe table: for every name of both catalogs and the four leads, how its sound is made.
// Build-time code; a recipe's make function uses only the studio it is handed, so recipes run in parallel.
#pragma once

#include "tools/soundbank/dsp.h"
#include "tools/soundbank/finish.h"
#include "tools/soundbank/fluid_render.h"

#include <functional>
#include <string>
#include <vector>

namespace wf::bank
{
// What a recipe may use: the SoundFont for acoustic sounds and its own seeded noise.
struct Studio
{
    std::string soundFont;
    Noise noise;

    // One hit of a General MIDI drum kit (bank 128).
    Sound Kit(int kit, int key, int velocity, double seconds) const;
    // Notes of a melodic General MIDI program, optionally fine-tuned by cents.
    Sound Play(int program, std::vector<FluidNote> notes, double seconds, double cents = 0.0) const;
};

struct Recipe
{
    std::string folder; // "Drum/", "Bass/" or "Lead/"
    std::string name;
    std::function<Sound(Studio&)> make;
    FinishRules rules;
};

// The notes of the bank's key, A minor (A4 = 440 Hz): every tonal sound sits on these.
namespace key
{
inline constexpr int A1 = 33, B1 = 35, C2 = 36, D2 = 38, E2 = 40, F2 = 41, G2 = 43;
inline constexpr int E1 = 28, F1 = 29, G1 = 31;
inline constexpr int A2 = 45, B2 = 47, C3 = 48, D3 = 50, E3 = 52, F3 = 53, G3 = 55;
inline constexpr int A3 = 57, B3 = 59, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67;
inline constexpr int A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81;
} // namespace key

// General MIDI kits and drum keys used by the acoustic recipes.
namespace gm
{
inline constexpr int kStandard = 0, kRoom = 8, kPower = 16, kElectronic = 24, kTr808 = 25, kJazz = 32, kBrush = 40,
                     kOrchestra = 48;
inline constexpr int kKick2 = 35, kKick1 = 36, kSideStick = 37, kSnare1 = 38, kClap = 39, kSnare2 = 40,
                     kClosedHat = 42, kPedalHat = 44, kLowTom = 45, kOpenHat = 46, kCrash = 49, kRide = 51,
                     kSplash = 55, kCrash2 = 57;
} // namespace gm

// Every drum recipe, one per catalog name.
std::vector<Recipe> DrumRecipes();
// Every bass and sample recipe, one per distinct catalog name ("Sample A" once).
std::vector<Recipe> BassRecipes();
// The four lead recipes.
std::vector<Recipe> LeadRecipes();
// All of them.
std::vector<Recipe> BankRecipes();

// A chord: the keys struck together at start.
std::vector<FluidNote> Chord(std::initializer_list<int> keys, double start, int velocity, double hold);
} // namespace wf::bank
