// The generator's electronic instruments.
#include "tools/soundbank/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wf::bank
{
namespace
{
// Band-limited step correction for saw and square edges.
double PolyBlep(double t, double dt)
{
    // Just after an edge the correction rises from -1 to 0 within one phase step, and just before
    // the next it rises from 0 to 1. Subtracted from a saw, it brings both sides of the wrap to 0,
    // so the jump from 1 to -1 is spread over two samples.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double phase)
{
    // Using floor also brings negative phases into range: -0.25 becomes 0.75.
    return phase - std::floor(phase);
}

double LfoValue(Lfo shape, double phase)
{
    // The shapes expect a phase from 0 up to 1 and give values from -1 to 1. The triangle starts
    // at -1 and peaks at phase 0.5, while the sine starts at 0.
    switch (shape)
    {
    case Lfo::Sine: return std::sin(kTwoPi * phase);
    case Lfo::Triangle: return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Lfo::Square: return phase < 0.5 ? 1.0 : -1.0;
    case Lfo::SawDown: return 1.0 - 2.0 * phase;
    }
    return 0.0;
}

double Envelope(const Patch& p, double t)
{
    double level;
    if (t < p.attack)
        level = t / std::max(p.attack, 1e-6);
    else
        level = p.sustain + (1.0 - p.sustain) * std::exp(-(t - p.attack) / std::max(p.decay, 1e-4));
    if (t > p.gate)
    {
        // The level at gate end is recomputed from the same curves, so no state is kept between
        // calls and the release starts without a step. A gate of 0.01 s with a 0.02 s attack
        // releases from 0.5.
        const double atGate = p.gate < p.attack ? p.gate / std::max(p.attack, 1e-6)
                                                : p.sustain + (1.0 - p.sustain) * std::exp(-(p.gate - p.attack) / std::max(p.decay, 1e-4));
        // The factor 3 means about 5% of the gate level is left after one release time.
        level = atGate * std::exp(-(t - p.gate) / std::max(p.release, 1e-4) * 3.0);
    }
    return level;
}
} // namespace

Sound RenderPatch(const Patch& p, Noise& noise)
{
    // Two and a half release times bring the tail down to exp(-7.5), about 0.0006 of its gate
    // level, before the buffer ends.
    const std::size_t frames = FramesOf(p.gate + p.release * 2.5 + 0.02);
    Sound out;
    out.Resize(frames);
    const int voices = std::max(1, p.voices);
    std::vector<double> phases(static_cast<std::size_t>(voices)), ratios(phases.size()), pans(phases.size());
    for (int v = 0; v < voices; ++v)
    {
        // Spreads the voices evenly from -1 to 1: five voices give -1, -0.5, 0, 0.5 and 1. The
        // same value sets detune and pan, so the flattest voice sits at one side and the sharpest
        // at the other. A single voice avoids the division by zero.
        const double spread = voices == 1 ? 0.0 : (2.0 * v / (voices - 1) - 1.0);
        ratios[static_cast<std::size_t>(v)] = std::pow(2.0, spread * p.detuneCents / 1200.0);
        pans[static_cast<std::size_t>(v)] = spread * p.width;
        // Random starting phases keep stacked voices from beginning in step. They are drawn from
        // the caller's noise source, so the voice count also shifts what later draws return.
        phases[static_cast<std::size_t>(v)] = voices == 1 ? 0.0 : noise.Unit();
    }
    double sinePhase = 0.0, subPhase = 0.0, modPhase = 0.0, lfoPhase = 0.0;
    Svf filterL, filterR;
    // A negative end rate means the LFO keeps its starting rate.
    const double rateEnd = p.lfoRateEnd < 0.0 ? p.lfoRate : p.lfoRateEnd;
    const double total = static_cast<double>(frames) / kRate;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // Measured in semitones, so 12 cents is 0.12. The depth fades in over 0.3 s once the delay
        // has passed.
        const double vibrato = t > p.vibratoDelay ? p.vibratoCents / 100.0 * std::min(1.0, (t - p.vibratoDelay) / 0.3) * std::sin(kTwoPi * p.vibratoRate * t) : 0.0;
        // The glide offset is full at the start and dies away towards the written note: -12 begins
        // an octave below.
        const double note = p.note + p.glideSemitones * std::exp(-t / std::max(p.glideTime, 1e-4)) + vibrato;
        const double hz = NoteHz(note);
        const double dt = hz / kRate;

        double left = 0.0, right = 0.0;
        for (std::size_t v = 0; v < phases.size(); ++v)
        {
            const double vdt = dt * ratios[v];
            const double ph = phases[v];
            double value = 0.0;
            if (p.saw != 0.0)
                value += p.saw * (2.0 * ph - 1.0 - PolyBlep(ph, vdt));
            if (p.square != 0.0)
            {
                double sq = ph < p.pulseWidth ? 1.0 : -1.0;
                // The pulse rises at phase 0 and falls at pulseWidth, so the two corrections have
                // opposite signs. The second phase is shifted so that the falling edge lands on 0,
                // where PolyBlep expects it.
                sq += PolyBlep(ph, vdt);
                sq -= PolyBlep(Wrap(ph + 1.0 - p.pulseWidth), vdt);
                value += p.square * sq;
            }
            if (p.triangle != 0.0)
                value += p.triangle * (1.0 - 4.0 * std::abs(ph - 0.5));
            // Dividing by the square root keeps loudness roughly steady as voices with unrelated
            // phases are added.
            value /= std::sqrt(static_cast<double>(voices));
            // Panning only turns down the far side: a pan of 0.7 gives 0.3 on the left and full
            // level on the right.
            left += value * (1.0 - std::max(0.0, pans[v]));
            right += value * (1.0 + std::min(0.0, pans[v]));
            phases[v] = Wrap(ph + vdt);
        }
        if (p.sine != 0.0)
        {
            // A decay of zero or less holds the modulation index constant.
            const double index = p.fmIndex * (p.fmIndexDecay > 0.0 ? std::exp(-t / p.fmIndexDecay) : 1.0);
            const double mod = p.fmRatio > 0.0 ? index * std::sin(kTwoPi * modPhase) : 0.0;
            const double s = p.sine * std::sin(kTwoPi * sinePhase + mod);
            left += s;
            right += s;
        }
        if (p.noise != 0.0)
        {
            const double n = p.noise * noise.Next();
            left += n;
            right += n;
        }
        // Advanced even when the sine layer is off, because the body tone below reads the same
        // phase.
        sinePhase = Wrap(sinePhase + dt);
        modPhase = Wrap(modPhase + dt * p.fmRatio);

        // The rate moves in a straight line over the whole render. Accumulating the phase keeps
        // the LFO continuous while its rate changes. A starting rate of zero turns the LFO off,
        // whatever the end rate is.
        const double lfoRate = p.lfoRate + (rateEnd - p.lfoRate) * t / total;
        const double lfo = p.lfoRate > 0.0 ? LfoValue(p.lfoShape, lfoPhase) : 0.0;
        lfoPhase = Wrap(lfoPhase + lfoRate / kRate);
        // Envelope and LFO add in octaves, so they scale the cutoff by ratios. With 2400 Hz and
        // 0.8 octaves the filter opens at about 4180 Hz and settles back to 2400 Hz.
        const double cutoff = p.cutoff * std::pow(2.0, p.envOctaves * std::exp(-t / std::max(p.envDecay, 1e-4)) + p.lfoOctaves * lfo);
        // The cutoff moves every sample, so both filters are retuned before use. Left and right
        // need separate filters so that one channel's history doesn't leak into the other.
        filterL.Set(cutoff, p.resonance);
        filterR.Set(cutoff, p.resonance);
        const auto fl = filterL.Process(static_cast<float>(left));
        const auto fr = filterR.Process(static_cast<float>(right));
        auto pick = [&](const Svf::Out& o) {
            return p.filter == FilterType::Low ? o.low : p.filter == FilterType::Band ? o.band : o.high;
        };
        double outL = Drive(pick(fl), p.drive);
        double outR = Drive(pick(fr), p.drive);

        // Body and sub skip the filter and drive, so a low cutoff doesn't thin them, but they
        // still follow the envelope. The sub runs at half the phase step, an octave down.
        const double clean = p.body * std::sin(kTwoPi * sinePhase) + p.sub * std::sin(kTwoPi * subPhase);
        subPhase = Wrap(subPhase + dt * 0.5);
        const double amp = Envelope(p, t);
        out.left[i] = static_cast<float>((outL + clean) * amp);
        out.right[i] = static_cast<float>((outR + clean) * amp);
    }
    return out;
}

Sound RenderPhrase(Patch patch, const std::vector<PhraseNote>& notes, Noise& noise)
{
    Sound out;
    for (const auto& n : notes)
    {
        // The patch is this function's own copy, so overwriting its note and gate leaves the
        // caller's alone. Each note is rendered with its full release and mixed in at its start,
        // letting tails overlap the next note.
        patch.note = n.note;
        patch.gate = n.gate;
        out.Mix(RenderPatch(patch, noise), FramesOf(n.start));
    }
    return out;
}

Sound RenderKick(const KickParams& k, Noise& noise)
{
    const std::size_t frames = FramesOf(k.length);
    std::vector<float> out(frames);
    Svf click, hiss;
    click.Set(k.clickHz, 0.9);
    hiss.Set(2500.0, 0.7);
    double phase = 0.0, tailPhase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = k.endHz + (k.startHz - k.endHz) * std::exp(-t / k.sweep);
        // The pitch changes every sample, so phase is summed step by step. Computing it as hz
        // times t would bend the pitch wrongly during the sweep.
        phase += hz / kRate;
        // The decay counts from the end of the hold, so it starts at exactly 1 and joins without a
        // step.
        const double amp = t < k.hold ? 1.0 : std::exp(-(t - k.hold) / k.decay);
        double value = std::sin(kTwoPi * phase) * amp;
        // One noise sample feeds both filters and is drawn even when click and noise are zero, so
        // these levels don't alter the random sequence.
        const float n = noise.Next();
        value += k.click * click.Process(n).band * 3.0 * std::exp(-t / 0.004);
        value += k.noise * hiss.Process(n).high * std::exp(-t / k.noiseDecay);
        if (k.tail > 0.0)
        {
            tailPhase += k.tailHz / kRate;
            // The tail has its own fixed pitch and fades in over 6 ms, which keeps it out of the
            // initial click.
            value += k.tail * std::sin(kTwoPi * tailPhase) * std::exp(-t / k.tailDecay) * std::min(1.0, t / 0.006);
        }
        // Drive comes after the sum, so the layers are shaped together.
        out[i] = Drive(static_cast<float>(value), k.drive);
    }
    return MonoSound(std::move(out));
}

