#include "platform/audio/effects/reverb_room.h"

#include "platform/audio/cpu_features.h"
#include "platform/audio/effects/delay_buffer.h"
#include "platform/audio/effects/float4.h"
#include "platform/audio/effects/no_denormals.h"
#include "platform/audio/effects/unit_parameter.h"
#include "platform/juce_pch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
constexpr int kLines = 8;
using Lanes = std::array<float, kLines>;
// The late lines are worked on a vector at a time (four lanes with SSE or NEON).
using Vec = juce::dsp::SIMDRegister<float>;
constexpr std::size_t kWidth = Vec::SIMDNumElements;
static_assert(kLines % kWidth == 0 && kLines / kWidth == 2, "the mix pairs two vectors of lines");
constexpr std::size_t kVecs = kLines / kWidth;
// The eight lines' values at one frame, aligned for the vector unit.
struct alignas(Vec::SIMDRegisterSize) LineFrame
{
    float v[kLines];
};
static_assert(sizeof(LineFrame) == kLines * sizeof(float), "a frame of the lines' ring is a LineFrame");
struct LineVecs
{
    Vec v[kVecs];

    static LineVecs Load(const LineFrame& frame) noexcept
    {
        LineVecs x;
        for (std::size_t i = 0; i < kVecs; ++i)
            x.v[i] = Vec::fromRawArray(frame.v + i * kWidth);
        return x;
    }
    static LineVecs From(const Lanes& values) noexcept
    {
        LineFrame frame{};
        std::copy(values.begin(), values.end(), frame.v);
        return Load(frame);
    }
    void Store(LineFrame& frame) const noexcept
    {
        for (std::size_t i = 0; i < kVecs; ++i)
            v[i].copyToRawArray(frame.v + i * kWidth);
    }
};

// The late lines at full density, in milliseconds: spread so their echoes rarely coincide. A thinner
// room (lower density) has shorter lines: fewer, stronger modes, a more metallic ring.
constexpr std::array<double, kLines> kLineMs = {29.3, 35.1, 41.7, 47.9, 53.3, 61.1, 67.9, 73.7};
// Line lengths as a share of kLineMs: from a quarter (density 0) to all of it (density 1).
constexpr double kShortestLineShare = 0.25;
// The diffusers that smear the sound on its way into the late reverb, in milliseconds at full density.
constexpr std::array<double, 3> kDiffuserMs = {4.7, 3.6, 1.3};
constexpr float kHighestDiffuserGain = 0.7f;
// Early reflections after the first one, in milliseconds at full density, and their levels.
constexpr std::array<double, 4> kEarlyMsLeft = {0.0, 4.3, 9.1, 14.6};
constexpr std::array<double, 4> kEarlyMsRight = {2.1, 6.7, 11.8, 17.3};
constexpr std::array<float, 4> kEarlyLevels = {1.0f, -0.8f, 0.65f, -0.5f};
// The longest reflections delay (0.3 s) and late delay (0.1 s) of the EFX ranges, and the reflections.
constexpr double kLongestPreDelaySeconds = 0.3 + 0.1 + 0.02;
constexpr double kLongestEchoSeconds = 0.25;
// How the late lines feed in and are heard: signs spread so the two channels are uncorrelated.
constexpr Lanes kInput = {1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f};
constexpr Lanes kLeft = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f};
constexpr Lanes kRight = {1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f};
// Wobble: the delay swing in seconds per second of modulation time at depth 1 (a pitch swing of about
// ±1.6 %, a quarter tone, whatever the speed), never more than a quarter of the shortest line.
constexpr double kWobblePerSecond = 0.0025;
constexpr double kSpeedOfSound = 343.3; // metres per second
// Decay ratios stay below 2 so a boosting shelf never makes a loop gain reach 1.
constexpr double kHighestDecayRatio = 1.9;
// A room whose input, lines and echo have all stayed below this level for longer than the sound takes
// to pass through it has died away: below the smallest step of a 24-bit file.
constexpr float kQuietLevel = 1e-8f;

// One two-pole section, coefficients divided by a0, run in transposed direct form II rearranged so
// that each state is one multiply and one add away from the last (the recursion is what a frame
// waits for): with y = b0·x + s1,
//   s1' = (b1 − a1·b0)·x − a1·s1 + s2,  s2' = (b2 − a2·b0)·x − a2·s1.
struct Section
{
    float b0 = 1.0f, c1 = 0.0f, c2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    static Section Of(double b0, double b1, double b2, double a1, double a2)
    {
        return {static_cast<float>(b0), static_cast<float>(b1 - a1 * b0), static_cast<float>(b2 - a2 * b0),
                static_cast<float>(a1), static_cast<float>(a2)};
    }
};

// A shelf whose gain at `hertz` is `gainAtHertz` (its far end has the square of it), flat elsewhere.
Section Shelf(bool high, double rate, double hertz, double gainAtHertz)
{
    using Design = juce::dsp::IIR::ArrayCoefficients<double>;
    const double corner = std::clamp(hertz, 10.0, 0.45 * rate);
    const double factor = std::max(gainAtHertz * gainAtHertz, 1e-6);
    const auto c = high ? Design::makeHighShelf(rate, corner, std::numbers::sqrt2 / 2.0, factor)
                        : Design::makeLowShelf(rate, corner, std::numbers::sqrt2 / 2.0, factor);
    return Section::Of(c[0] / c[3], c[1] / c[3], c[2] / c[3], c[4] / c[3], c[5] / c[3]);
}

