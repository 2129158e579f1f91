// The generator's own synthesis blocks.
#include "tools/soundbank/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wf::bank
{
// Processes stereo buffers at 48 kHz, most effects rewriting the Sound they are given while
// Resample returns a new one. Both channels must stay equally long, because Frames() reads the
// left one and loops index the right with the same count. Mix, Echo and Pad grow a buffer through
// Resize, which fills with silence. Filters and delay lines carry state from one sample to the
// next, so each channel gets its own and is fed in order.
void Sound::Resize(std::size_t frames)
{
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
}

void Sound::Mix(const Sound& other, std::size_t offset, float gain)
{
    // Grows but never cuts: 100 frames mixed at offset 50 into 120 frames give 150, and into 200
    // frames leave 200.
    if (Frames() < offset + other.Frames())
        Resize(offset + other.Frames());
    for (std::size_t i = 0; i < other.Frames(); ++i)
    {
        left[offset + i] += gain * other.left[i];
        right[offset + i] += gain * other.right[i];
    }
}

void Sound::Scale(float gain)
{
    for (auto& v : left)
        v *= gain;
    for (auto& v : right)
        v *= gain;
}

float Sound::Peak() const
{
    float peak = 0.0f;
    for (float v : left)
        peak = std::max(peak, std::abs(v));
    for (float v : right)
        peak = std::max(peak, std::abs(v));
    return peak;
}

Sound MonoSound(std::vector<float> samples)
{
    Sound sound;
    // The copy has to come first, since the move below empties samples.
    sound.right = samples;
    sound.left = std::move(samples);
    return sound;
}

std::size_t FramesOf(double seconds)
{
    // Adding 0.5 before the cast rounds to the nearest frame: 0.00001 s is 0.48 frames and gives
    // 0. Negative lengths count as 0, so the unsigned cast can't wrap.
    return static_cast<std::size_t>(std::max(0.0, seconds) * kRate + 0.5);
}

double NoteHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// An all-zero state would stay zero through every shift and XOR, so seed 0 is swapped for a fixed
// nonzero one.
Noise::Noise(std::uint64_t seed) : _state(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

double Noise::Unit()
{
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    // The product is only the output; the state keeps the unmultiplied value.
    const std::uint64_t value = _state * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fit a double exactly, and dividing by 2^53 keeps the result below 1.
    return static_cast<double>(value >> 11) * (1.0 / 9007199254740992.0);
}

float Noise::Next()
{
    return static_cast<float>(Unit() * 2.0 - 1.0);
}

std::uint64_t SeedOf(std::string_view name)
{
    std::uint64_t hash = 1469598103934665603ull;
    // Reading bytes as unsigned gives the same hash whether or not the platform's char is signed.
    for (unsigned char c : name)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Recomputes the coefficients and leaves the two state values alone, so the cutoff can move in
// mid-signal without restarting the filter.
void Svf::Set(double cutoffHz, double q)
{
    // The tangent below runs off to infinity at half the sample rate, so the cutoff stops at 21600
    // Hz.
    const double cutoff = std::clamp(cutoffHz, 5.0, kRate * 0.45);
    _g = std::tan(kPi * cutoff / kRate);
    _k = 1.0 / std::max(q, 0.05);
    _a1 = 1.0 / (1.0 + _g * (_g + _k));
    _a2 = _g * _a1;
    _a3 = _g * _a2;
}

// Solves both integrators for the current sample together, using the coefficients from Set. v1 is
// the band output and v2 the low one.
Svf::Out Svf::Process(float input)
{
    const double v3 = input - _ic2;
    const double v1 = _a1 * _ic1 + _a2 * v3;
    const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    // The states change only after v1 and v2 are known, as both are computed from the old values.
    _ic1 = 2.0 * v1 - _ic1;
    _ic2 = 2.0 * v2 - _ic2;
    const double high = input - _k * v1 - v2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(high)};
}

void Svf::Reset()
{
    _ic1 = _ic2 = 0.0;
}

namespace
{
void FilterChannel(std::vector<float>& samples, FilterType type, double cutoffHz, double q)
{
    // A fresh filter per call starts from silence and keeps one channel's state out of the other.
    Svf svf;
    svf.Set(cutoffHz, q);
    for (auto& v : samples)
    {
        const auto out = svf.Process(v);
        v = type == FilterType::Low ? out.low : type == FilterType::Band ? out.band : out.high;
    }
}
} // namespace

void Filter(Sound& sound, FilterType type, double cutoffHz, double q)
{
    FilterChannel(sound.left, type, cutoffHz, q);
    FilterChannel(sound.right, type, cutoffHz, q);
}

float Drive(float x, double amount)
{
    if (amount <= 0.0)
        return x;
    const double gain = 1.0 + amount;
    // Dividing by tanh(gain) keeps full scale at full scale: with amount 1, an input of 1 stays 1
    // while 0.5 rises to about 0.79.
    return static_cast<float>(std::tanh(gain * x) / std::tanh(gain) * std::min(1.0, gain / 2.0 + 0.5));
}

void DriveSound(Sound& sound, double amount)
{
    // Dividing by the peak makes the drive depend on amount and not on loudness; the result peaks
    // at about 1, whatever the level before. The tiny minimum avoids dividing by zero on silence.
    const float peak = std::max(sound.Peak(), 1e-9f);
    for (auto* channel : {&sound.left, &sound.right})
        for (auto& v : *channel)
            v = Drive(v / peak, amount);
}

void Crush(Sound& sound, int bits, int hold)
{
    const float levels = static_cast<float>(1 << std::clamp(bits, 2, 16));
    const float peak = std::max(sound.Peak(), 1e-9f);
    // The grid follows the sound's own peak: 2 bits at peak 1 give steps of 0.25 on either side of
    // zero.
    const float step = peak / levels;
    // Per-frame decay of the level follower, falling to about 37% in 5 ms (240 frames).
    const auto release = static_cast<float>(std::exp(-1.0 / (0.005 * kRate)));
    for (auto* channel : {&sound.left, &sound.right})
    {
        float held = 0.0f, level = 0.0f;
        for (std::size_t i = 0; i < channel->size(); ++i)
        {
            const float x = (*channel)[i];
            // A hold of 4 takes new values at frames 0, 4, 8 and so on; values below 1 act as 1.
            if (i % static_cast<std::size_t>(std::max(hold, 1)) == 0)
                held = std::round(x / step) * step;
            // Quiet tails stay clean: a coarse grid would turn them into sparse crackle.
            level = std::max(std::abs(x), level * release);
            // Blends from the untouched sample at two steps of level to the fully crushed one at
            // four. With a step of 0.25, level 0.75 gives an even mix.
            const float grit = std::clamp((level - 2.0f * step) / (2.0f * step), 0.0f, 1.0f);
            (*channel)[i] = grit * held + (1.0f - grit) * x;
        }
    }
}

void Echo(Sound& sound, double delaySeconds, double feedback, double wet, bool pingPong, double toneHz)
{
    // At least one frame, because the ring index is taken modulo this length.
    const std::size_t delay = std::max<std::size_t>(1, FramesOf(delaySeconds));
    // Room for the repeats until they fall below about -50 dB.
    const double repeats = std::ceil(std::log(0.003) / std::log(std::clamp(feedback, 0.05, 0.95)));
    const std::size_t dry = sound.Frames();
    // With feedback 0.5 the count is 9, so ten delay lengths are added.
    sound.Resize(dry + delay * static_cast<std::size_t>(repeats + 1));
    std::vector<float> bufferL(delay, 0.0f), bufferR(delay, 0.0f);
    Svf toneL, toneR;
    toneL.Set(toneHz, 0.6);
    toneR.Set(toneHz, 0.6);
    std::size_t at = 0;
    for (std::size_t i = 0; i < sound.Frames(); ++i)
    {
        const float inL = i < dry ? sound.left[i] : 0.0f;
        const float inR = i < dry ? sound.right[i] : 0.0f;
        // The slot still holds what was written one delay ago, so it must be read before the new
        // value replaces it. The tone filter sits in the feedback path only: the first repeat is
        // heard unfiltered and each later one is darker.
        const float outL = bufferL[at], outR = bufferR[at];
        const float fbL = toneL.Process(outL).low, fbR = toneR.Process(outR).low;
        if (pingPong)
        {
            // Mono input goes to the left line first; each pass crosses over.
            bufferL[at] = 0.5f * (inL + inR) + static_cast<float>(feedback) * fbR;
            // The right line gets no input of its own, so repeats come left after one delay, right
            // after two, left after three.
            bufferR[at] = static_cast<float>(feedback) * fbL;
        }
        else
        {
            bufferL[at] = inL + static_cast<float>(feedback) * fbL;
            bufferR[at] = inR + static_cast<float>(feedback) * fbR;
        }
        sound.left[i] = inL + static_cast<float>(wet) * outL;
        sound.right[i] = inR + static_cast<float>(wet) * outR;
        at = (at + 1) % delay;
    }
}

namespace
{
// A delay line that feeds back through a one-pole low-pass. Higher damping makes the highs die
// sooner. The length must not be zero.
class Comb
{
public:
    explicit Comb(std::size_t length) : _buffer(length, 0.0f) {}
    float Process(float input, float feedback, float damping)
    {
        const float out = _buffer[_at];
        _store = out * (1.0f - damping) + _store * damping;
        _buffer[_at] = input + _store * feedback;
        _at = (_at + 1) % _buffer.size();
        return out;
    }

private:
    std::vector<float> _buffer;
    std::size_t _at = 0;
    float _store = 0.0f;
};

class Allpass
{
public:
    explicit Allpass(std::size_t length) : _buffer(length, 0.0f) {}
    float Process(float input)
    {
        const float delayed = _buffer[_at];
        const float out = delayed - input;
        _buffer[_at] = input + delayed * 0.5f;
        _at = (_at + 1) % _buffer.size();
        return out;
    }

private:
    std::vector<float> _buffer;
    std::size_t _at = 0;
};
} // namespace

void Reverb(Sound& sound, double size, double damping, double wet)
{
    // Mutually prime comb lengths (in frames at 48 kHz); the right channel is spread by a few frames.
    static constexpr std::array<std::size_t, 8> kCombs = {1223, 1307, 1429, 1511, 1621, 1699, 1787, 1877};
    static constexpr std::array<std::size_t, 4> kAllpasses = {607, 479, 373, 241};
    const double scale = std::clamp(size, 0.2, 1.5);
    // Stays at or below 0.88, so the combs die away. Size 1 also gives a tail of 2.8 s.
    const float feedback = static_cast<float>(0.70 + 0.18 * std::min(size, 1.0));
    const double tail = 0.3 + 2.5 * std::min(size, 1.0);
    // Taken before padding, so the combs get input from the original frames and then ring out into
    // the added silence.
    const std::size_t dry = sound.Frames();
    Pad(sound, tail);
    for (int channel = 0; channel < 2; ++channel)
    {
        auto& samples = channel == 0 ? sound.left : sound.right;
        std::vector<Comb> combs;
        std::vector<Allpass> allpasses;
        // Size stretches the combs but not the allpasses. At size 0.5 the first comb is 611 frames
        // on the left and 634 on the right.
        for (auto length : kCombs)
            combs.emplace_back(static_cast<std::size_t>(length * scale) + channel * 23);
        for (auto length : kAllpasses)
            allpasses.emplace_back(length + channel * 23);
        for (std::size_t i = 0; i < samples.size(); ++i)
        {
            // Scaled down because eight ringing combs are summed.
            const float input = i < dry ? samples[i] * 0.05f : 0.0f;
            float out = 0.0f;
            for (auto& comb : combs)
                out += comb.Process(input, feedback, static_cast<float>(damping));
            for (auto& allpass : allpasses)
                out = allpass.Process(out);
            samples[i] += static_cast<float>(wet) * out;
        }
    }
}

Sound Resample(const Sound& sound, double ratio)
{
    Sound out;
    // Ratio 2 halves the frame count; ratio must be above zero.
    const auto frames = static_cast<std::size_t>(static_cast<double>(sound.Frames()) / ratio);
    out.Resize(frames);
    // Neighbours beyond either end read as silence, which the interpolation needs at the first and
    // last frames.
    auto at = [](const std::vector<float>& s, std::ptrdiff_t i) {
        return i < 0 || i >= static_cast<std::ptrdiff_t>(s.size()) ? 0.0f : s[static_cast<std::size_t>(i)];
    };
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& in = channel == 0 ? sound.left : sound.right;
        auto& dst = channel == 0 ? out.left : out.right;
        for (std::size_t i = 0; i < frames; ++i)
        {
            // Computed afresh from the index, so rounding errors don't pile up over a long sound.
            const double position = static_cast<double>(i) * ratio;
            const auto base = static_cast<std::ptrdiff_t>(position);
            const float t = static_cast<float>(position - static_cast<double>(base));
            const float y0 = at(in, base - 1), y1 = at(in, base), y2 = at(in, base + 1), y3 = at(in, base + 2);
            // Catmull-Rom through the four neighbours.
            dst[i] = y1 + 0.5f * t * (y2 - y0 + t * (2.0f * y0 - 5.0f * y1 + 4.0f * y2 - y3 + t * (3.0f * (y1 - y2) + y3 - y0)));
        }
    }
    return out;
}

void Pad(Sound& sound, double seconds)
{
    // A negative length adds nothing, as FramesOf returns 0 for it.
    sound.Resize(sound.Frames() + FramesOf(seconds));
}
} // namespace wf::bank