Sound RenderSnare(const SnareParams& s, Noise& noise)
{
    const std::size_t frames = FramesOf(s.length);
    std::vector<float> out(frames);
    Svf low, high, snap;
    low.Set(s.noiseLowHz, 0.7);
    high.Set(s.noiseHighHz, 0.7);
    snap.Set(6000.0, 0.7);
    double p1 = 0.0, p2 = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // pitchDrop is a ratio: 1.5 starts both tones at one and a half times their pitch, and
        // they settle within a few multiples of 12 ms.
        const double bend = 1.0 + (s.pitchDrop - 1.0) * std::exp(-t / 0.012);
        p1 += s.toneHz * bend / kRate;
        p2 += s.tone2Hz * bend / kRate;
        const double tone = (std::sin(kTwoPi * p1) + 0.6 * std::sin(kTwoPi * p2)) * std::exp(-t / s.toneDecay);
        const float n = noise.Next();
        // The filter names refer to band edges. The first passes what lies above noiseLowHz and
        // the second what lies below noiseHighHz, leaving the band between.
        const float band = high.Process(low.Process(n).high).low;
        const double noisy = band * std::exp(-t / s.noiseDecay) * std::min(1.0, t / 0.0008);
        const double click = snap.Process(n).high * std::exp(-t / 0.003);
        out[i] = Drive(static_cast<float>(s.toneMix * tone + s.noiseMix * 1.6 * noisy + s.snap * 2.0 * click), s.drive);
    }
    return MonoSound(std::move(out));
}