struct MonoFilter
{
    Section k;
    float s1 = 0.0f, s2 = 0.0f;

    float Run(float x) noexcept
    {
        const float y = k.b0 * x + s1;
        const float next = (k.c1 * x + s2) - k.a1 * s1;
        s2 = k.c2 * x - k.a2 * s1;
        s1 = next;
        return y;
    }
};

// One section per late line, run on all eight at once.
struct LaneFilter
{
    LineVecs b0{}, c1{}, c2{}, a1{}, a2{}, s1{}, s2{};

    void Set(const std::array<Section, kLines>& k) noexcept
    {
        Lanes c[5];
        for (std::size_t i = 0; i < kLines; ++i)
        {
            c[0][i] = k[i].b0, c[1][i] = k[i].c1, c[2][i] = k[i].c2, c[3][i] = k[i].a1, c[4][i] = k[i].a2;
        }
        b0 = LineVecs::From(c[0]), c1 = LineVecs::From(c[1]), c2 = LineVecs::From(c[2]);
        a1 = LineVecs::From(c[3]), a2 = LineVecs::From(c[4]);
    }
    void Clear() noexcept { s1 = s2 = LineVecs::From(Lanes{}); }
    void Run(LineVecs& x) noexcept
    {
        for (std::size_t i = 0; i < kVecs; ++i)
        {
            const Vec y = b0.v[i] * x.v[i] + s1.v[i];
            const Vec next = (c1.v[i] * x.v[i] + s2.v[i]) - a1.v[i] * s1.v[i];
            s2.v[i] = c2.v[i] * x.v[i] - a2.v[i] * s1.v[i];
            s1.v[i] = next;
            x.v[i] = y;
        }
    }
};

// The orthogonal mix of the eight lines: a Householder reflection inside each group of four (every
// line gets ±½ of each of its group), then the sum and difference of the two groups, scaled to keep
// the energy. Every line feeds every other at the same strength, ±1/√8, like a Hadamard mix.
inline void Mix(LineVecs& x) noexcept
{
    for (auto& group : x.v)
    {
        // The group's sum in every lane, by two swaps of lanes.
        const Float4 g = group.value;
        const Float4 pairs = g + __builtin_shufflevector(g, g, 1, 0, 3, 2);
        const Float4 sums = pairs + __builtin_shufflevector(pairs, pairs, 2, 3, 0, 1);
        group = Vec(static_cast<Vec::vSIMDType>(g - 0.5f * sums));
    }
    const float half = std::numbers::sqrt2_v<float> / 2.0f;
    const Vec sum = (x.v[0] + x.v[1]) * half;
    x.v[1] = (x.v[0] - x.v[1]) * half;
    x.v[0] = sum;
}

// The sums of the four lanes of `a` and of `b`, together.
inline void OutputSums(Vec a, Vec b, float& sumA, float& sumB) noexcept
{
    const Float4 x = a.value, y = b.value;
    const Float4 halves =
        __builtin_shufflevector(x, y, 0, 1, 4, 5) + __builtin_shufflevector(x, y, 2, 3, 6, 7);
    const Float4 sums = halves + __builtin_shufflevector(halves, halves, 1, 0, 3, 2);
    sumA = sums[0];
    sumB = sums[2];
}

#if defined(__x86_64__) || defined(__i386__)
// The eight lines as one vector of the wide unit (lines 0-3 low, 4-7 high), and back.
__attribute__((target("avx2"))) inline __m256 Wide(const LineVecs& x) noexcept
{
    return _mm256_set_m128(x.v[1].value, x.v[0].value);
}
__attribute__((target("avx2"))) inline LineVecs Narrow(__m256 x) noexcept
{
    LineVecs n;
    n.v[0] = Vec(_mm256_castps256_ps128(x));
    n.v[1] = Vec(_mm256_extractf128_ps(x, 1));
    return n;
}

// One section per late line on all eight in one vector: LaneFilter's sums, lane for lane.
struct WideLaneFilter
{
    __m256 b0, c1, c2, a1, a2, s1, s2;

    __attribute__((target("avx2"))) explicit WideLaneFilter(const LaneFilter& f) noexcept
        : b0(Wide(f.b0)), c1(Wide(f.c1)), c2(Wide(f.c2)), a1(Wide(f.a1)), a2(Wide(f.a2)), s1(Wide(f.s1)),
          s2(Wide(f.s2))
    {
    }
    __attribute__((target("avx2"))) void Run(__m256& x) noexcept
    {
        const __m256 y = _mm256_add_ps(_mm256_mul_ps(b0, x), s1);
        const __m256 next = _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(c1, x), s2), _mm256_mul_ps(a1, s1));
        s2 = _mm256_sub_ps(_mm256_mul_ps(c2, x), _mm256_mul_ps(a2, s1));
        s1 = next;
        x = y;
    }
    __attribute__((target("avx2"))) void StoreStates(LaneFilter& f) const noexcept
    {
        f.s1 = Narrow(s1);
        f.s2 = Narrow(s2);
    }
};

