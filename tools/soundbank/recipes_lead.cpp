// The four lead-pad sounds: sustained leads on A4, C5, E5 and G5 that keep sounding while a pad is held.
#include "tools/soundbank/recipes.h"
#include "tools/soundbank/synth.h"

namespace wf::bank
{
namespace
{
using namespace key;

constexpr double kHold = 6.4;

FinishRules Held()
{
    FinishRules rules;
    rules.maxSeconds = 7.2;
    rules.minSeconds = 6.5;
    rules.fadeSeconds = 0.08;
    return rules;
}
} // namespace

std::vector<Recipe> LeadRecipes()
{
    std::vector<Recipe> leads;
    // Warm detuned saws with a late vibrato, in a little space.
    leads.push_back({"Lead/", "Lead 1", [](Studio& s) {
        Patch p;
        p.note = A4; p.gate = kHold; p.saw = 1.0; p.voices = 5; p.detuneCents = 12.0; p.width = 0.7;
        p.cutoff = 2400.0; p.envOctaves = 0.8; p.envDecay = 0.3; p.resonance = 0.9;
        p.attack = 0.02; p.decay = 0.4; p.sustain = 0.85; p.release = 0.3;
        p.vibratoRate = 5.0; p.vibratoCents = 12.0; p.vibratoDelay = 0.5;
        auto lead = RenderPatch(p, s.noise);
        Echo(lead, 0.375, 0.3, 0.2, true, 3000.0);
        Reverb(lead, 0.6, 0.5, 0.15);
        return lead;
    }, Held()});
    // A hollow pulse, gently chorused by a second voice.
    leads.push_back({"Lead/", "Lead 2", [](Studio& s) {
        Patch p;
        p.note = C5; p.gate = kHold; p.saw = 0.0; p.square = 1.0; p.pulseWidth = 0.35; p.voices = 2; p.detuneCents = 6.0;
        p.width = 0.6; p.cutoff = 3000.0; p.resonance = 0.8; p.attack = 0.015; p.decay = 0.3; p.sustain = 0.8; p.release = 0.25;
        p.vibratoRate = 5.5; p.vibratoCents = 10.0; p.vibratoDelay = 0.4;
        auto lead = RenderPatch(p, s.noise);
        Reverb(lead, 0.5, 0.5, 0.15);
        return lead;
    }, Held()});
    // A breathy, flute-like triangle.
    leads.push_back({"Lead/", "Lead 3", [](Studio& s) {
        Patch p;
        p.note = E5; p.gate = kHold; p.saw = 0.0; p.triangle = 1.0; p.sine = 0.4; p.noise = 0.03; p.cutoff = 4500.0;
        p.resonance = 0.7; p.attack = 0.06; p.decay = 0.5; p.sustain = 0.9; p.release = 0.3;
        p.vibratoRate = 4.8; p.vibratoCents = 14.0; p.vibratoDelay = 0.6;
        auto lead = RenderPatch(p, s.noise);
        Reverb(lead, 0.8, 0.5, 0.2);
        return lead;
    }, Held()});
    // The SoundFont's saw lead, held.
    leads.push_back({"Lead/", "Lead 4", [](Studio& s) {
        auto lead = s.Play(81, {{0.0, G5, 100, kHold}}, kHold + 1.0);
        Filter(lead, FilterType::Low, 5000.0, 0.7);
        Reverb(lead, 0.6, 0.5, 0.15);
        return lead;
    }, Held()});
    return leads;
}
} // namespace wf::bank