Sound RenderClap(const ClapParams& c, Noise& noise)
{
    const std::size_t frames = FramesOf(c.length);
    std::vector<float> out(frames);
    Svf band;
    band.Set(c.bandHz, c.q);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // With 4 bursts spaced 0.01 s apart, t = 0.025 falls in burst 2, 0.005 s after its start.
        // The cap holds the index at the last burst, whose elapsed time then keeps growing and
        // forms the tail.
        const int burst = std::min(c.bursts - 1, static_cast<int>(t / c.spacing));
        const double since = t - burst * c.spacing;
        // Earlier bursts use the short decay and only the last one rings out with tailDecay.
        const double env = burst < c.bursts - 1 ? std::exp(-since / c.burstDecay) : std::exp(-since / c.tailDecay);
        out[i] = static_cast<float>(band.Process(noise.Next()).band * env * 2.5);
    }
    return MonoSound(std::move(out));
}

Sound RenderHat(const HatParams& h, Noise& noise)
{
    // An inharmonic cluster of square waves: their upper partials and edges give the metallic shimmer.
    static constexpr std::array<double, 6> kCluster = {271.0, 407.5, 539.3, 593.7, 749.1, 822.9};
    const std::size_t frames = FramesOf(h.length);
    std::vector<float> out(frames);
    std::array<double, 6> phases{};
    // Random phases make successive hats differ slightly when they share a noise source.
    for (auto& ph : phases)
        ph = noise.Unit();
    Svf band, high1, high2;
    band.Set(h.bandHz, 1.4);
    high1.Set(h.highHz, 0.7);
    high2.Set(h.highHz, 0.7);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double metal = 0.0;
        for (std::size_t k = 0; k < kCluster.size(); ++k)
        {
            metal += phases[k] < 0.5 ? 1.0 : -1.0;
            phases[k] = Wrap(phases[k] + kCluster[k] * h.scale / kRate);
        }
        // The six squares sum to between -6 and 6, so dividing by 6 brings the cluster back to -1
        // to 1 before the noise is added.
        const double raw = h.metal * metal / 6.0 + h.noise * noise.Next();
        const auto b = band.Process(static_cast<float>(raw));
        // Half of the raw signal is added beside the band so the sound isn't only a narrow ring.
        // Two high-passes in series cut the low end more steeply than one.
        const double shaped = high2.Process(high1.Process(static_cast<float>(b.band + 0.5 * raw)).high).high;
        const double env = std::min(1.0, t / h.attack) * std::exp(-t / h.decay);
        out[i] = static_cast<float>(shaped * env);
    }
    return MonoSound(std::move(out));
}