// The late lines' frames [0, count) of a run, eight lines in one vector: the same sums as the
// narrow loop of Run, lane for lane and in the same order (no fused multiply-adds), so the room sounds
// the same on either. `feed` and `late` start at the run's first frame. Each frame's lines come from
// pass[k], or with `FromRing` straight from the ring, line i's frame k at reads[i][kLines · k] (eight
// fetches rather than eight copies into pass and one fetch of them).
template <bool LowDecay, bool FromRing>
__attribute__((target("avx2"))) void
RunLateWide(LineFrame* pass, int count, const float* const* reads, const float* feed, float* lateLeft,
            float* lateRight, LaneFilter& decayHF, LaneFilter& decayLF, const LineVecs& lineGain,
            const Lanes& left, const Lanes& right, const Lanes& input, float into, LineVecs& passing) noexcept
{
    WideLaneFilter high(decayHF), low(decayLF);
    const __m256 gain = Wide(lineGain);
    const __m256 toLeft = _mm256_loadu_ps(left.data()), toRight = _mm256_loadu_ps(right.data());
    const __m256 in = _mm256_loadu_ps(input.data());
    const __m256 halfOfSums = _mm256_set1_ps(0.5f);
    const __m256 half = _mm256_set1_ps(std::numbers::sqrt2_v<float> / 2.0f);
    __m256 energy = Wide(passing);
    for (int k = 0; k < count; ++k)
    {
        __m256 x;
        if constexpr (FromRing)
        {
            const auto at = static_cast<std::size_t>(k) * kLines;
            x = _mm256_setr_ps(reads[0][at], reads[1][at], reads[2][at], reads[3][at], reads[4][at],
                               reads[5][at], reads[6][at], reads[7][at]);
        }
        else
            x = _mm256_loadu_ps(pass[k].v);
        energy = _mm256_add_ps(energy, _mm256_mul_ps(x, x));
        high.Run(x);
        if constexpr (LowDecay) low.Run(x);
        x = _mm256_mul_ps(x, gain);
        // Each side's sum over the eight lines: the two groups' products added, then within the
        // group, pairs first.
        const __m256 l = _mm256_mul_ps(x, toLeft), r = _mm256_mul_ps(x, toRight);
        const __m256 groups =
            _mm256_add_ps(_mm256_permute2f128_ps(l, r, 0x20), _mm256_permute2f128_ps(l, r, 0x31));
        const __m256 pairs = _mm256_add_ps(groups, _mm256_permute_ps(groups, 0x4e));
        const __m256 sums = _mm256_add_ps(pairs, _mm256_permute_ps(pairs, 0xb1));
        lateLeft[k] = _mm256_cvtss_f32(sums);
        lateRight[k] = _mm_cvtss_f32(_mm256_extractf128_ps(sums, 1));
        // The mix (Mix): within each group of four, then the groups' sum and difference.
        const __m256 twos = _mm256_add_ps(x, _mm256_permute_ps(x, 0xb1));
        const __m256 fours = _mm256_add_ps(twos, _mm256_permute_ps(twos, 0x4e));
        x = _mm256_sub_ps(x, _mm256_mul_ps(halfOfSums, fours));
        const __m256 swapped = _mm256_permute2f128_ps(x, x, 0x01);
        const __m256 mixed = _mm256_blend_ps(_mm256_add_ps(x, swapped), _mm256_sub_ps(swapped, x), 0xf0);
        x = _mm256_mul_ps(mixed, half);
        const __m256 fed = _mm256_set1_ps(into * feed[k]);
        x = _mm256_add_ps(x, _mm256_mul_ps(in, fed));
        _mm256_storeu_ps(pass[k].v, x);
    }
    high.StoreStates(decayHF);
    if constexpr (LowDecay) low.StoreStates(decayLF);
    passing = Narrow(energy);
}
#endif

bool IsPrime(int n)
{
    if (n < 2) return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// Frames for a time, at least one and at most `longest`.
int Frames(double seconds, double rate, int longest)
{
    return std::clamp(static_cast<int>(std::lround(seconds * rate)), 1, longest);
}

// Per-pass gain of a loop of `seconds` in a room that falls by 60 dB in `decay` seconds.
double LoopGain(double seconds, double decay)
{
    return std::pow(10.0, -3.0 * seconds / decay);
}

// What the cubic read of a swaying line passes at `hertz`, on average over the fractions of a frame
// it reads at (a little below 1 at the high end).
double CubicReadGain(double hertz, double rate)
{
    const double w = 2.0 * std::numbers::pi * std::min(hertz, 0.45 * rate) / rate;
    double sum = 0.0;
    constexpr int kSteps = 16;
    for (int step = 0; step < kSteps; ++step)
    {
        const float f = (static_cast<float>(step) + 0.5f) / kSteps;
        float weights[4];
        CubicWeights(f, weights[0], weights[1], weights[2], weights[3]);
        double re = 0.0, im = 0.0;
        for (int k = 0; k < 4; ++k)
        {
            re += weights[k] * std::cos(w * (k - 1));
            im -= weights[k] * std::sin(w * (k - 1));
        }
        sum += std::sqrt(re * re + im * im);
    }
    return sum / kSteps;
}
} // namespace

