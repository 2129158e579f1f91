// Drum recipes: synthesised kicks, snares, claps, hats, toms and effects; acoustic kit hits from the SoundFont.
#include "tools/soundbank/recipes.h"
#include "tools/soundbank/synth.h"

#include <array>
#include <cmath>

namespace wf::bank
{
namespace
{
using namespace key;
using namespace gm;

// Only the length limit is changed here; the fade and all other rules stay at their FinishRules
// defaults.
FinishRules Hit(double maxSeconds = 3.0)
{
    FinishRules rules;
    rules.maxSeconds = maxSeconds;
    return rules;
}

// Collects the drum recipes in the order they are added. Entries are callables that run later
// against a Studio, so filling the table renders nothing.
class DrumTable
{
public:
    // The lambda is stored and run after the adding function has returned, so it must hold copies
    // of its row and index. Unless told otherwise, a recipe gets the 3 second limit of Hit.
    void Add(std::string name, std::function<Sound(Studio&)> make, FinishRules rules = Hit())
    {
        _recipes.push_back({"Drum/", std::move(name), std::move(make), rules});
    }
    // Hands the list over by move and leaves the table empty, so call it last and once.
    std::vector<Recipe> Take() { return std::move(_recipes); }

private:
    std::vector<Recipe> _recipes;
};

// Acoustic kicks keep their body and lose the boxy upper mids, so they sit under the bass.
Sound Focus(Sound s, double lowpassHz)
{
    // The sound comes in by value, so filtering in place here leaves the caller's sound alone and
    // lets the call be nested around a render.
    Filter(s, FilterType::Low, lowpassHz, 0.6);
    return s;
}

Sound HatFocus(Sound s, double highpassHz)
{
    // The same filter runs twice on purpose, which doubles the slope below the cutoff: a low part
    // that one pass lowers by 12 dB drops by 24 dB after both. Removing one pass would let more of
    // the low end back into every acoustic hat.
    Filter(s, FilterType::High, highpassHz, 0.7);
    Filter(s, FilterType::High, highpassHz, 0.7);
    return s;
}

// How a shared kit sample is turned into its own sound: played faster or slower, filtered, driven, roomed.
struct Treatment
{
    // The tables fill this by position, so {1.41, 11000.0} means a ratio and a low-pass, and {}
    // leaves the sample as it is. Zero switches a step off, except for the ratio, whose neutral
    // value is 1.0. The ratios lie near semitone steps: three semitones are 1.19 or 0.84, five are
    // 1.33 or 0.75.
    double ratio = 1.0, lowpass = 0.0, highpass = 0.0, drive = 0.0, room = 0.0, echo = 0.0;
};

// Steps run in a fixed order: pitch, filters, drive, then room and echo. Resampling must come
// first, because it would shift the cutoffs of filters already applied and stretch or shrink the
// room tail and the echo spacing.
Sound Treat(Sound s, const Treatment& t)
{
    if (t.ratio != 1.0)
        s = Resample(s, t.ratio);
    if (t.lowpass > 0.0)
        Filter(s, FilterType::Low, t.lowpass, 0.7);
    if (t.highpass > 0.0)
        Filter(s, FilterType::High, t.highpass, 0.7);
    if (t.drive > 0.0)
        DriveSound(s, t.drive);
    // One number sets both the first reverb value and the last: room 0.5 gives 0.8 and 0.5, so a
    // larger room is also a more audible one.
    if (t.room > 0.0)
        Reverb(s, 0.3 + t.room, 0.4, t.room);
    // The field itself is the delay in seconds; 0.125 is a sixteenth at 120 beats per minute and
    // 0.1875 a dotted sixteenth.
    if (t.echo > 0.0)
        Echo(s, t.echo, 0.35, 0.45, true, 5000.0);
    return s;
}

void AddKicks(DrumTable& t)
{
    t.Add("Kick", [](Studio& s) {
        KickParams k;
        k.startHz = 150.0; k.endHz = 50.0; k.sweep = 0.045; k.decay = 0.3; k.click = 0.35; k.length = 0.7;
        return RenderKick(k, s.noise);
    });
    // Drum1-Drum12: the acoustic kits' bass drums, then the machine ones.
    struct AcousticKick
    {
        int kit, key, velocity;
        double pitch, lowpass, drive;
    };
    // Row order gives the names Drum1 to Drum6. Only the power kit row asks for drive.
    static constexpr std::array<AcousticKick, 6> kAcoustic = {{
        {kStandard, kKick1, 120, 1.0, 3000.0, 0.0},
        {kStandard, kKick2, 110, 1.0, 2500.0, 0.0},
        {kRoom, kKick1, 120, 1.0, 2500.0, 0.0},
        {kPower, kKick1, 127, 1.0, 3500.0, 0.5},
        {kJazz, kKick1, 105, 1.0, 2000.0, 0.0},
        {kElectronic, kKick1, 120, 1.0, 4000.0, 0.0},
    }};
    for (std::size_t i = 0; i < kAcoustic.size(); ++i)
    {
        const auto a = kAcoustic[i];
        t.Add("Drum" + std::to_string(i + 1), [a](Studio& s) {
            // The drive comes after the low-pass, so the harmonics it adds to the power kit kick
            // stay in the sound.
            auto hit = Focus(s.Kit(a.kit, a.key, a.velocity, 1.2), a.lowpass);
            if (a.drive > 0.0)
                DriveSound(hit, a.drive);
            return hit;
        }, Hit(1.2));
    }
    struct MachineKick
    {
        double startHz, endHz, sweep, decay, click, drive, tail;
    };
    static constexpr std::array<MachineKick, 6> kMachine = {{
        {200.0, 55.0, 0.03, 0.25, 0.5, 0.0, 0.0},
        {120.0, 45.0, 0.06, 0.45, 0.15, 0.3, 0.0},
        {260.0, 60.0, 0.02, 0.18, 0.6, 1.0, 0.0},
        {110.0, 55.0, 0.03, 0.15, 0.1, 0.0, 0.9},
        {200.0, 65.0, 0.03, 0.25, 0.6, 0.6, 0.0},
        {320.0, 70.0, 0.015, 0.12, 0.8, 0.2, 0.0},
    }};
    for (std::size_t i = 0; i < kMachine.size(); ++i)
    {
        const auto m = kMachine[i];
        // Numbering goes on from the six acoustic kicks. If that table changes size, this offset
        // has to change with it, or names will collide or leave a gap.
        t.Add("Drum" + std::to_string(i + 7), [m](Studio& s) {
            KickParams k;
            k.startHz = m.startHz; k.endHz = m.endHz; k.sweep = m.sweep; k.decay = m.decay;
            // The tail is tuned to A1 so that it agrees with the key of the basses. Drum10 is the
            // one row with a tail level above zero.
            k.click = m.click; k.drive = m.drive; k.tail = m.tail; k.tailHz = NoteHz(A1); k.tailDecay = 0.5;
            k.length = 1.2;
            return RenderKick(k, s.noise);
        });
    }
}

void AddHats(DrumTable& t)
{
    t.Add("Open hat", [](Studio& s) {
        HatParams h;
        h.decay = 0.32; h.length = 1.0;
        return RenderHat(h, s.noise);
    });
    // The kits share some hat samples, so each hit gets its own pitch and treatment.
    struct AcousticHat
    {
        int kit, key, velocity;
        // The seconds serve twice: as the length asked of the kit and as the limit of the finished
        // recipe.
        double highpass, seconds;
        Treatment treat;
    };
    static const std::array<AcousticHat, 11> kAcoustic = {{
        {kStandard, kClosedHat, 100, 4000.0, 0.4, {}},
        {kStandard, kPedalHat, 100, 3000.0, 0.5, {0.8}},
        {kStandard, kOpenHat, 100, 4000.0, 1.5, {}},
        {kRoom, kClosedHat, 115, 3500.0, 0.4, {0.71}},
        {kPower, kClosedHat, 127, 4000.0, 0.4, {1.33, 0.0, 0.0, 2.5, 0.5}},
        {kElectronic, kClosedHat, 100, 7000.0, 0.4, {1.0, 0.0, 0.0, 0.0, 0.0, 0.125}},
        {kTr808, kClosedHat, 110, 4000.0, 0.4, {}},
        {kTr808, kOpenHat, 110, 4000.0, 1.2, {}},
        {kJazz, kClosedHat, 70, 5000.0, 1.0, {0.9, 0.0, 0.0, 0.0, 0.8}},
        {kBrush, kClosedHat, 100, 3500.0, 0.5, {1.41, 11000.0}},
        {kJazz, kOpenHat, 90, 4500.0, 1.5, {0.89}},
    }};
    for (std::size_t i = 0; i < kAcoustic.size(); ++i)
    {
        const auto a = kAcoustic[i];
        t.Add("HH " + std::to_string(i + 1), [a](Studio& s) {
            // The treatment comes first, so the high-pass cutoff stays where the table puts it
            // however far the sample was repitched, and it also cuts any low end that drive or
            // room brings in. HH 10 ends up as a band between 3500 and 11000 Hz.
            return HatFocus(Treat(s.Kit(a.kit, a.key, a.velocity, a.seconds), a.treat), a.highpass);
        }, Hit(a.seconds));
    }
    struct SynthHat
    {
        double decay, metal, noise, scale, band, high, length;
    };
    // Metal and noise are separate levels. The last row has no metal at all and is pure noise,
    // while the fifth is nearly all metal.
    static constexpr std::array<SynthHat, 6> kSynth = {{
        {0.035, 0.8, 0.3, 1.0, 10000.0, 7000.0, 0.25},
        {0.06, 0.5, 0.6, 1.3, 12000.0, 8000.0, 0.3},
        {0.18, 0.7, 0.4, 0.9, 9000.0, 6500.0, 0.7},
        {0.02, 0.2, 0.9, 1.0, 11000.0, 9000.0, 0.15},
        {0.09, 1.0, 0.1, 1.6, 8500.0, 6000.0, 0.4},
        {0.12, 0.0, 1.0, 1.0, 12000.0, 9000.0, 0.5},
    }};
    for (std::size_t i = 0; i < kSynth.size(); ++i)
    {
        const auto h = kSynth[i];
        // Starts at 12 because the eleven acoustic hats take HH 1 to HH 11.
        t.Add("HH " + std::to_string(i + 12), [h](Studio& s) {
            HatParams p;
            p.decay = h.decay; p.metal = h.metal; p.noise = h.noise; p.scale = h.scale;
            p.bandHz = h.band; p.highHz = h.high; p.length = h.length;
            return RenderHat(p, s.noise);
        });
    }
}

void AddSnares(DrumTable& t)
{
    // The empty braces give a SnareParams with its defaults, so this plain snare changes whenever
    // those defaults do.
    t.Add("Snare", [](Studio& s) { return RenderSnare({}, s.noise); });
    // Snare 1-16: both snares of eight acoustic kits; where kits share a sample, the treatment sets them apart.
    static constexpr std::array<int, 8> kKits = {kStandard, kRoom, kPower, kElectronic, kTr808, kJazz, kBrush, kOrchestra};
    // Two entries per kit, first and second snare, in the order of the kit list. Entry 5 (0.94
    // with drive), for example, belongs to the second snare of the power kit. Adding or moving a
    // kit means moving its pair here as well.
    static const std::array<Treatment, 16> kTreat = {{
        {}, {}, {0.89, 6000.0}, {1.12, 0.0, 300.0}, {}, {0.94, 0.0, 0.0, 1.0}, {}, {},
        {}, {1.06}, {}, {0.84, 4000.0}, {}, {}, {1.0, 0.0, 0.0, 0.0, 0.3}, {1.19, 0.0, 500.0},
    }};
    for (std::size_t i = 0; i < 16; ++i)
    {
        // Halving the index walks the kits and its parity picks the snare: i = 5 gives kit 2,
        // kPower, and kSnare2.
        const int kit = kKits[i / 2];
        const int key = i % 2 == 0 ? kSnare1 : kSnare2;
        const auto treat = kTreat[i];
        t.Add("Snare " + std::to_string(i + 1), [kit, key, i, treat](Studio& s) {
            // The velocity cycles through 100, 112 and 124, which stays under the MIDI maximum of
            // 127. Snare 15, the one with room, gets a limit of 1.2 seconds for its tail; the
            // others end by 0.7.
            return Treat(s.Kit(kit, key, 100 + static_cast<int>(i % 3) * 12, 0.9), treat);
        }, Hit(treat.room > 0.0 ? 1.2 : 0.7));
    }
    struct SynthSnare
    {
        double tone, tone2, toneDecay, toneMix, noiseDecay, low, high, snap, drive, crush;
    };
    static constexpr std::array<SynthSnare, 8> kSynth = {{
        {200.0, 340.0, 0.06, 0.6, 0.14, 1500.0, 9000.0, 0.3, 0.0, 0.0},
        {165.0, 290.0, 0.09, 0.8, 0.22, 900.0, 7000.0, 0.1, 0.4, 0.0},
        {240.0, 410.0, 0.04, 0.3, 0.09, 2500.0, 12000.0, 0.6, 0.0, 0.0},
        {180.0, 330.0, 0.05, 0.5, 0.3, 1200.0, 6000.0, 0.2, 1.2, 0.0},
        {150.0, 260.0, 0.12, 1.0, 0.12, 700.0, 5000.0, 0.0, 0.2, 0.0},
        {220.0, 380.0, 0.05, 0.4, 0.18, 1800.0, 10000.0, 0.4, 0.0, 6.0},
        {190.0, 500.0, 0.03, 0.3, 0.4, 3000.0, 14000.0, 0.5, 0.0, 0.0},
        {175.0, 310.0, 0.07, 0.7, 0.2, 1000.0, 8000.0, 0.2, 0.8, 8.0},
    }};
    for (std::size_t i = 0; i < kSynth.size(); ++i)
    {
        const auto v = kSynth[i];
        // Follows the sixteen kit snares, giving Snare 17 to Snare 24.
        t.Add("Snare " + std::to_string(i + 17), [v](Studio& s) {
            SnareParams p;
            p.toneHz = v.tone; p.tone2Hz = v.tone2; p.toneDecay = v.toneDecay; p.toneMix = v.toneMix;
            p.noiseDecay = v.noiseDecay; p.noiseLowHz = v.low; p.noiseHighHz = v.high; p.snap = v.snap; p.drive = v.drive;
            // The length grows with the noise decay so that a long snare isn't cut off: a decay of
            // 0.14 gives 0.86 seconds and the longest, 0.4, gives 1.9.
            p.length = 0.3 + v.noiseDecay * 4.0;
            auto snare = RenderSnare(p, s.noise);
            // Crush takes a whole number, but the row keeps it as a double like its neighbours,
            // with zero for off. It applies to Snare 22 with 6 and Snare 24 with 8.
            if (v.crush > 0.0)
                Crush(snare, static_cast<int>(v.crush), 3);
            return snare;
        });
    }
}

void AddRimShots(DrumTable& t)
{
    // Every kit plays the same side stick, so Rim Shot 1-14 are that stick pitched, filtered, driven and roomed.
    static const std::array<Treatment, 14> kTreat = {{
        {}, {0.84, 5000.0}, {1.19}, {1.0, 0.0, 1500.0}, {0.75}, {1.33, 0.0, 800.0}, {1.0, 0.0, 0.0, 2.0},
        {0.89, 0.0, 0.0, 0.0, 0.3}, {1.5}, {0.67, 3000.0}, {1.0, 0.0, 0.0, 0.0, 0.6}, {1.12, 0.0, 0.0, 0.0, 0.0, 0.1875},
        {1.0, 0.0, 2500.0}, {1.26, 0.0, 0.0, 2.5},
    }};
    for (std::size_t i = 0; i < kTreat.size(); ++i)
    {
        const auto treat = kTreat[i];
        // Room and echo ring on after the stick, so Rim Shot 8, 11 and 12 get 1.6 seconds. The
        // rest stop at 0.6, the same length the kit renders.
        const double seconds = treat.room > 0.0 || treat.echo > 0.0 ? 1.6 : 0.6;
        t.Add("Rim Shot " + std::to_string(i + 1), [treat](Studio& s) {
            return Treat(s.Kit(kStandard, kSideStick, 110, 0.6), treat);
        }, Hit(seconds));
    }
    // Machine rim shots: a short ringing tone over a click.
    struct Rim
    {
        double hz, decay, noise, drive;
    };
    static constexpr std::array<Rim, 5> kMachine = {{
        {1700.0, 0.012, 0.3, 0.0},
        {1100.0, 0.02, 0.2, 0.5},
        {2300.0, 0.008, 0.5, 0.0},
        {880.0, 0.03, 0.15, 1.0},
        {1400.0, 0.015, 0.6, 0.3},
    }};
    for (std::size_t i = 0; i < kMachine.size(); ++i)
    {
        const auto r = kMachine[i];
        t.Add("Rim Shot " + std::to_string(i + 15), [r](Studio& s) {
            // The ring is the body of the sound; the snare renderer then supplies the click. With
            // its tone level at zero only its noise part is left, and a decay of 0.01 seconds
            // keeps that to a tick. Drive is applied to the mix, so it binds the two together.
            auto ring = RenderMetal(r.hz, 1.48, 1.2, r.decay, 0.25);
            SnareParams click;
            click.toneMix = 0.0; click.noiseMix = r.noise; click.noiseDecay = 0.01; click.noiseLowHz = 2000.0;
            click.snap = 0.3; click.length = 0.1;
            ring.Mix(RenderSnare(click, s.noise));
            DriveSound(ring, r.drive);
            return ring;
        });
    }
}

void AddEffects(DrumTable& table)
{
    // Effects stay short enough to sit in a pattern: under two seconds.
    struct Short
    {
        DrumTable& table;
        // Gives each effect below the same limit of 1.8 seconds and passes it on to the real
        // table, which is held by reference.
        void Add(std::string name, std::function<Sound(Studio&)> make) { table.Add(std::move(name), std::move(make), Hit(1.8)); }
    } t{table};
    // Keeps a copy of the parameters and delays the render until a Studio is there to provide the
    // noise. Lists shorter than SweepParams leave the remaining fields at their defaults.
    auto sweep = [](SweepParams p) {
        return [p](Studio& s) { return RenderSweep(p, s.noise); };
    };
    t.Add("FX 1", sweep({400.0, 8000.0, 1.6, 1.0, 3.0, 0.25, 1.0}));
    t.Add("FX 2", sweep({8000.0, 300.0, 1.5, 1.0, 3.0, 1.0, 0.15}));
    t.Add("FX 3", sweep({2000.0, 80.0, 0.25, 0.0, 1.0, 1.0, 0.6}));
    t.Add("FX 4", [](Studio& s) {
        auto laser = RenderSweep({1500.0, 200.0, 0.18, 0.0, 1.0, 1.0, 0.8, 2}, s.noise);
        Echo(laser, 0.125, 0.5, 0.6, false, 3000.0);
        return laser;
    });
    t.Add("FX 5", [](Studio& s) {
        auto boom = RenderSweep({120.0, 35.0, 1.8, 0.0, 1.0, 1.0, 0.0, 0, 0.8}, s.noise);
        auto crack = RenderSweep({3000.0, 500.0, 0.4, 1.0, 1.0, 1.0, 0.0}, s.noise);
        // The crack is laid over the start of the boom at 0.6 of its level, before the reverb, so
        // both seem to sound in the same space.
        boom.Mix(crack, 0, 0.6f);
        Reverb(boom, 1.0, 0.4, 0.4);
        return boom;
    });
    t.Add("FX 6", [](Studio& s) {
        auto siren = RenderSiren(A4, E5, 3.0, 1.6, s.noise);
        Echo(siren, 0.375, 0.45, 0.5, true);
        return siren;
    });
    t.Add("FX 7", [](Studio& s) {
        Patch p;
        p.saw = 0.0; p.square = 0.6; p.cutoff = 5000.0; p.decay = 0.05; p.sustain = 0.4; p.release = 0.02;
        // Adding 12 raises a note constant by an octave. Notes start 0.08 seconds apart, and 0.05
        // of gate plus 0.02 of release is 0.07, so each one is over before the next begins.
        return RenderPhrase(p, {{0.0, A5, 0.05}, {0.08, C5 + 12, 0.05}, {0.16, E5 + 12, 0.05}, {0.24, A5 + 12, 0.08}}, s.noise);
    });
    t.Add("FX 8", [](Studio&) { return RenderMetal(NoteHz(D5), 1.41, 3.0, 0.4, 1.8); });
    t.Add("FX 9", [](Studio& s) {
        Patch p;
        p.saw = 1.0; p.noise = 0.3; p.note = A3; p.gate = 0.2; p.cutoff = 3000.0; p.resonance = 2.0;
        // Eight slices of 0.0625 seconds make half a second. The gate of 0.2 is longer than a
        // slice, so every slice falls within the held note.
        return Stutter(RenderPatch(p, s.noise), 0.0625, 8, 0.8);
    });
    t.Add("FX 10", sweep({600.0, 12000.0, 0.6, 1.0, 8.0, 0.4, 1.0}));
    t.Add("FX 11", sweep({NoteHz(A2), NoteHz(A4), 1.2, 0.0, 1.0, 0.3, 1.0, 1, 0.5}));
    t.Add("FX 12", [](Studio& s) {
        auto up = RenderSweep({300.0, 1400.0, 0.09, 0.5, 2.0, 1.0, 1.0, 1}, s.noise);
        auto down = RenderSweep({1400.0, 200.0, 0.14, 0.5, 2.0, 1.0, 0.3, 1}, s.noise);
        // The offset is the full length of the first sweep, so the second is joined on behind it
        // instead of overlapping: 0.09 seconds up, then 0.14 down.
        up.Mix(down, up.Frames());
        return up;
    });
    t.Add("FX 13", sweep({100.0, 3000.0, 0.15, 0.0, 1.0, 1.0, 0.7}));
    t.Add("FX 14", [](Studio& s) {
        auto laser = RenderSweep({2400.0, 300.0, 0.1, 0.0, 1.0, 1.0, 0.7, 2}, s.noise);
        Echo(laser, 0.1875, 0.55, 0.7, true, 5000.0);
        return laser;
    });
    t.Add("FX 15", [](Studio& s) {
        auto burst = RenderSweep({5000.0, 1500.0, 0.3, 1.0, 1.5, 1.0, 0.0}, s.noise);
        Crush(burst, 4, 6);
        Reverb(burst, 0.8, 0.5, 0.6);
        return burst;
    });
    t.Add("FX 16", [](Studio&) { return RenderMetal(NoteHz(E5), 3.5, 2.0, 0.8, 2.5); });
    // A2 - 24 lies two octaves lower, so the sweep falls from A2 to A0.
    t.Add("FX 17", sweep({NoteHz(A2), NoteHz(A2 - 24), 1.5, 0.0, 1.0, 1.0, 0.6, 0, 0.6}));
    t.Add("FX 18", sweep({2000.0, 2500.0, 2.0, 1.0, 0.8, 1.0, 0.5, 0, 0.0, 8.0}));
    t.Add("FX 19", [](Studio& s) {
        auto bloop = RenderSweep({NoteHz(A3), NoteHz(A5), 0.12, 0.0, 1.0, 1.0, 0.8}, s.noise);
        Echo(bloop, 0.25, 0.4, 0.5, true);
        return bloop;
    });
    t.Add("FX 20", [](Studio&) {
        auto clank = RenderMetal(220.0, 2.76, 6.0, 0.15, 0.7);
        DriveSound(clank, 1.5);
        return clank;
    });
    t.Add("FX 21", [](Studio& s) {
        // Timpani roll on A, growing louder.
        std::vector<FluidNote> roll;
        // Twenty strokes, 0.06 seconds apart, with the last at 1.14 seconds. Velocity climbs from
        // 50 by 4 each time to 50 + 19 * 4 = 126, just below the MIDI maximum of 127, so a longer
        // roll needs a smaller step.
        for (int i = 0; i < 20; ++i)
            roll.push_back({i * 0.06, A2, 50 + i * 4, 0.05});
        return s.Play(47, roll, 2.6);
    });
    t.Add("FX 22", [](Studio& s) {
        auto hit = s.Play(47, {{0.0, E2 + 12, 120, 0.5}}, 2.0);
        Reverb(hit, 0.9, 0.4, 0.35);
        return hit;
    });
}

void AddDubAndMore(DrumTable& t)
{
    t.Add("Dub_Kick", [](Studio& s) {
        KickParams k;
        k.startHz = 120.0; k.endHz = 48.0; k.sweep = 0.05; k.decay = 0.5; k.click = 0.1; k.drive = 0.8; k.length = 1.2;
        // The low-pass at 900 Hz runs after the render, so it also removes the upper harmonics
        // made by the kick's own drive.
        auto kick = Focus(RenderKick(k, s.noise), 900.0);
        return kick;
    });
    t.Add("Cymbal", [](Studio& s) { return s.Kit(kStandard, kCrash, 110, 3.2); });
    t.Add("Dawn Kick", [](Studio& s) {
        KickParams k;
        k.startHz = 320.0; k.endHz = 62.0; k.sweep = 0.018; k.decay = 0.16; k.hold = 0.03; k.click = 0.9; k.clickHz = 6000.0;
        k.noise = 0.35; k.noiseDecay = 0.02; k.length = 0.6;
        return RenderKick(k, s.noise);
    });
    // Drum a1-a8: analog-style kicks, from tight to booming.
    struct AnalogKick
    {
        double startHz, endHz, sweep, decay, hold, click, drive, tail, tailDecay;
    };
    // Only Drum a3 and Drum a7 have a tail. The other rows set its decay to zero as well, so it
    // adds nothing to the length worked out below.
    static constexpr std::array<AnalogKick, 8> kAnalog = {{
        {140.0, 55.0, 0.035, 0.22, 0.01, 0.2, 0.0, 0.0, 0.0},
        {170.0, 49.0, 0.05, 0.4, 0.03, 0.3, 0.4, 0.0, 0.0},
        {100.0, 55.0, 0.02, 0.1, 0.0, 0.1, 0.0, 1.0, 0.9},
        {220.0, 62.0, 0.02, 0.16, 0.0, 0.5, 0.2, 0.0, 0.0},
        {130.0, 43.7, 0.07, 0.6, 0.05, 0.1, 0.7, 0.0, 0.0},
        {300.0, 58.0, 0.01, 0.2, 0.02, 0.9, 0.0, 0.0, 0.0},
        {90.0, 49.0, 0.04, 0.3, 0.0, 0.05, 0.0, 0.8, 1.4},
        {190.0, 65.0, 0.03, 0.12, 0.04, 0.4, 1.5, 0.0, 0.0},
    }};
    for (std::size_t i = 0; i < kAnalog.size(); ++i)
    {
        const auto a = kAnalog[i];
        t.Add("Drum a" + std::to_string(i + 1), [a](Studio& s) {
            KickParams k;
            k.startHz = a.startHz; k.endHz = a.endHz; k.sweep = a.sweep; k.decay = a.decay; k.hold = a.hold;
            k.click = a.click; k.drive = a.drive; k.tail = a.tail; k.tailHz = NoteHz(A1); k.tailDecay = a.tailDecay;
            // Leaves about four decays of body and three of tail. Drum a1 comes to 0.4 + 0.88 =
            // 1.28 seconds, while Drum a7 reaches 0.4 + 1.2 + 4.2 = 5.8 and is held to the 1.5
            // second limit.
            k.length = 0.4 + a.decay * 4.0 + a.tailDecay * 3.0;
            return RenderKick(k, s.noise);
        }, Hit(1.5));
    }
    t.Add("Dub Hat 1", [](Studio& s) {
        HatParams h;
        h.decay = 0.04; h.length = 0.2;
        auto hat = RenderHat(h, s.noise);
        Echo(hat, 0.375, 0.5, 0.55, true, 6000.0);
        return hat;
    });
    // Dub Snare 1-12: snares sent into tape echo and spring-like reverb, the dub way.
    for (int i = 0; i < 12; ++i)
    {
        t.Add("Dub Snare " + std::to_string(i + 1), [i](Studio& s) {
            Sound snare;
            // Every third snare is a kit sample: numbers 3 and 6 use the room kit's first snare, 9
            // and 12 the standard kit's second. The other eight are synthesised.
            if (i % 3 == 2)
                snare = s.Kit(i < 6 ? kRoom : kStandard, i < 6 ? kSnare1 : kSnare2, 110, 0.6);
            else
            {
                SnareParams p;
                // The tone rises 15 Hz per step, from 160 Hz for the first snare to 310 Hz for the
                // eleventh, with the second tone kept at 1.75 times the first. Decay, low cut and
                // snap cycle with different periods, so neighbours differ in several ways at once.
                p.toneHz = 160.0 + 15.0 * i;
                p.tone2Hz = p.toneHz * 1.75;
                p.noiseDecay = 0.1 + 0.02 * (i % 4);
                p.noiseLowHz = 900.0 + 150.0 * (i % 5);
                p.snap = 0.1 + 0.05 * (i % 3);
                p.length = 0.5;
                snare = RenderSnare(p, s.noise);
            }
            static constexpr std::array<double, 4> kDelays = {0.375, 0.25, 0.1875, 0.5};
            const double delay = kDelays[static_cast<std::size_t>(i % 4)];
            // Odd-numbered names (even i) go through echo and the others through reverb, with
            // settings that grow with i. At the ends of the range the echo's third value reaches
            // 0.35 + 0.30 = 0.65 and the reverb's first 0.4 + 0.55 = 0.95, so check these sums
            // before extending the loop.
            if (i % 2 == 0)
                Echo(snare, delay, 0.35 + 0.03 * i, 0.55, i % 4 == 0, 2500.0 + 300.0 * i);
            else
                Reverb(snare, 0.4 + 0.05 * i, 0.2 + 0.04 * i, 0.35 + 0.02 * i);
            return snare;
        }, Hit(1.4));
    }
    t.Add("DubBassDrop A", [](Studio& s) {
        auto drop = RenderSweep({NoteHz(E4), NoteHz(E1), 1.8, 0.0, 1.0, 1.0, 0.6, 2, 0.8}, s.noise);
        // The low-pass stays fixed at 800 Hz while the pitch falls three octaves from E4 to E1, so
        // more of the harmonics come through as the drop gets lower.
        Filter(drop, FilterType::Low, 800.0, 1.5);
        return drop;
    });
    t.Add("DubBassDrop B", [](Studio& s) {
        auto drop = RenderSweep({NoteHz(E3), NoteHz(E1), 2.6, 0.0, 1.0, 1.0, 0.7, 1, 0.6}, s.noise);
        Filter(drop, FilterType::Low, 700.0, 1.2);
        return drop;
    });
    // Dubstep Kick1-12: hard, clicky, compressed-sounding kicks, each tuned and shaped its own way.
    struct HeavyKick
    {
        double startHz, endHz, sweep, decay, hold, click, clickHz, noise, drive, lowpass;
    };
    // Several end frequencies are notes: 36.7 is D1, 41.2 E1, 43.7 F1, 49 G1 and 55 A1. Changing
    // one of those retunes the kick against the bass.
    static constexpr std::array<HeavyKick, 12> kHeavy = {{
        {180.0, 44.0, 0.020, 0.18, 0.02, 0.3, 3000.0, 0.15, 0.6, 6000.0},
        {220.0, 49.0, 0.030, 0.30, 0.03, 0.5, 4200.0, 0.00, 1.2, 5000.0},
        {260.0, 55.0, 0.015, 0.22, 0.01, 0.7, 5500.0, 0.25, 0.8, 8000.0},
        {150.0, 41.2, 0.045, 0.45, 0.04, 0.2, 2500.0, 0.00, 1.6, 3500.0},
        {300.0, 58.0, 0.012, 0.14, 0.00, 0.9, 6500.0, 0.30, 0.4, 9000.0},
        {200.0, 46.0, 0.025, 0.38, 0.05, 0.4, 3600.0, 0.10, 2.4, 2500.0},
        {240.0, 52.0, 0.035, 0.26, 0.02, 0.6, 4800.0, 0.00, 0.9, 7000.0},
        {170.0, 43.7, 0.060, 0.55, 0.06, 0.3, 3000.0, 0.20, 1.8, 4000.0},
        {340.0, 62.0, 0.010, 0.10, 0.01, 1.0, 7000.0, 0.35, 0.5, 10000.0},
        {190.0, 49.0, 0.040, 0.20, 0.08, 0.5, 4000.0, 0.00, 3.0, 3000.0},
        {280.0, 55.0, 0.020, 0.32, 0.00, 0.8, 5000.0, 0.15, 1.4, 6000.0},
        {160.0, 36.7, 0.050, 0.60, 0.03, 0.2, 2800.0, 0.05, 2.0, 2000.0},
    }};
    for (std::size_t i = 0; i < kHeavy.size(); ++i)
    {
        const auto h = kHeavy[i];
        t.Add("Dubstep Kick" + std::to_string(i + 1), [h](Studio& s) {
            KickParams k;
            k.startHz = h.startHz; k.endHz = h.endHz; k.sweep = h.sweep; k.decay = h.decay; k.hold = h.hold;
            k.click = h.click; k.clickHz = h.clickHz; k.noise = h.noise; k.drive = h.drive; k.length = 1.0;
            // The low-pass acts on the finished kick, click and drive included, so a row's cutoff
            // also sets how much of its click survives. Dubstep Kick10 pairs the strongest drive,
            // 3.0, with a fairly low 3000 Hz.
            return Focus(RenderKick(k, s.noise), h.lowpass);
        }, Hit(1.2));
    }
    static constexpr std::array<int, 8> kTomNotes = {A2, C3, D3, E3, G3, A3, E2, G2};
    for (std::size_t i = 0; i < kTomNotes.size(); ++i)
    {
        const int note = kTomNotes[i];
        t.Add("Dubstep Tom " + std::to_string(i + 1), [note, i](Studio& s) {
            TomParams tom;
            tom.note = note;
            // Bend and drive repeat every four toms and decay every three. Toms 1 and 5 thus share
            // a bend of 1.3 and no drive, but differ in decay (0.2 against 0.25) and in the FM,
            // which starts with the fifth.
            tom.bend = 1.3 + 0.15 * static_cast<double>(i % 4);
            tom.decay = 0.2 + 0.05 * static_cast<double>(i % 3);
            tom.drive = 0.3 * static_cast<double>(i % 4);
            tom.fm = i >= 4 ? 1.5 : 0.0;
            tom.length = 0.9;
            auto hit = RenderTom(tom, s.noise);
            // The even-numbered toms get the reverb, so dry and roomy hits alternate.
            if (i % 2 == 1)
                Reverb(hit, 0.5, 0.4, 0.25);
            return hit;
        });
    }
    struct HardKick
    {
        double startHz, endHz, decay, drive;
    };
    static constexpr std::array<HardKick, 3> kHard = {{{250.0, 52.0, 0.35, 2.5}, {300.0, 47.0, 0.5, 3.5}, {200.0, 58.0, 0.25, 2.0}}};
    for (std::size_t i = 0; i < kHard.size(); ++i)
    {
        const auto h = kHard[i];
        t.Add("Hard Kick " + std::to_string(i + 1), [h](Studio& s) {
            KickParams k;
            k.startHz = h.startHz; k.endHz = h.endHz; k.sweep = 0.03; k.decay = h.decay; k.hold = 0.05;
            k.click = 0.5; k.drive = h.drive; k.length = 1.2;
            return Focus(RenderKick(k, s.noise), 2500.0);
        });
    }
    t.Add("KicknBass", [](Studio& s) {
        KickParams k;
        k.startHz = 160.0; k.endHz = 55.0; k.sweep = 0.04; k.decay = 0.2; k.click = 0.3; k.length = 1.6;
        auto kick = RenderKick(k, s.noise);
        Patch bass;
        bass.note = A1; bass.gate = 0.7; bass.saw = 0.4; bass.sub = 0.0; bass.body = 0.8; bass.cutoff = 300.0;
        bass.attack = 0.01; bass.release = 0.2;
        // The bass enters 0.06 seconds late and at 0.7 level, which leaves the attack of the kick
        // clear. The kick settles at 55 Hz, the pitch of A1, so the two don't beat against each
        // other. The bass ends near 0.06 + 0.7 + 0.2 = 0.96 seconds, inside the kick's 1.6.
        kick.Mix(RenderPatch(bass, s.noise), FramesOf(0.06), 0.7f);
        return kick;
    });
    t.Add("Plain Kick", [](Studio& s) {
        KickParams k;
        k.startHz = 110.0; k.endHz = 50.0; k.sweep = 0.05; k.decay = 0.3; k.click = 0.0; k.length = 0.9;
        return RenderKick(k, s.noise);
    });
    t.Add("Short Hard Kick", [](Studio& s) {
        KickParams k;
        k.startHz = 280.0; k.endHz = 60.0; k.sweep = 0.02; k.decay = 0.07; k.hold = 0.01; k.click = 0.5; k.drive = 2.0;
        k.length = 0.35;
        return Focus(RenderKick(k, s.noise), 3000.0);
    });
    t.Add("Tom", [](Studio& s) { return s.Kit(kStandard, kLowTom, 110, 1.2); }, Hit(1.2));
    t.Add("TrapPerc", [](Studio& s) {
        TomParams tom;
        // A high note with a very short bend and decay turns the tom model into a small percussive
        // blip; the echo then repeats it every sixteenth.
        tom.note = E5; tom.bend = 1.2; tom.bendTime = 0.01; tom.decay = 0.07; tom.noise = 0.3; tom.fm = 2.0;
        tom.length = 0.4;
        auto perc = RenderTom(tom, s.noise);
        Echo(perc, 0.125, 0.3, 0.3, true);
        return perc;
    });
}
} // namespace

// Recipes come back in the order of these calls. They are independent of each other, so moving a
// call changes the order of the list but none of the sounds' settings.
std::vector<Recipe> DrumRecipes()
{
    DrumTable t;
    AddKicks(t);
    AddHats(t);
    AddSnares(t);
    AddRimShots(t);
    AddEffects(t);
    AddDubAndMore(t);
    return t.Take();
}
} // namespace wf::bank