Sound RenderTom(const TomParams& tom, Noise& noise)
{
    const std::size_t frames = FramesOf(tom.length);
    std::vector<float> out(frames);
    Svf thud;
    thud.Set(1800.0, 0.8);
    const double hz = NoteHz(tom.note);
    double phase = 0.0, modPhase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double f = hz * (1.0 + (tom.bend - 1.0) * std::exp(-t / tom.bendTime));
        phase += f / kRate;
        // The modulator follows the bent pitch, so its ratio to the carrier stays at 1.5
        // throughout. Its depth fades over 50 ms, leaving a plainer sine.
        modPhase += f * 1.5 / kRate;
        const double env = std::exp(-t / tom.decay);
        double value = std::sin(kTwoPi * phase + tom.fm * std::exp(-t / 0.05) * std::sin(kTwoPi * modPhase)) * env;
        value += tom.noise * thud.Process(noise.Next()).band * std::exp(-t / 0.02) * 3.0;
        out[i] = Drive(static_cast<float>(value), tom.drive);
    }
    return MonoSound(std::move(out));
}

Sound RenderSweep(const SweepParams& s, Noise& noise)
{
    const std::size_t frames = FramesOf(s.seconds);
    std::vector<float> out(frames);
    Svf band;
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double x = static_cast<double>(i) / static_cast<double>(frames);
        // Equal steps of x give equal pitch ratios: from 200 to 3200 Hz the midpoint is 800 Hz.
        // Both ends must be above zero.
        const double hz = s.startHz * std::pow(s.endHz / s.startHz, x);
        phase = Wrap(phase + hz / kRate);
        double tone = 0.0;
        if (s.wave == 0)
            tone = std::sin(kTwoPi * phase);
        else if (s.wave == 1)
            tone = 2.0 * phase - 1.0 - PolyBlep(phase, hz / kRate);
        else
            tone = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, hz / kRate) - PolyBlep(Wrap(phase + 0.5), hz / kRate);
        band.Set(hz, s.q);
        // The gain grows with the square root of q, to offset the narrower band letting less noise
        // through. Without noise in the mix, nothing is drawn from the source.
        const double noisy = s.noise > 0.0 ? band.Process(noise.Next()).band * std::sqrt(s.q) : 0.0;
        double level = s.startLevel + (s.endLevel - s.startLevel) * x;
        if (s.tremoloHz > 0.0)
            level *= 0.6 + 0.4 * std::sin(kTwoPi * s.tremoloHz * x * s.seconds);
        out[i] = Drive(static_cast<float>(((1.0 - s.noise) * tone + s.noise * noisy) * level), s.drive);
    }
    return MonoSound(std::move(out));
}