struct ReverbRoom::State : UnitFormat
{
    std::vector<float> bus; // the send bus: what the sources send into the room this block
    bool fed = false;       // a source sent into the bus this block
    bool asleep = true;
    int quietFrames = 0;  // frames in a row through which nothing in the room rose above kQuietLevel
    int settleFrames = 1; // frames the sound takes through the room: quiet for longer means dead

    DelayBuffer preDelay;                 // the sound on its way in: reflections and the late reverb tap it
    std::array<DelayBuffer, 3> diffusers; // allpass lines
    // The late lines, one ring of frames eight values wide (a value per line): they move on together,
    // so a frame's eight new values go in with one store.
    DelayBuffer lines;
    DelayBuffer echo; // the room's echo
    // One block's worth of the stages, so each stage runs over the whole block at once.
    std::vector<float> feed;                // what enters the late lines
    std::vector<float> early[2];            // reflections, left and right
    std::vector<float> late[2];             // late reverb, left and right
    std::vector<LineFrame> passes;          // the lines' outputs, then their inputs, frame by frame
    std::array<std::vector<float>, 2> sway; // the wobble, sin and cos, frame by frame
    std::array<std::vector<float>, 2> scratch;
    int shortestRead = 1; // frames: the nearest any line reads back

    // The room, worked out by Configure.
    bool toneHigh = false;
    bool toneLow = false;
    MonoFilter toneHF, toneLF;
    std::array<int, 4> earlyLeft{}, earlyRight{};
    float earlyGain = 0.0f;
    int lateTap = 1;
    std::array<int, 3> diffuserFrames{};
    float diffuserGain = 0.0f;
    std::array<int, kLines> lineFrames{};
    Lanes lineDelay{};   // the same as floats, for the wobbling read
    LineVecs lineGain{}; // per-pass decay at middle frequencies
    LaneFilter decayHF, decayLF;
    bool lowDecay = false; // the LF decay differs from the middle one
    float lateGain = 0.0f;
    bool wobbles = false;
    float swing = 0.0f;                              // frames
    double turn = 0.0, turnCos = 1.0, turnSin = 0.0; // the wobble's step per frame, in radians
    Lanes phaseCos{}, phaseSin{};
    double lfo[2] = {1.0, 0.0};
    bool echoes = false;
    int echoFrames = 1;
    float echoFeedback = 0.0f;
    MonoFilter echoHF;
    float echoGain = 0.0f;
    float lateShare = 1.0f;

    void Configure(ReverbEnvironment room);
    void Clear() noexcept;
    // Sets the wobble where the audio clock has it (a room that slept wakes in phase with time).
    void Wake(std::int64_t clock) noexcept;
    // Adds the room's answer to the bus's `frames` values into `mix`; returns the energy that passed
    // through the room in this block (input, lines, echo), to tell when it has died.
    template <bool Wobbles, bool LowDecay, bool Echoes>
    float Run(const float* send, float* mix, int frames, int channels) noexcept;
    float Run(const float* send, float* mix, int frames, int channels) noexcept;
};

