// Bass and sample recipes: synthesised basses, wobbles, drops and effects; acoustic basses, pianos, guitars,
// horns and voices from the SoundFont. Every tonal sound sits on a note of A minor.
#include "tools/soundbank/recipes.h"
#include "tools/soundbank/synth.h"

#include <array>
#include <cmath>

namespace wf::bank
{
namespace
{
using namespace key;

// Start of every rule set in this table. It sets just the length limit and a 20 ms fade, so any
// other field keeps its FinishRules default. Recipes that need less room pass their own limit,
// such as Tone(1.6).
FinishRules Tone(double maxSeconds = 8.0)
{
    FinishRules rules;
    rules.maxSeconds = maxSeconds;
    rules.fadeSeconds = 0.02;
    return rules;
}

// Gathers the recipes in the order they are added. The builder functions below only append to it;
// no sound is rendered while the table is filled, because each entry holds a callable that needs a
// Studio to run.
class BassTable
{
public:
    // The callable outlives the builder function that made it, so it must own what it uses. That
    // is why the lambdas here capture their rows and patches by value; a reference to a loop
    // variable would dangle by the time the recipe runs. Names are stored as given, with no check
    // for duplicates.
    void Add(std::string name, std::function<Sound(Studio&)> make, FinishRules rules = Tone())
    {
        _recipes.push_back({"Bass/", std::move(name), std::move(make), rules});
    }
    // The patch is copied into the lambda at the call, so the caller may go on changing its own
    // copy and add it again under another name. There is no rules parameter, so such entries get
    // the default limit of 8 seconds.
    void AddPatch(std::string name, Patch patch)
    {
        Add(std::move(name), [patch](Studio& s) { return RenderPatch(patch, s.noise); });
    }
    // Moves the list out and leaves the table empty, so it is meant to be called once, after the
    // last Add.
    std::vector<Recipe> Take() { return std::move(_recipes); }

private:
    std::vector<Recipe> _recipes;
};

// One beat lasts 60 / 120 = 0.5 seconds and an eighth is half of that. Eight of them make a 4/4
// bar of 2 seconds.
constexpr double kEighth = 0.25; // 120 beats per minute

void AddSynthBasses(BassTable& t)
{
    {
        Patch p;
        p.note = A1; p.gate = 0.6; p.saw = 0.0; p.square = 0.8; p.sub = 0.6; p.cutoff = 180.0; p.resonance = 2.5;
        p.envOctaves = 3.5; p.envDecay = 0.09; p.release = 0.12;
        t.AddPatch("BASSBLOB", p);
        // The patch of BASSBLOB is reused, so whatever is not set again carries over: sub 0.6,
        // cutoff 180 and release 0.12. Changing those values above therefore changes both sounds.
        p.note = D2; p.saw = 0.9; p.square = 0.0; p.resonance = 4.0; p.envOctaves = 4.0; p.envDecay = 0.06; p.gate = 0.5;
        p.drive = 0.6;
        t.AddPatch("BASSBLOB2", p);
    }
    {
        Patch p;
        p.saw = 0.6; p.sine = 0.6; p.cutoff = 500.0; p.envOctaves = 2.0; p.envDecay = 0.1; p.release = 0.06; p.sustain = 0.7;
        // Each entry gives start, note and length. Notes of 0.2 seconds on a 0.25 second grid
        // leave 0.05 seconds between them, which keeps the eighths apart.
        t.Add("BASSPHRASE 1", [p](Studio& s) {
            return RenderPhrase(p, {{0, A1, 0.2}, {kEighth, A1, 0.2}, {2 * kEighth, C2, 0.2}, {3 * kEighth, A1, 0.2},
                                    {4 * kEighth, E2, 0.2}, {5 * kEighth, D2, 0.2}, {6 * kEighth, C2, 0.2}, {7 * kEighth, G1, 0.2}},
                                s.noise);
        });
        // Starts from a copy of p, so sine 0.6, release 0.06 and sustain 0.7 stay in force. The
        // first phrase already holds its own copy and is not touched.
        Patch q = p;
        q.saw = 0.0; q.square = 0.7; q.sub = 0.3; q.cutoff = 900.0; q.resonance = 1.8; q.envOctaves = 2.5; q.envDecay = 0.05;
        t.Add("BASSPHRASE 2", [q](Studio& s) {
            // Slots 1 and 3 have no note, which gives the phrase its rests. The last note falls on
            // slot 8, at 2.0 seconds, the downbeat of a second bar.
            return RenderPhrase(q, {{0, A1, 0.15}, {2 * kEighth, A2, 0.15}, {4 * kEighth, G2, 0.15}, {5 * kEighth, E2, 0.15},
                                    {6 * kEighth, D2, 0.15}, {7 * kEighth, C2, 0.2}, {8 * kEighth, A1, 0.4}},
                                s.noise);
        });
        Patch w;
        // The filter LFO runs at 4 cycles per second, one wobble per eighth. Each note of the
        // phrase lasts 0.9 of its one-second slot, so it holds nearly four wobbles.
        w.saw = 1.0; w.sub = 0.7; w.cutoff = 250.0; w.resonance = 2.0; w.lfoRate = 4.0; w.lfoOctaves = 2.0; w.drive = 0.8;
        w.release = 0.05;
        t.Add("BASSPHRASE 3", [w](Studio& s) {
            return RenderPhrase(w, {{0, A1, 0.9}, {4 * kEighth, E1, 0.9}, {8 * kEighth, F1, 0.9}, {12 * kEighth, G1, 0.9}}, s.noise);
        });
    }
    {
        Patch p;
        p.note = A1; p.gate = 1.1; p.saw = 1.0; p.cutoff = 7000.0; p.resonance = 0.6; p.release = 0.08;
        t.AddPatch("BASSRAW", p);
    }
    // BASSWIGGLE1-12: a filter LFO makes the wobble; rates follow 120 beats per minute.
    struct Wiggle
    {
        int note;
        // Equal values keep the wobble steady; different ones change its speed over the note, as
        // in row 5, from 1 to 8. At 120 beats per minute 2.0 is one wobble per beat, 3.0 a quarter
        // triplet (1/3 second), 1.33 a dotted quarter (0.75 seconds) and 5.33 a dotted sixteenth
        // (0.1875 seconds).
        double rate, rateEnd;
        Lfo shape;
        double cutoff, octaves, resonance, saw, square, drive, gate;
    };
    // The position of a row decides its number in the name, so a row put in the middle renames
    // those after it and also shifts which rows get three voices. Values are matched to the fields
    // by order alone.
    static constexpr std::array<Wiggle, 12> kWiggles = {{
        {A1, 2.0, 2.0, Lfo::Sine, 300.0, 2.5, 2.0, 1.0, 0.0, 0.5, 1.5},
        {A1, 4.0, 4.0, Lfo::Sine, 250.0, 2.0, 3.0, 1.0, 0.3, 0.8, 1.5},
        {E1, 3.0, 3.0, Lfo::Triangle, 350.0, 2.2, 2.5, 0.8, 0.5, 0.6, 1.5},
        {D2, 6.0, 6.0, Lfo::Sine, 300.0, 1.8, 4.0, 1.0, 0.0, 1.2, 1.5},
        {G1, 1.0, 8.0, Lfo::Sine, 280.0, 2.5, 3.0, 1.0, 0.0, 0.9, 2.0},
        {A1, 8.0, 8.0, Lfo::Square, 400.0, 1.5, 2.0, 0.5, 0.8, 0.7, 1.5},
        {C2, 2.0, 2.0, Lfo::SawDown, 350.0, 2.5, 3.5, 1.0, 0.0, 0.6, 1.5},
        {F1, 4.0, 1.0, Lfo::Triangle, 260.0, 2.8, 2.5, 0.7, 0.7, 1.0, 1.8},
        {E2, 5.33, 5.33, Lfo::Sine, 420.0, 2.0, 5.0, 1.0, 0.0, 0.4, 1.5},
        {A1, 1.33, 1.33, Lfo::Triangle, 200.0, 3.0, 3.0, 1.0, 0.5, 1.5, 2.0},
        {G1, 6.0, 2.0, Lfo::Square, 300.0, 2.0, 2.0, 0.0, 1.0, 0.8, 1.5},
        {D2, 3.0, 12.0, Lfo::Sine, 330.0, 2.4, 3.5, 1.0, 0.0, 2.0, 1.8},
    }};
    for (std::size_t i = 0; i < kWiggles.size(); ++i)
    {
        const auto w = kWiggles[i];
        Patch p;
        p.note = w.note; p.gate = w.gate; p.lfoRate = w.rate; p.lfoRateEnd = w.rateEnd; p.lfoShape = w.shape;
        p.cutoff = w.cutoff; p.lfoOctaves = w.octaves; p.resonance = w.resonance; p.saw = w.saw; p.square = w.square;
        // Every third row, BASSWIGGLE1, 4, 7 and 10, is thickened to three voices; the others play
        // one. Body, release, detune and width are the same for the whole set.
        p.drive = w.drive; p.body = 0.6; p.release = 0.1; p.voices = i % 3 == 0 ? 3 : 1; p.detuneCents = 8.0; p.width = 0.5;
        t.AddPatch("BASSWIGGLE" + std::to_string(i + 1), p);
    }
}

void AddAcousticBasses(BassTable& t)
{
    struct Played
    {
        // The programs count from zero in General MIDI order, where 32 to 39 are the bass family.
        int program, note, velocity;
        // Zero switches the step off; it is not a cutoff of 0 Hz.
        double drive, lowpass;
    };
    // The first 21 rows are plain notes; the last four go back to programs 33 to 36 with a filter,
    // drive or both. Keep the array size equal to the number of rows: too few rows would still
    // compile and add recipes with program, note and velocity all zero.
    static constexpr std::array<Played, 25> kBasses = {{
        {32, A1, 110, 0.0, 0.0}, {32, D2, 100, 0.0, 0.0}, {32, E2, 120, 0.0, 0.0},
        {33, A1, 110, 0.0, 0.0}, {33, C2, 100, 0.0, 0.0}, {33, G1, 115, 0.0, 0.0},
        {34, A1, 115, 0.0, 0.0}, {34, E2, 100, 0.0, 0.0}, {34, F2, 110, 0.0, 0.0},
        {35, A1, 100, 0.0, 0.0}, {35, D2, 110, 0.0, 0.0}, {35, G2, 95, 0.0, 0.0},
        {36, A1, 120, 0.0, 0.0}, {36, E2, 110, 0.0, 0.0},
        {37, A1, 120, 0.0, 0.0}, {37, D2, 105, 0.0, 0.0},
        {38, A1, 110, 0.0, 0.0}, {38, C2, 100, 0.0, 0.0}, {38, E2, 115, 0.0, 0.0},
        {39, A1, 110, 0.0, 0.0}, {39, G1, 100, 0.0, 0.0},
        {33, A2, 110, 0.0, 1200.0}, {34, D2, 120, 1.5, 2500.0}, {35, E2, 90, 0.0, 800.0}, {36, C2, 127, 1.0, 0.0},
    }};
    for (std::size_t i = 0; i < kBasses.size(); ++i)
    {
        const auto b = kBasses[i];
        t.Add("Bass " + std::to_string(i + 1), [b](Studio& s) {
            // The note is held for 1.0 second and rendered for 1.8, which lets it ring out past
            // the 1.6 second limit given below.
            auto bass = s.Play(b.program, {{0.0, b.note, b.velocity, 1.0}}, 1.8);
            // The filter comes before the drive, so what the drive adds is not filtered off again.
            // The order matters for Bass 23, the one row that sets both.
            if (b.lowpass > 0.0)
                Filter(bass, FilterType::Low, b.lowpass, 0.9);
            if (b.drive > 0.0)
                DriveSound(bass, b.drive);
            return bass;
        }, Tone(1.6));
    }
}

void AddDrops(BassTable& t)
{
    struct Drop
    {
        // Note numbers in semitones, turned into Hz by NoteHz only when the sweep is built.
        int from, to;
        double seconds, drive;
        int wave;
        double lowpass;
    };
    // Since notes are plain semitone numbers, A1 - 12 is the A one octave below A1. Row 4
    // therefore falls two octaves, from A2, while row 2 falls three, from A4 to A1.
    static constexpr std::array<Drop, 6> kDrops = {{
        {A3, A1, 2.5, 0.8, 0, 0.0},
        {A4, A1, 3.0, 1.5, 1, 900.0},
        {E3, E1, 2.2, 0.4, 0, 0.0},
        {A2, A1 - 12, 2.8, 2.0, 2, 600.0},
        {D4, D2, 2.5, 1.0, 1, 1500.0},
        {A5, A2, 2.0, 0.5, 2, 2500.0},
    }};
    for (std::size_t i = 0; i < kDrops.size(); ++i)
    {
        const auto d = kDrops[i];
        t.Add("Bass Drop " + std::to_string(i + 1), [d](Studio& s) {
            // SweepParams is filled by position: start and end in Hz, then seconds, with wave and
            // drive as the eighth and ninth values. The four constants in between are shared by
            // all drops. A new field in the middle of that struct would shift the meaning of every
            // such list.
            auto drop = RenderSweep({NoteHz(d.from), NoteHz(d.to), d.seconds, 0.0, 1.0, 1.0, 0.5, d.wave, d.drive}, s.noise);
            if (d.lowpass > 0.0)
                Filter(drop, FilterType::Low, d.lowpass, 1.0);
            return drop;
        });
    }
}

void AddDubBasses(BassTable& t)
{
    struct Dub
    {
        int note;
        // The glide is in semitones, with 0 for none. Three rows use it: DubBass5 with -12,
        // DubBass8 with 5 and DubBass10 with -5, all over the same glide time of 0.06 seconds.
        double sine, triangle, saw, square, cutoff, drive, gate, glide;
    };
    static constexpr std::array<Dub, 11> kDub = {{
        {A1, 1.0, 0.0, 0.0, 0.0, 400.0, 0.3, 0.9, 0.0},
        {E1, 0.8, 0.4, 0.0, 0.0, 500.0, 0.5, 1.0, 0.0},
        {D2, 0.6, 0.0, 0.5, 0.0, 350.0, 0.2, 0.8, 0.0},
        {G1, 1.0, 0.0, 0.0, 0.3, 300.0, 0.8, 1.2, 0.0},
        {C2, 0.7, 0.6, 0.0, 0.0, 600.0, 0.0, 0.7, -12.0},
        {A1, 0.5, 0.0, 0.0, 0.6, 450.0, 1.0, 0.6, 0.0},
        {F1, 1.0, 0.0, 0.4, 0.0, 380.0, 0.4, 1.4, 0.0},
        {E2, 0.9, 0.3, 0.0, 0.0, 700.0, 0.3, 0.5, 5.0},
        {A1, 0.8, 0.0, 0.6, 0.0, 250.0, 1.5, 1.5, 0.0},
        {D2, 1.0, 0.5, 0.0, 0.0, 420.0, 0.6, 1.0, -5.0},
        {G1, 0.6, 0.0, 0.0, 0.8, 330.0, 0.2, 0.9, 0.0},
    }};
    for (std::size_t i = 0; i < kDub.size(); ++i)
    {
        const auto d = kDub[i];
        Patch p;
        // All four oscillator levels are written even when the row has zero, so a default level in
        // Patch can't sneak into the mix.
        p.note = d.note; p.gate = d.gate; p.sine = d.sine; p.triangle = d.triangle; p.saw = d.saw; p.square = d.square;
        p.cutoff = d.cutoff; p.resonance = 0.9; p.drive = d.drive; p.glideSemitones = d.glide; p.glideTime = 0.06;
        p.attack = 0.008; p.decay = 0.4; p.sustain = 0.75; p.release = 0.15; p.body = 0.3;
        t.AddPatch("DubBass" + std::to_string(i + 1), p);
    }
}

void AddDubstepBasses(BassTable& t)
{
    struct Heavy
    {
        int note, voices;
        // Ten numbers in a row share one type, so two swapped values in the table still compile.
        // Check a new row against this order.
        double detune, fmRatio, fmIndex, cutoff, envOctaves, lfoRate, lfoOctaves, resonance, drive, gate;
        FilterType filter;
    };
    // Rows 1, 2, 4, 7 and 9 have both LFO values at zero and get no wobble from it. FM is off in
    // rows 1, 5 and 9, where ratio and index are zero.
    static constexpr std::array<Heavy, 11> kHeavy = {{
        {A1, 2, 18.0, 0.0, 0.0, 900.0, 1.0, 0.0, 0.0, 1.5, 2.5, 1.5, FilterType::Low},   // reese
        {E1, 1, 0.0, 1.0, 6.0, 600.0, 2.0, 0.0, 0.0, 3.0, 3.0, 1.2, FilterType::Low},    // FM growl
        {A1, 3, 12.0, 2.0, 3.0, 800.0, 0.0, 8.0, 1.5, 6.0, 2.0, 1.5, FilterType::Band},  // talking wobble
        {D2, 1, 0.0, 2.0, 4.0, 500.0, 3.0, 0.0, 0.0, 4.0, 4.0, 1.0, FilterType::Low},
        {G1, 2, 14.0, 0.0, 0.0, 1500.0, 0.0, 2.0, 1.8, 3.0, 3.0, 2.0, FilterType::Low},
        {A1, 1, 0.0, 3.0, 5.0, 700.0, 1.5, 6.0, 1.0, 5.0, 2.5, 1.5, FilterType::Band},
        {C2, 2, 10.0, 1.0, 2.0, 1200.0, 2.0, 0.0, 0.0, 2.0, 5.0, 0.8, FilterType::Low},
        {F1, 1, 0.0, 1.0, 8.0, 400.0, 2.5, 4.0, 1.2, 4.0, 3.5, 1.5, FilterType::Low},
        {A1, 4, 30.0, 0.0, 0.0, 2000.0, 0.0, 0.0, 0.0, 1.0, 1.5, 1.5, FilterType::Low},
        {E2, 1, 0.0, 2.0, 6.0, 900.0, 1.0, 3.0, 2.0, 7.0, 2.0, 1.2, FilterType::Band},
        {D2, 2, 15.0, 1.0, 3.0, 650.0, 2.0, 12.0, 1.0, 3.0, 4.5, 1.5, FilterType::Low},
    }};
    for (std::size_t i = 0; i < kHeavy.size(); ++i)
    {
        const auto h = kHeavy[i];
        Patch p;
        p.note = h.note; p.voices = h.voices; p.detuneCents = h.detune; p.width = 0.7;
        // The FM index picks the oscillator mix. Above zero, the sine leads at 1.0 with the saw at
        // 0.4 behind it; at zero the saw plays alone at 1.0. Row 2 with index 6 takes the first
        // path, row 1 the second.
        p.saw = h.fmIndex > 0.0 ? 0.4 : 1.0;
        p.sine = h.fmIndex > 0.0 ? 1.0 : 0.0;
        p.fmRatio = h.fmRatio; p.fmIndex = h.fmIndex; p.fmIndexDecay = 0.0;
        p.cutoff = h.cutoff; p.envOctaves = h.envOctaves; p.envDecay = 0.2; p.lfoRate = h.lfoRate; p.lfoOctaves = h.lfoOctaves;
        p.resonance = h.resonance; p.drive = h.drive; p.filter = h.filter; p.gate = h.gate; p.body = 0.6; p.release = 0.1;
        t.AddPatch("Dubstep Bass" + std::to_string(i + 1), p);
    }
}

void AddDubstepSounds(BassTable& table)
{
    // Effects stay short enough to sit in a pattern: two and a half seconds at most.
    struct Short
    {
        BassTable& table;
        // Stands in for the table's own Add so that each effect below gets the same limit without
        // naming it. It forwards to the referenced table and keeps nothing itself.
        void Add(std::string name, std::function<Sound(Studio&)> make) { table.Add(std::move(name), std::move(make), Tone(2.5)); }
    } t{table};
    // Wraps fixed parameters into a recipe. The sweep can't be rendered here because the noise
    // source belongs to the Studio, which is passed in only when the recipe runs.
    auto sweep = [](SweepParams p) {
        return [p](Studio& s) { return RenderSweep(p, s.noise); };
    };
    t.Add("Dubstep Sound 1", sweep({300.0, 6000.0, 3.0, 0.8, 5.0, 0.2, 1.0, 1, 0.5}));
    t.Add("Dubstep Sound 2", [](Studio& s) {
        Patch p;
        // The wobble speeds up from 1 to 16 cycles per second, that is from one per half note to
        // one per thirty-second note at 120 beats per minute.
        p.note = A1; p.gate = 2.5; p.saw = 1.0; p.sub = 0.5; p.cutoff = 200.0; p.lfoRate = 1.0; p.lfoRateEnd = 16.0;
        p.lfoOctaves = 2.5; p.resonance = 4.0; p.drive = 1.5;
        return RenderPatch(p, s.noise);
    });
    t.Add("Dubstep Sound 3", [](Studio& s) {
        auto zap = RenderSweep({4000.0, 60.0, 0.4, 0.0, 1.0, 1.0, 0.6, 2, 1.0}, s.noise);
        // Echo changes the sound in place, so the sound needs a name before it is returned. The
        // delay of 0.375 seconds is a dotted eighth, which keeps the repeats on the grid.
        Echo(zap, 0.375, 0.5, 0.6, true);
        return zap;
    });
    t.Add("Dubstep Sound 4", [](Studio& s) {
        // Neither note nor gate is set, since the phrase below supplies both for each note.
        Patch p;
        p.sine = 1.0; p.saw = 0.3; p.fmRatio = 1.0; p.fmIndex = 7.0; p.fmIndexDecay = 0.15; p.cutoff = 1500.0;
        p.filter = FilterType::Band; p.resonance = 5.0; p.lfoRate = 8.0; p.lfoOctaves = 1.2; p.drive = 3.0; p.sub = 0.6;
        p.release = 0.05;
        return RenderPhrase(p, {{0, A1, 0.2}, {0.25, A1, 0.1}, {0.375, C2, 0.1}, {0.5, A1, 0.4}, {1.0, E1, 0.45}}, s.noise);
    });
    t.Add("Dubstep Sound 5", sweep({8000.0, 200.0, 2.5, 1.0, 6.0, 1.0, 0.2}));
    t.Add("Dubstep Sound 6", [](Studio& s) {
        // The siren takes note numbers directly, unlike the sweeps, which want Hz and go through
        // NoteHz.
        auto siren = RenderSiren(E4, A5, 1.5, 3.0, s.noise);
        Echo(siren, 0.25, 0.4, 0.4, true);
        return siren;
    });
    t.Add("Dubstep Sound 7", [](Studio& s) {
        Patch p;
        p.note = E2; p.gate = 0.5; p.saw = 1.0; p.voices = 3; p.detuneCents = 20.0; p.cutoff = 600.0; p.envOctaves = 3.0;
        p.envDecay = 0.25; p.resonance = 3.0; p.drive = 2.0; p.sub = 0.4;
        // Twelve slices of 0.125 seconds, a sixteenth each, come to 1.5 seconds, well inside the
        // limit.
        return Stutter(RenderPatch(p, s.noise), 0.125, 12, 0.88);
    });
    t.Add("Dubstep Sound 8", [](Studio&) {
        auto bell = RenderMetal(NoteHz(A4), 2.0, 4.0, 0.6, 2.5);
        bell.Mix(RenderMetal(NoteHz(E5), 3.0, 2.0, 0.5, 2.0), 0, 0.6f);
        Reverb(bell, 0.9, 0.3, 0.4);
        return bell;
    });
    t.Add("Dubstep Sound 9", sweep({NoteHz(A1), NoteHz(A4), 2.0, 0.0, 1.0, 0.4, 1.0, 1, 2.0}));
    t.Add("Dubstep Sound 10", [](Studio& s) {
        Patch p;
        p.note = A2; p.gate = 2.0; p.saw = 0.0; p.square = 1.0; p.pulseWidth = 0.3; p.cutoff = 800.0; p.lfoRate = 6.0;
        p.lfoShape = Lfo::Square; p.lfoOctaves = 1.5; p.resonance = 6.0; p.filter = FilterType::Band; p.drive = 1.0; p.sub = 0.4;
        return RenderPatch(p, s.noise);
    });
    t.Add("Dubstep Sound 11", [](Studio& s) {
        auto boom = RenderSweep({200.0, 30.0, 2.5, 0.0, 1.0, 1.0, 0.0, 0, 1.0}, s.noise);
        // The noise burst starts at frame 0 along with the boom, at half level. The reverb follows
        // the mix, so both parts share one tail.
        boom.Mix(RenderSweep({6000.0, 300.0, 1.0, 1.0, 1.0, 0.8, 0.0}, s.noise), 0, 0.5f);
        Reverb(boom, 1.2, 0.3, 0.5);
        return boom;
    });
}

void AddInstruments(BassTable& t)
{
    t.Add("GuitarSample1", [](Studio& s) {
        std::vector<FluidNote> strum;
        int i = 0;
        // Strings are struck 18 ms apart from low to high, at 0, 18, 36, 54 and 72 ms, so the
        // chord sounds strummed and not struck at once.
        for (int k : {A2, E3, A3, C4, E4})
            strum.push_back({0.018 * i++, k, 95, 2.2});
        return s.Play(24, strum, 3.2);
    }, Tone(3.2));
    t.Add("GuitarSample2", [](Studio& s) {
        // Chord returns a list of notes for one start time, so the riff is made by joining three
        // lists: A at 0.0 and 0.5, then G at 0.75, held longest.
        auto notes = Chord({A2, E3, A3}, 0.0, 115, 0.45);
        for (auto& n : Chord({A2, E3, A3}, 0.5, 110, 0.2))
            notes.push_back(n);
        for (auto& n : Chord({G2, D3, G3}, 0.75, 115, 1.4))
            notes.push_back(n);
        return s.Play(29, notes, 3.0);
    }, Tone(3.0));
    t.Add("Metallic Bass", [](Studio& s) {
        Patch p;
        p.note = A1; p.gate = 1.0; p.saw = 0.0; p.sine = 1.0; p.fmRatio = 3.0; p.fmIndex = 5.0; p.fmIndexDecay = 0.4;
        p.cutoff = 3000.0; p.resonance = 1.5; p.sub = 0.7; p.body = 0.4; p.drive = 0.5;
        auto bass = RenderPatch(p, s.noise);
        // A delay of 0.0045 seconds puts the comb's peaks about 1 / 0.0045 = 222 Hz apart, close
        // to A3 at 220 Hz, so the ring agrees with the A1 bass note.
        Echo(bass, 0.0045, 0.6, 0.6, false, 9000.0); // a short comb for the metal ring
        return bass;
    });

    // Piano 1-27: chords, single notes and arpeggios of the key on the SoundFont's keyboards.
    struct Keys
    {
        int program;
        std::array<int, 4> keys; // 0 = unused
        double spread;           // seconds between notes (0 = chord)
        int velocity;
        int effect;              // 0 none, 1 echo, 2 reverb, 3 lo-fi
    };
    static constexpr std::array<Keys, 27> kPianos = {{
        {0, {A3, C4, E4, 0}, 0.0, 100, 0},   {0, {C4, E4, G4, 0}, 0.0, 100, 0},   {0, {D4, F4, A4, 0}, 0.0, 100, 0},
        {0, {E4, G4, B4, 0}, 0.0, 100, 0},   {0, {F3, A3, C4, 0}, 0.0, 100, 0},   {0, {G3, B3, D4, 0}, 0.0, 100, 0},
        {1, {A3, C4, E4, G4}, 0.0, 105, 0},  {1, {F4, A4, C5, E5}, 0.0, 105, 0},  {4, {A3, C4, E4, B4}, 0.0, 95, 0},
        {4, {D4, F4, A4, C5}, 0.0, 95, 0},   {5, {C4, E4, G4, B4}, 0.0, 95, 0},   {5, {E4, G4, B4, D5}, 0.0, 95, 0},
        {3, {A3, C4, E4, 0}, 0.0, 110, 0},   {3, {G3, B3, D4, 0}, 0.0, 110, 0},   {2, {F3, A3, C4, 0}, 0.0, 100, 0},
        {2, {C4, E4, G4, 0}, 0.0, 100, 0},   {0, {A2, 0, 0, 0}, 0.0, 110, 0},     {0, {E5, 0, 0, 0}, 0.0, 90, 0},
        {0, {A3, C4, E4, A4}, 0.12, 95, 0},  {0, {F3, A3, C4, F4}, 0.12, 95, 0},  {4, {C4, E4, G4, B4}, 0.1, 90, 1},
        {6, {A3, C4, E4, 0}, 0.0, 100, 0},   {7, {A3, E4, G4, 0}, 0.08, 110, 0},  {0, {A2, A3, 0, 0}, 0.0, 115, 1},
        {0, {A3, C4, E4, 0}, 0.0, 85, 2},    {5, {E5, G5, B4, 0}, 0.0, 90, 2},    {0, {D4, F4, A4, C5}, 0.0, 100, 3},
    }};
    for (std::size_t i = 0; i < kPianos.size(); ++i)
    {
        const auto k = kPianos[i];
        t.Add("Piano " + std::to_string(i + 1), [k](Studio& s) {
            std::vector<FluidNote> notes;
            int n = 0;
            // The counter moves on only for used keys, so the spread is applied to real notes.
            // Piano 23 has three keys and a spread of 0.08, giving starts of 0, 0.08 and 0.16
            // seconds; with spread 0 all keys start together.
            for (int key : k.keys)
                if (key != 0)
                    notes.push_back({k.spread * n++, key, k.velocity, 1.0});
            auto piano = s.Play(k.program, notes, 1.9);
            if (k.effect == 1)
                Echo(piano, 0.375, 0.35, 0.4, true);
            else if (k.effect == 2)
                Reverb(piano, 1.0, 0.4, 0.45);
            else if (k.effect == 3)
            {
                // Filtering first darkens the piano while leaving the grit that Crush adds
                // afterwards; the other way round, the filter would dull that grit too.
                Filter(piano, FilterType::Low, 1800.0, 0.8);
                Crush(piano, 6, 3);
            }
            return piano;
        }, Tone(1.9));
    }

    struct Pad
    {
        int program;
        std::array<int, 4> keys;
    };
    static constexpr std::array<std::pair<const char*, Pad>, 4> kSamples = {{
        {"Sample A", {48, {A2, E3, A3, C4}}},
        {"Sample B", {52, {B2, D3, G3, B3}}},
        {"Sample C", {50, {C3, G3, C4, E4}}},
        {"Sample D", {89, {D3, A3, D4, F4}}},
    }};
    for (const auto& [name, pad] : kSamples)
    {
        // A structured binding can't be captured by a lambda before C++20, so the pad gets an
        // ordinary name first. The copy also makes the recipe independent of the loop.
        const auto padCopy = pad;
        t.Add(name, [padCopy](Studio& s) {
            std::vector<FluidNote> notes;
            for (int key : padCopy.keys)
                notes.push_back({0.0, key, 90, 1.6});
            auto sample = s.Play(padCopy.program, notes, 2.4);
            Reverb(sample, 0.7, 0.5, 0.2);
            return sample;
        }, Tone(2.6));
    }
    t.Add("SoftHorn", [](Studio& s) { return s.Play(60, {{0.0, A3, 70, 2.0}}, 2.8); }, Tone(3.0));

    t.Add("Sound1", [](Studio& s) {
        Patch p;
        p.saw = 1.0; p.cutoff = 600.0; p.envOctaves = 3.0; p.envDecay = 0.08; p.decay = 0.2; p.sustain = 0.0; p.release = 0.1;
        p.resonance = 1.5;
        // Eight sixteenths, 0.125 seconds apart, climb from A3 to A4 and come back down to E3
        // within one second. With sustain at zero each note dies away by its decay.
        auto arp = RenderPhrase(p, {{0, A3, 0.1}, {0.125, C4, 0.1}, {0.25, E4, 0.1}, {0.375, A4, 0.1},
                                    {0.5, E4, 0.1}, {0.625, C4, 0.1}, {0.75, A3, 0.1}, {0.875, E3, 0.1}}, s.noise);
        Echo(arp, 0.1875, 0.35, 0.35, true);
        return arp;
    });
    t.Add("Sound2", [](Studio& s) {
        Patch p;
        p.saw = 1.0; p.voices = 5; p.detuneCents = 15.0; p.width = 0.8; p.cutoff = 1400.0; p.attack = 0.4; p.decay = 0.5;
        p.sustain = 0.8; p.release = 0.6; p.gate = 2.2;
        Sound pad;
        // A patch plays one note, so the chord is built by rendering the same patch four times
        // with only the note changed and adding each into a sound that starts empty. Reverb runs
        // once, after the loop, on the sum.
        for (int note : {A3, C4, E4, B4})
        {
            p.note = note;
            pad.Mix(RenderPatch(p, s.noise));
        }
        Reverb(pad, 0.9, 0.5, 0.3);
        return pad;
    });
    t.Add("Sound3", [](Studio&) {
        Sound bell;
        int i = 0;
        // The notes enter at 0, 0.16 and 0.32 seconds. Mix wants its offset in frames, hence the
        // conversion through FramesOf.
        for (int note : {C5, E5, G5})
            bell.Mix(RenderMetal(NoteHz(note), 1.0, 2.5, 0.5, 2.0), FramesOf(0.16 * i++), 0.7f);
        Reverb(bell, 0.6, 0.3, 0.3);
        return bell;
    });
    t.Add("Sound4", [](Studio& s) {
        Patch p;
        p.saw = 1.0; p.voices = 3; p.detuneCents = 10.0; p.width = 0.6; p.cutoff = 900.0; p.envOctaves = 2.5; p.envDecay = 0.12;
        p.decay = 0.15; p.sustain = 0.3; p.release = 0.15; p.gate = 0.25;
        Sound stab;
        for (int note : {D3, F3, A3, D4})
        {
            p.note = note;
            stab.Mix(RenderPatch(p, s.noise));
        }
        Reverb(stab, 0.8, 0.4, 0.35);
        return stab;
    });

    // Trumpet1-7: open and muted trumpets, held notes, stabs and phrases.
    t.Add("Trumpet1", [](Studio& s) { return s.Play(56, {{0.0, A4, 100, 1.5}}, 2.2); }, Tone(2.5));
    t.Add("Trumpet2", [](Studio& s) { return s.Play(56, {{0.0, C5, 120, 0.18}}, 0.9); }, Tone(1.0));
    t.Add("Trumpet3", [](Studio& s) {
        return s.Play(56, {{0.0, A4, 105, 0.22}, {0.25, C5, 105, 0.22}, {0.5, D5, 105, 0.22}, {0.75, E5, 110, 0.7}}, 2.0);
    }, Tone(2.2));
    t.Add("Trumpet4", [](Studio& s) { return s.Play(59, {{0.0, G4, 100, 1.2}}, 1.8); }, Tone(2.0));
    t.Add("Trumpet5", [](Studio& s) {
        return s.Play(59, {{0.0, E4, 100, 0.2}, {0.25, G4, 100, 0.2}, {0.5, A4, 105, 0.9}}, 2.0);
    }, Tone(2.2));
    t.Add("Trumpet6", [](Studio& s) {
        auto notes = Chord({A4, E5}, 0.0, 110, 1.0);
        return s.Play(56, notes, 1.8);
    }, Tone(2.0));
    t.Add("Trumpet7", [](Studio& s) {
        // The note itself is only 0.25 seconds long; the limit of 4 seconds is there to leave room
        // for the echoes, which come 0.375 seconds apart.
        auto stab = s.Play(56, {{0.0, D5, 115, 0.25}}, 0.8);
        Echo(stab, 0.375, 0.45, 0.55, true, 3000.0);
        return stab;
    }, Tone(4.0));

    // Vocal A-G sing the notes A3 to G4: choir aahs and voice oohs in turn. Some choir samples of the SoundFont
    // sit flat or sharp; the cents bring them onto the note.
    static constexpr std::array<int, 7> kVocalNotes = {A3, B3, C4, D4, E4, F4, G4};
    // Runs in step with the notes above, one entry per note. The corrections that aren't zero all
    // fall on even positions, which are the ones sung by the choir program.
    static constexpr std::array<double, 7> kVocalCents = {34.0, 0.0, 16.0, 0.0, 16.0, 0.0, -10.0};
    for (std::size_t i = 0; i < kVocalNotes.size(); ++i)
    {
        const int note = kVocalNotes[i];
        const int program = i % 2 == 0 ? 52 : 53;
        const double cents = kVocalCents[i];
        // The std::string wrapper is needed: adding a char to a bare literal would move a pointer
        // instead of appending a letter. Positions 0 to 6 give the letters A to G.
        t.Add(std::string("Vocal ") + static_cast<char>('A' + i), [note, program, cents](Studio& s) {
            return s.Play(program, {{0.0, note, 100, 1.5}}, 2.2, cents);
        }, Tone(2.2));
    }
}
} // namespace

// The order of the calls fixes the order of the returned list. Building it costs little, since
// rendering waits until someone calls a recipe with a Studio.
std::vector<Recipe> BassRecipes()
{
    BassTable t;
    AddSynthBasses(t);
    AddAcousticBasses(t);
    AddDrops(t);
    AddDubBasses(t);
    AddDubstepBasses(t);
    AddDubstepSounds(t);
    AddInstruments(t);
    return t.Take();
}
} // namespace wf::bank