Sound RenderMetal(double hz, double ratio, double index, double decay, double length)
{
    const std::size_t frames = FramesOf(length);
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::exp(-t / decay);
        // Modulation fades twice as fast as loudness, so the strike starts bright and ends closer
        // to a pure tone. The pitch is fixed, so phase can come straight from t.
        const double mod = index * std::exp(-t / (decay * 0.5)) * std::sin(kTwoPi * hz * ratio * t);
        out[i] = static_cast<float>(std::sin(kTwoPi * hz * t + mod) * env);
    }
    return MonoSound(std::move(out));
}

Sound RenderSiren(double lowNote, double highNote, double rateHz, double seconds, Noise& noise)
{
    const std::size_t frames = FramesOf(seconds);
    std::vector<float> out(frames);
    Svf tone;
    tone.Set(2600.0, 0.9);
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // Maps the triangle from -1..1 to 0..1, so the siren starts on lowNote. At a rate of 0.5
        // Hz it reaches highNote after one second. The glide is linear in notes, not in hertz.
        const double swing = 0.5 + 0.5 * LfoValue(Lfo::Triangle, Wrap(rateHz * t));
        const double hz = NoteHz(lowNote + (highNote - lowNote) * swing);
        phase = Wrap(phase + hz / kRate);
        const double sq = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, hz / kRate) - PolyBlep(Wrap(phase + 0.5), hz / kRate);
        out[i] = tone.Process(static_cast<float>(sq * 0.7 + 0.02 * noise.Next())).low;
    }
    return MonoSound(std::move(out));
}

Sound Stutter(const Sound& source, double grainSeconds, int repeats, double shrink)
{
    Sound out;
    const std::size_t grain = FramesOf(grainSeconds);
    std::size_t at = 0;
    double gate = 1.0;
    for (int r = 0; r < repeats; ++r)
    {
        Sound piece;
        // Each repeat replays the start of the source, cut shorter as gate shrinks. A shrink of
        // 0.8 gives 100%, 80%, then 64% of the grain.
        const std::size_t length = std::min(source.Frames(), static_cast<std::size_t>(static_cast<double>(grain) * gate));
        piece.Resize(length);
        // A quarter of the piece at most is faded, so very short grains keep most of their level.
        const std::size_t fade = std::min<std::size_t>(96, length / 4);
        for (std::size_t i = 0; i < length; ++i)
        {
            // Ramps down to just above zero at the last sample, so a cut through the middle of the
            // source doesn't click.
            const float edge = i + fade >= length ? static_cast<float>(length - i) / static_cast<float>(fade + 1) : 1.0f;
            piece.left[i] = source.left[i] * edge;
            piece.right[i] = source.right[i] * edge;
        }
        out.Mix(piece, at);
        // The start moves on by the full grain whatever the piece's length, so the rhythm stays
        // even while the gaps widen.
        at += grain;
        gate *= shrink;
    }
    return out;
}
} // namespace wf::bank