void ReverbRoom::State::Configure(ReverbEnvironment room)
{
    const ReverbValues& v = ReverbEnvironmentValues(room);
    const double decay = std::clamp(static_cast<double>(v.decayTime), 0.1, 20.0);
    double hfRatio = std::clamp(static_cast<double>(v.decayHFRatio), 0.1, kHighestDecayRatio);
    if (v.decayHFLimit && v.airAbsorptionGainHF < 1.0f)
    {
        // The air alone takes the high end down 60 dB in this many seconds of travel.
        const double airDecay = -3.0 / (kSpeedOfSound * std::log10(std::max(v.airAbsorptionGainHF, 0.892f)));
        hfRatio = std::min(hfRatio, airDecay / decay);
    }
    const double lfRatio = std::clamp(static_cast<double>(v.decayLFRatio), 0.1, kHighestDecayRatio);
    const double size = kShortestLineShare + (1.0 - kShortestLineShare) * std::clamp(v.density, 0.0f, 1.0f);

    toneHigh = v.gainHF != 1.0f;
    toneLow = v.gainLF != 1.0f;
    toneHF = {Shelf(true, rate, v.hfReference, std::clamp(v.gainHF, 0.001f, 1.0f)), 0.0f, 0.0f};
    toneLF = {Shelf(false, rate, v.lfReference, std::clamp(v.gainLF, 0.001f, 1.0f)), 0.0f, 0.0f};

    const double reflections = std::clamp(static_cast<double>(v.reflectionsDelay), 0.0, 0.3);
    float levels = 0.0f;
    for (std::size_t k = 0; k < kEarlyLevels.size(); ++k)
    {
        earlyLeft[k] = Frames(reflections + kEarlyMsLeft[k] * size / 1000.0, rate, preDelay.Capacity());
        earlyRight[k] = Frames(reflections + kEarlyMsRight[k] * size / 1000.0, rate, preDelay.Capacity());
        levels += kEarlyLevels[k] * kEarlyLevels[k];
    }
    earlyGain = v.gain * v.reflectionsGain / std::sqrt(levels);
    lateTap = Frames(reflections + std::clamp(static_cast<double>(v.lateReverbDelay), 0.0, 0.1), rate,
                     preDelay.Capacity());

    for (std::size_t k = 0; k < kDiffuserMs.size(); ++k)
        diffuserFrames[k] = Frames(kDiffuserMs[k] * size / 1000.0, rate, diffusers[k].Capacity());
    diffuserGain = kHighestDiffuserGain * std::clamp(v.diffusion, 0.0f, 1.0f);

    // Wobble first: the lines must stay longer than their swing.
    const double modulationTime = std::clamp(static_cast<double>(v.modulationTime), 0.04, 4.0);
    const double shortest = kLineMs[0] * size / 1000.0 * rate;
    swing = static_cast<float>(std::min(std::clamp(static_cast<double>(v.modulationDepth), 0.0, 1.0) *
                                            modulationTime * kWobblePerSecond * rate,
                                        0.25 * shortest));
    wobbles = swing > 0.01f;
    turn = 2.0 * std::numbers::pi / (modulationTime * rate);
    turnCos = std::cos(turn);
    turnSin = std::sin(turn);

    // A swaying read takes a little of the high end each pass; the decay shelf gives it back.
    const double readGainHF = wobbles ? CubicReadGain(v.hfReference, rate) : 1.0;
    double meanSquare = 0.0;
    Lanes gains{};
    std::array<Section, kLines> high{}, low{};
    const int longestLine = lines.Capacity() - static_cast<int>(std::ceil(swing)) - 2;
    for (int i = 0; i < kLines; ++i)
    {
        const auto lane = static_cast<std::size_t>(i);
        int frames = Frames(kLineMs[lane] * size / 1000.0, rate, longestLine);
        while (!IsPrime(frames) && frames < longestLine)
            ++frames; // lengths without common factors keep the modes apart
        lineFrames[lane] = frames;
        lineDelay[lane] = static_cast<float>(frames);
        const double seconds = frames / rate;
        const double gain = LoopGain(seconds, decay);
        meanSquare += gain * gain / kLines;
        gains[lane] = static_cast<float>(gain);
        // What each pass loses above and below the middle, relative to the middle.
        // The far ends of the shelves have the square of these gains: the whole loop stays below 1.
        const double highest = std::sqrt(0.999 / gain);
        high[lane] = Shelf(true, rate, v.hfReference,
                           std::min(LoopGain(seconds, decay * hfRatio) / gain / readGainHF, highest));
        low[lane] =
            Shelf(false, rate, v.lfReference, std::min(LoopGain(seconds, decay * lfRatio) / gain, highest));
        phaseCos[lane] = static_cast<float>(std::cos(2.0 * std::numbers::pi * i / kLines));
        phaseSin[lane] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kLines));
    }
    lineGain = LineVecs::From(gains);
    decayHF.Set(high);
    decayLF.Set(low);
    lowDecay = lfRatio != 1.0;
    // A run of frames shorter than this reads only what earlier runs wrote (the cubic read reaches one
    // frame nearer than its delay).
    shortestRead = std::max(1, *std::min_element(lineFrames.begin(), lineFrames.end()) -
                                   static_cast<int>(std::ceil(swing)) - 2);
    // An impulse's late tail carries the energy of the impulse times the room's late level.
    const double meanGain = std::sqrt(meanSquare);
    lateGain = static_cast<float>(v.gain * v.lateReverbGain * std::sqrt(1.0 - meanSquare) / meanGain);

    // The echo: a loop of the echo time beside the late lines, decaying as they do. At full depth it
    // carries half the late energy.
    const double depth = std::clamp(static_cast<double>(v.echoDepth), 0.0, 1.0);
    echoes = depth > 0.0;
    echoFrames = Frames(std::clamp(static_cast<double>(v.echoTime), 0.075, kLongestEchoSeconds), rate,
                        echo.Capacity());
    const double echoSeconds = echoFrames / rate;
    const double echoLoop = LoopGain(echoSeconds, decay);
    echoFeedback = static_cast<float>(echoLoop);
    echoHF = {Shelf(true, rate, v.hfReference, LoopGain(echoSeconds, decay * hfRatio) / echoLoop), 0.0f,
              0.0f};
    echoGain = static_cast<float>(std::sqrt(0.5 * depth) * std::sqrt(1.0 - echoLoop * echoLoop) / echoLoop *
                                  v.gain * v.lateReverbGain);
    lateShare = static_cast<float>(std::sqrt(1.0 - 0.5 * depth));

    // The longest way through the room: the pre-delay taps, the diffusers, the longest line with its
    // swing, and the echo.
    const int preDelayed = std::max({lateTap, *std::max_element(earlyLeft.begin(), earlyLeft.end()),
                                     *std::max_element(earlyRight.begin(), earlyRight.end())});
    int diffused = 0;
    for (const int frames : diffuserFrames)
        diffused += frames;
    settleFrames = preDelayed + diffused + *std::max_element(lineFrames.begin(), lineFrames.end()) +
                   static_cast<int>(std::ceil(swing)) + 4 + (echoes ? echoFrames : 0);
}

