// The generator's own synthesis blocks: stereo buffers, seeded noise, oscillators, filters and effects.
// Build-time code run by one worker thread per sound; nothing here is shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wf::bank
{
inline constexpr double kRate = 48000.0;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// A stereo sound at kRate, channels kept apart for easy per-channel processing.
struct Sound
{
    std::vector<float> left, right;

    std::size_t Frames() const { return left.size(); }
    // Grows (with silence) or cuts both channels to frames.
    void Resize(std::size_t frames);
    // Adds other into this one at a frame offset, scaled, growing as needed.
    void Mix(const Sound& other, std::size_t offset = 0, float gain = 1.0f);
    // Multiplies every sample by gain.
    void Scale(float gain);
    // The largest absolute sample of both channels.
    float Peak() const;
};

// A sound with the same signal in both channels.
Sound MonoSound(std::vector<float> samples);
// Frames for a length in seconds.
std::size_t FramesOf(double seconds);
// Frequency of a MIDI note (A4 = 69 = 440 Hz), fractional notes allowed.
double NoteHz(double note);

// Seeded white noise (xorshift64*): the same seed gives the same sounds on every build.
class Noise
{
public:
    explicit Noise(std::uint64_t seed);
    // Uniform in [-1, 1).
    float Next();
    // Uniform in [0, 1).
    double Unit();

private:
    std::uint64_t _state;
};

// A stable 64-bit seed from a sound's name, so each sound has its own noise.
std::uint64_t SeedOf(std::string_view name);

// Topology-preserving state-variable filter; cutoff may change every sample.
class Svf
{
public:
    struct Out
    {
        float low, band, high;
    };
    // Cutoff in hertz (clamped below Nyquist), q from 0.5 (soft) upwards (resonant).
    void Set(double cutoffHz, double q);
    Out Process(float input);
    void Reset();

private:
    double _g = 0.0, _k = 1.0, _a1 = 0.0, _a2 = 0.0, _a3 = 0.0;
    double _ic1 = 0.0, _ic2 = 0.0;
};

enum class FilterType
{
    Low,
    Band,
    High
};

// Runs a fixed filter over both channels.
void Filter(Sound& sound, FilterType type, double cutoffHz, double q = 0.707);
// Soft saturation: tanh drive that keeps small signals at unity gain when amount is near 0.
float Drive(float x, double amount);
// Drives every sample.
void DriveSound(Sound& sound, double amount);
// Reduces resolution to 2^bits levels and holds samples (lo-fi grit).
void Crush(Sound& sound, int bits, int hold);
// Tempo echo with a darkening feedback path; pingPong alternates the repeats left and right.
void Echo(Sound& sound, double delaySeconds, double feedback, double wet, bool pingPong, double toneHz = 4000.0);
// A small room-to-hall reverb (parallel combs into allpasses, spread per channel).
void Reverb(Sound& sound, double size, double damping, double wet);
// Plays the sound faster (ratio > 1, higher) or slower (ratio < 1, lower) with cubic interpolation.
Sound Resample(const Sound& sound, double ratio);
// Adds silence at the end (room for tails of echoes and reverbs).
void Pad(Sound& sound, double seconds);
} // namespace wf::bank