void ReverbRoom::State::Wake(std::int64_t clock) noexcept
{
    const double phase = std::fmod(static_cast<double>(clock) * turn, 2.0 * std::numbers::pi);
    lfo[0] = std::cos(phase);
    lfo[1] = std::sin(phase);
}

void ReverbRoom::State::Clear() noexcept
{
    for (auto* buffer : {&preDelay, &diffusers[0], &diffusers[1], &diffusers[2], &echo})
        buffer->Clear();
    lines.Clear();
    for (auto* filter : {&toneHF, &toneLF, &echoHF})
        filter->s1 = filter->s2 = 0.0f;
    decayHF.Clear();
    decayLF.Clear();
    lfo[0] = 1.0;
    lfo[1] = 0.0;
}

template <bool Wobbles, bool LowDecay, bool Echoes>
float ReverbRoom::State::Run(const float* send, float* mix, int frames, int channels) noexcept
{
    // The way in: the room's tone on the sound, into the pre-delay line; the reflections and the
    // sound for the late lines are read back from it, a tap at a time over the whole block.
    float* in = feed.data();
    float energy = 0.0f;
    {
        // Worked on in registers: the block's writes cannot touch them.
        MonoFilter high = toneHF, low = toneLF;
        for (int f = 0; f < frames; ++f)
        {
            float x = send[f];
            energy += x * x;
            if (toneHigh) x = high.Run(x);
            if (toneLow) x = low.Run(x);
            in[f] = x;
        }
        toneHF = high;
        toneLF = low;
    }
    using Vectors = juce::FloatVectorOperations;
    preDelay.WriteNext(frames,
                       [&](float* to, int first, int count) { Vectors::copy(to, in + first, count); });
    for (int side = 0; side < 2; ++side)
    {
        float* out = early[static_cast<std::size_t>(side)].data();
        Vectors::clear(out, frames);
        const auto& taps = side == 0 ? earlyLeft : earlyRight;
        for (std::size_t k = 0; k < taps.size(); ++k)
        {
            const float level = earlyGain * kEarlyLevels[k];
            preDelay.ReadPast(taps[k] + frames, frames,
                              [&](const float* from, int first, int count)
                              { Vectors::addWithMultiply(out + first, from, level, count); });
        }
    }
    preDelay.ReadPast(lateTap + frames, frames,
                      [&](const float* from, int first, int count)
                      { Vectors::copy(in + first, from, count); });

    // Then through the diffusers, each an allpass run over stretches no longer than its delay.
    const float dg = diffuserGain;
    for (std::size_t k = 0; k < diffusers.size(); ++k)
    {
        float* delayed = scratch[0].data();
        float* written = scratch[1].data();
        for (int start = 0; start < frames;)
        {
            const int count = std::min(frames - start, diffuserFrames[k]);
            diffusers[k].ReadPast(diffuserFrames[k], count,
                                  [&](const float* from, int first, int n)
                                  { Vectors::copy(delayed + first, from, n); });
            // w = x + g·delayed goes into the line; delayed − g·w comes out.
            float* x = in + start;
            Vectors::copy(written, x, count);
            Vectors::addWithMultiply(written, delayed, dg, count);
            Vectors::copy(x, delayed, count);
            Vectors::subtractWithMultiply(x, written, dg, count);
            diffusers[k].WriteNext(count, [&](float* to, int first, int n)
                                   { Vectors::copy(to, written + first, n); });
            start += count;
        }
    }

    // The late lines, a run of frames at a time: a run no longer than the shortest line reads only
    // what was written before it, so each line is read in one sweep, every frame's pass is worked
    // out in the eight lanes together, and each line is written in one sweep.
    for (int start = 0; start < frames;)
    {
        const int count = std::min(frames - start, shortestRead);
        LineFrame* pass = passes.data();
#if defined(__x86_64__) || defined(__i386__)
        // Steady lines are read by the wide pass itself, straight from the ring.
        const bool fromRing = !Wobbles && HasAvx2();
#else
        const bool fromRing = false;
#endif
        if constexpr (Wobbles)
        {
            for (int k = 0; k < count; ++k)
            {
                const double c0 = lfo[0];
                lfo[0] = c0 * turnCos - lfo[1] * turnSin;
                lfo[1] = lfo[1] * turnCos + c0 * turnSin;
                sway[0][static_cast<std::size_t>(k)] = static_cast<float>(lfo[1]);
                sway[1][static_cast<std::size_t>(k)] = static_cast<float>(lfo[0]);
            }
            // Each frame: the eight swaying delays, the four frames around each, and the cubic of
            // each, the arithmetic a vector at a time.
            const LineVecs base = LineVecs::From(lineDelay);
            const LineVecs cosines = LineVecs::From(phaseCos);
            const LineVecs sines = LineVecs::From(phaseSin);
            const float* values = lines.Values();
            const std::size_t mask = lines.Mask();
            const std::size_t now = lines.WriteIndex();
            for (int k = 0; k < count; ++k)
            {
                const auto at = static_cast<std::size_t>(k);
                LineFrame delay, fraction, taps[4];
                for (std::size_t j = 0; j < kVecs; ++j)
                    (base.v[j] + (cosines.v[j] * sway[0][at] + sines.v[j] * sway[1][at]) * swing -
                     static_cast<float>(k))
                        .copyToRawArray(delay.v + j * kWidth);
                for (std::size_t i = 0; i < kLines; ++i)
                {
                    const int whole = static_cast<int>(delay.v[i]);
                    fraction.v[i] = delay.v[i] - static_cast<float>(whole);
                    // The frames at delays whole − 1, whole, whole + 1, whole + 2.
                    const std::size_t here = (now - static_cast<std::size_t>(whole)) & mask;
                    taps[0].v[i] = values[((here + 1) & mask) * kLines + i];
                    taps[1].v[i] = values[here * kLines + i];
                    taps[2].v[i] = values[((here - 1) & mask) * kLines + i];
                    taps[3].v[i] = values[((here - 2) & mask) * kLines + i];
                }
                for (std::size_t j = 0; j < kVecs; ++j)
                {
                    Vec w[4];
                    CubicWeights(Vec::fromRawArray(fraction.v + j * kWidth), w[0], w[1], w[2], w[3]);
                    Vec sum = w[0] * Vec::fromRawArray(taps[0].v + j * kWidth);
                    for (std::size_t t = 1; t < 4; ++t)
                        sum = sum + w[t] * Vec::fromRawArray(taps[t].v + j * kWidth);
                    sum.copyToRawArray(pass[k].v + j * kWidth);
                }
            }
        }
        else if (fromRing)
        {
            // Read by the wide pass itself.
        }
        else
        {
            const float* values = lines.Values();
            const std::size_t mask = lines.Mask();
            const std::size_t now = lines.WriteIndex();
            // Line by line: the frames of one line lie a frame of the ring apart.
            for (std::size_t i = 0; i < kLines; ++i)
            {
                const std::size_t from = (now - static_cast<std::size_t>(lineFrames[i])) & mask;
                const auto unwrapped =
                    static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), mask + 1 - from));
                const float* read = values + from * kLines + i;
                for (int k = 0; k < unwrapped; ++k)
                    pass[k].v[i] = read[static_cast<std::size_t>(k) * kLines];
                for (int k = unwrapped; k < count; ++k)
                    pass[k].v[i] = values[static_cast<std::size_t>(k - unwrapped) * kLines + i];
            }
        }
        const float into = 1.0f / std::sqrt(static_cast<float>(kLines));
        const LineVecs left = LineVecs::From(kLeft);
        const LineVecs right = LineVecs::From(kRight);
        const LineVecs input = LineVecs::From(kInput);
        LineVecs passing = LineVecs::From(Lanes{});
#if defined(__x86_64__) || defined(__i386__)
        if (HasAvx2())
        {
            const auto first = static_cast<std::size_t>(start);
            if (fromRing)
            {
                // In stretches over which no line's read runs past the end of the ring.
                const float* values = lines.Values();
                const std::size_t mask = lines.Mask();
                const std::size_t now = lines.WriteIndex();
                for (int done = 0; done < count;)
                {
                    const float* reads[kLines];
                    auto stretch = static_cast<std::size_t>(count - done);
                    for (std::size_t i = 0; i < kLines; ++i)
                    {
                        const std::size_t slot =
                            (now - static_cast<std::size_t>(lineFrames[i]) + static_cast<std::size_t>(done)) &
                            mask;
                        reads[i] = values + slot * kLines + i;
                        stretch = std::min(stretch, mask + 1 - slot);
                    }
                    const auto at = first + static_cast<std::size_t>(done);
                    RunLateWide<LowDecay, true>(pass + done, static_cast<int>(stretch), reads,
                                                feed.data() + at, late[0].data() + at, late[1].data() + at,
                                                decayHF, decayLF, lineGain, kLeft, kRight, kInput, into,
                                                passing);
                    done += static_cast<int>(stretch);
                }
            }
            else
                RunLateWide<LowDecay, false>(pass, count, nullptr, feed.data() + first,
                                             late[0].data() + first, late[1].data() + first, decayHF, decayLF,
                                             lineGain, kLeft, kRight, kInput, into, passing);
        }
        else
#endif
        {
            // The filters' states in registers for the run: the frames' stores cannot touch them.
            LaneFilter high = decayHF, low = decayLF;
            for (int k = 0; k < count; ++k)
            {
                const auto at = static_cast<std::size_t>(start + k);
                LineVecs x = LineVecs::Load(pass[k]);
                for (std::size_t i = 0; i < kVecs; ++i)
                    passing.v[i] = passing.v[i] + x.v[i] * x.v[i];
                high.Run(x);
                if constexpr (LowDecay) low.Run(x);
                for (std::size_t i = 0; i < kVecs; ++i)
                    x.v[i] = x.v[i] * lineGain.v[i];
                OutputSums(x.v[0] * left.v[0] + x.v[1] * left.v[1], x.v[0] * right.v[0] + x.v[1] * right.v[1],
                           late[0][at], late[1][at]);
                Mix(x);
                const float in = into * feed[at];
                for (std::size_t i = 0; i < kVecs; ++i)
                    x.v[i] = x.v[i] + input.v[i] * in;
                x.Store(pass[k]);
            }
            decayHF.s1 = high.s1, decayHF.s2 = high.s2;
            decayLF.s1 = low.s1, decayLF.s2 = low.s2;
        }
        lines.WriteNext(count, [&](float* to, int first, int n)
                        { std::memcpy(to, pass + first, static_cast<std::size_t>(n) * sizeof(LineFrame)); });
        energy += (passing.v[0] + passing.v[1]).sum();
        start += count;
    }

    // The way out: reflections, late reverb and the room's echo, added into the mix.
    const float share = lateGain * lateShare;
    for (int f = 0; f < frames; ++f)
    {
        const auto at = static_cast<std::size_t>(f);
        float wetL = early[0][at] + share * late[0][at];
        float wetR = early[1][at] + share * late[1][at];
        if constexpr (Echoes)
        {
            const float repeat = echoFeedback * echoHF.Run(echo.Past(echoFrames)[0]);
            echo.Current()[0] = feed[at] + repeat;
            echo.Advance();
            energy += repeat * repeat;
            wetL += echoGain * repeat;
            wetR += echoGain * repeat;
        }
        float* frame = mix + static_cast<std::ptrdiff_t>(f) * channels;
        if (channels == 1)
            frame[0] += 0.5f * (wetL + wetR);
        else
        {
            frame[0] += wetL;
            frame[1] += wetR;
        }
    }
    return energy;
}

float ReverbRoom::State::Run(const float* send, float* mix, int frames, int channels) noexcept
{
    switch ((wobbles ? 4 : 0) | (lowDecay ? 2 : 0) | (echoes ? 1 : 0))
    {
    case 0:
        return Run<false, false, false>(send, mix, frames, channels);
    case 1:
        return Run<false, false, true>(send, mix, frames, channels);
    case 2:
        return Run<false, true, false>(send, mix, frames, channels);
    case 3:
        return Run<false, true, true>(send, mix, frames, channels);
    case 4:
        return Run<true, false, false>(send, mix, frames, channels);
    case 5:
        return Run<true, false, true>(send, mix, frames, channels);
    case 6:
        return Run<true, true, false>(send, mix, frames, channels);
    default:
        return Run<true, true, true>(send, mix, frames, channels);
    }
}

ReverbRoom::ReverbRoom(ReverbEnvironment environment) : _environment(environment) {}

ReverbRoom::~ReverbRoom() = default;

void ReverbRoom::Prepare(double sampleRate, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, 1, maxFrames);
    const auto framesFor = [&](double seconds)
    { return static_cast<int>(std::ceil(seconds * state->rate)) + 2; };
    state->preDelay.Allocate(framesFor(kLongestPreDelaySeconds), 1);
    for (auto& diffuser : state->diffusers)
        diffuser.Allocate(framesFor(kDiffuserMs[0] / 1000.0), 1);
    // The longest line, its swing (a quarter of the shortest line at most) and a frame to interpolate.
    state->lines.Allocate(framesFor((kLineMs.back() + 0.25 * kLineMs.front()) / 1000.0) + 64, kLines);
    state->echo.Allocate(framesFor(kLongestEchoSeconds), 1);
    const auto block = static_cast<std::size_t>(state->maxFrames);
    for (auto* scratch :
         {&state->bus, &state->feed, &state->early[0], &state->early[1], &state->late[0], &state->late[1],
          &state->sway[0], &state->sway[1], &state->scratch[0], &state->scratch[1]})
        scratch->assign(block, 0.0f);
    state->passes.assign(block, LineFrame{});
    state->Configure(_environment);
    state->Clear();
    _state = std::move(state);
}

float* ReverbRoom::SendBus() noexcept
{
    if (!_state) return nullptr;
    _state->fed = true;
    return _state->bus.data();
}

bool ReverbRoom::Render(float* mix, int frames, int channels, std::int64_t clock) noexcept
{
    if (!_state || frames <= 0 || frames > _state->maxFrames) return false;
    State& s = *_state;
    const auto clearBus = [&]
    {
        if (s.fed) juce::FloatVectorOperations::clear(s.bus.data(), frames);
        s.fed = false;
    };
    if (s.asleep)
    {
        // Asleep, the room wakes only for a sound above its quiet level.
        const auto quiet = [&]
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax(s.bus.data(), frames);
            return std::max(-range.getStart(), range.getEnd()) < kQuietLevel;
        };
        if (!s.fed || quiet())
        {
            clearBus();
            return false;
        }
        s.asleep = false;
        s.quietFrames = 0;
        s.Wake(clock);
    }
    const NoDenormals noDenormals;
    const float energy = s.Run(s.bus.data(), mix, frames, channels);
    clearBus();
    // Quiet for longer than the sound takes through the room: it has died away; it sleeps, emptied.
    // A room that took in a value beyond any sound (NaN, infinity) is emptied at once rather than
    // spoil every row's reverb from then on.
    s.quietFrames = energy < kQuietLevel * kQuietLevel ? s.quietFrames + frames : 0;
    if (s.quietFrames > s.settleFrames || !std::isfinite(energy))
    {
        s.Clear();
        s.asleep = true;
    }
    return true;
}

bool ReverbRoom::Asleep() const noexcept
{
    return !_state || _state->asleep;
}
} // namespace wf
