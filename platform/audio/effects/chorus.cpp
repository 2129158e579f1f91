#include "platform/audio/effects/chorus.h"

#include "platform/audio/cpu_features.h"
#include "platform/audio/effects/delay_buffer.h"
#include "platform/audio/effects/float4.h"
#include "platform/audio/effects/no_denormals.h"
#include "platform/juce_pch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
constexpr double kChorusGlideSeconds = 0.05;
constexpr float kDryMix = 0.5f;
constexpr float kWetMix = 0.5f;
// Lines a power of two long, each half the next: the longest holds the longest delay swayed by the
// deepest depth, the shortest a block and a little sway.
constexpr int kChorusLines = 6;
// Past frames kept beyond the farthest the sway reaches now, so a knob turned up reads sound already
// held rather than silence.
constexpr double kChorusSpareSeconds = 0.02;
} // namespace

struct Chorus::State : UnitFormat
{
    // One line of each length, only the one in use ever written: a chorus walks just the memory its
    // delay needs, which then stays in the processor's cache between blocks even with every voice on
    // it (the longest line of each voice would stream from main memory). Untouched, the others cost
    // no memory.
    DelayBuffer lines[kChorusLines];
    DelayBuffer* line = &lines[kChorusLines - 1];
    int spare = 0;                    // frames, kChorusSpareSeconds
    juce::SmoothedValue<float> delay; // frames
    juce::SmoothedValue<float> depth;
    // The sway as a turning pointer (cos, sin): one rotation a frame, no sine to compute per value.
    double sway[2] = {1.0, 0.0};
    // The rotation of one frame, worked out for this rate.
    float turnRate = -1.0f;
    double turnCos = 1.0, turnSin = 0.0;
    std::vector<float> sine, cosine, base, swing, delays; // one block's worth, by frame
    std::vector<float> ahead; // maxFrames, maxFrames − 1, … 1: how far each frame is from the block's end
    std::vector<float> stereo; // the sway of each value of a stereo block: sine left, cosine right

    // Turns the sway pointer through `frames` frames, writing the sine and the cosine of each: into
    // `sines` and `cosines`, or both into `sines`, a frame's sine then its cosine (`interleaved`).
    void Turn(int frames, float* sines, float* cosines, bool interleaved) noexcept;
    // A stereo block, already in the line: each value mixed with its copy. `gliding` says whether the
    // base and the swing of each frame are in `base` and `swing` (else they are steady).
    void ReadStereo(float* interleaved, int frames, bool gliding) noexcept;
    // The same for any other number of channels, a channel at a time (`base` and `swing` hold every
    // frame's).
    void ReadChannels(float* interleaved, int frames) noexcept;
    // Moves to the shortest line that holds every delay the glides of this block can reach (a longer
    // one at once, a shorter one only once it is well clear), taking the sound held along.
    void FitLine(int frames) noexcept;
};

namespace
{
// What a stereo block's read needs: the line, the sway of each value, the base and the swing of each
// frame (or of all), the limits of a delay.
struct StereoRead
{
    float* interleaved;
    int frames;
    const float* sway; // two a frame
    const float* base; // one a frame when gliding, else base[0] for all
    const float* swing;
    bool gliding;
    const float* values; // the line's
    std::int32_t mask, now;
    float lowest, highest;
};

// Frames [from, to) of the block, two frames a vector, lanes (left, right) of each: the left sways with
// the sine, the right with the cosine. Each value reads its copy between two frames of the line, the
// frames found for all four lanes at once.
void ReadPairs(const StereoRead& r, int from, int to) noexcept
{
    const Float4 lowest = Splat4(r.lowest), highest = Splat4(r.highest);
    const Float4 dry = Splat4(kDryMix), wet = Splat4(kWetMix);
    const Int4 lane{0, 1, 0, 1};
    const Int4 masks{r.mask, r.mask, r.mask, r.mask};
    const Int4 here{r.now, r.now, r.now, r.now}, before = here - 1;
    const auto left = static_cast<float>(r.frames - from);
    Float4 ahead{left, left, left - 1.0f, left - 1.0f};
    const Float4 two = Splat4(2.0f);
    Float4 base = Splat4(r.base[0]), swing = Splat4(r.swing[0]);
    for (int f = from; f < to; f += 2, ahead -= two)
    {
        if (r.gliding)
        {
            const auto at = static_cast<std::size_t>(f);
            base = Float4{r.base[at], r.base[at], r.base[at + 1], r.base[at + 1]};
            swing = Float4{r.swing[at], r.swing[at], r.swing[at + 1], r.swing[at + 1]};
        }
        const Float4 delay = Min4(Max4(swing * Load4(r.sway + 2 * f) + base, lowest), highest) + ahead;
        const Int4 whole = __builtin_convertvector(delay, Int4);
        const Float4 fraction = delay - __builtin_convertvector(whole, Float4);
        const Int4 newer = (((here - whole) & masks) << 1) | lane;
        const Int4 older = (((before - whole) & masks) << 1) | lane;
        const Float4 a{r.values[newer[0]], r.values[newer[1]], r.values[newer[2]], r.values[newer[3]]};
        const Float4 b{r.values[older[0]], r.values[older[1]], r.values[older[2]], r.values[older[3]]};
        float* at = r.interleaved + 2 * f;
        Store4(at, dry * Load4(at) + wet * (a + (b - a) * fraction));
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Frames [0, to) (a multiple of four) the same way, four frames a vector, the line's values fetched
// eight at a time. `Gliding` as in StereoRead; `Clamped` false when no delay of the block can reach
// the limits, so holding it inside them would change nothing.
template <bool Gliding, bool Clamped>
__attribute__((target("avx2,fma"))) void ReadQuads(const StereoRead& r, int to) noexcept
{
    // The read's fields in registers: the block's stores might otherwise be taken to change them.
    float* const io = r.interleaved;
    const float* const values = r.values;
    const float* const sway = r.sway;
    const float* const bases = r.base;
    const float* const swings = r.swing;
    const __m256 lowest = _mm256_set1_ps(r.lowest), highest = _mm256_set1_ps(r.highest);
    const __m256 dry = _mm256_set1_ps(kDryMix), wet = _mm256_set1_ps(kWetMix), four = _mm256_set1_ps(4.0f);
    const __m256i lane = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
    const __m256i pairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i firstPair = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
    const __m256i steps = pairs;
    const __m256i masks = _mm256_set1_epi32(r.mask);
    const __m256i ones = _mm256_set1_epi32(1);
    const __m256i here = _mm256_set1_epi32(r.now), before = _mm256_set1_epi32(r.now - 1);
    const auto n = static_cast<float>(r.frames);
    __m256 ahead = _mm256_setr_ps(n, n, n - 1.0f, n - 1.0f, n - 2.0f, n - 2.0f, n - 3.0f, n - 3.0f);
    __m256 base = _mm256_set1_ps(bases[0]), swing = _mm256_set1_ps(swings[0]);
    for (int f = 0; f < to; f += 4, ahead = _mm256_sub_ps(ahead, four))
    {
        if constexpr (Gliding)
        {
            base = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_loadu_ps(bases + f)), pairs);
            swing = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_loadu_ps(swings + f)), pairs);
        }
        __m256 delay = _mm256_fmadd_ps(swing, _mm256_loadu_ps(sway + 2 * f), base);
        if constexpr (Clamped) delay = _mm256_min_ps(_mm256_max_ps(delay, lowest), highest);
        delay = _mm256_add_ps(delay, ahead);
        const __m256i whole = _mm256_cvttps_epi32(delay);
        const __m256 fraction = _mm256_sub_ps(delay, _mm256_cvtepi32_ps(whole));
        // The newer frame each value reads (the older is the one before it). While each channel's
        // four frames lie one after the other in the ring, past its first slot, they are two loads of
        // four stereo frames each, a channel's values from each, rather than eight values fetched one
        // by one.
        const __m256i newest = _mm256_and_si256(_mm256_sub_epi32(here, whole), masks);
        // Held at one or more, a first frame at slot 0 (whose older frame is the ring's last) fails
        // the test too.
        const __m256i inRow =
            _mm256_max_epi32(_mm256_add_epi32(_mm256_permutevar8x32_epi32(newest, firstPair), steps), ones);
        const __m256i together = _mm256_cmpeq_epi32(newest, inRow);
        __m256 a, b;
        if (_mm256_movemask_epi8(together) == -1)
        {
            const int left = _mm256_cvtsi256_si32(newest);
            const int right = _mm_extract_epi32(_mm256_castsi256_si128(newest), 1);
            a = _mm256_blend_ps(_mm256_loadu_ps(values + 2 * left), _mm256_loadu_ps(values + 2 * right),
                                0xaa);
            b = _mm256_blend_ps(_mm256_loadu_ps(values + 2 * (left - 1)),
                                _mm256_loadu_ps(values + 2 * (right - 1)), 0xaa);
        }
        else
        {
            const __m256i newer = _mm256_or_si256(_mm256_slli_epi32(newest, 1), lane);
            const __m256i older = _mm256_or_si256(
                _mm256_slli_epi32(_mm256_and_si256(_mm256_sub_epi32(before, whole), masks), 1), lane);
            a = _mm256_i32gather_ps(values, newer, 4);
            b = _mm256_i32gather_ps(values, older, 4);
        }
        const __m256 copy = _mm256_fmadd_ps(_mm256_sub_ps(b, a), fraction, a);
        float* at = io + 2 * f;
        _mm256_storeu_ps(at, _mm256_fmadd_ps(dry, _mm256_loadu_ps(at), _mm256_mul_ps(wet, copy)));
    }
}

// Four chains of the sway's rotation (cosines c, sines s, a frame apart), turned four frames at a time
// by (c4, s4) for `runs` runs, writing each frame's sine and cosine side by side; the chains are left
// turned on past the runs. Two sets of the four chains take turns, so each waits on its own last turn
// only every other run.
__attribute__((target("avx2,fma"))) void TurnQuads(double* c, double* s, int runs, float* out, double c4,
                                                   double s4) noexcept
{
    const auto turn =
        [](__m256d & cs, __m256d & sn, __m256d stepC, __m256d stepS) __attribute__((target("avx2,fma")))
    {
        const __m256d old = cs;
        cs = _mm256_fmsub_pd(cs, stepC, _mm256_mul_pd(sn, stepS));
        sn = _mm256_fmadd_pd(sn, stepC, _mm256_mul_pd(old, stepS));
    };
    const auto write = [out](int run, __m256d cs, __m256d sn) __attribute__((target("avx2,fma")))
    {
        const __m128 sine = _mm256_cvtpd_ps(sn), cosine = _mm256_cvtpd_ps(cs);
        _mm_storeu_ps(out + 8 * run, _mm_unpacklo_ps(sine, cosine));
        _mm_storeu_ps(out + 8 * run + 4, _mm_unpackhi_ps(sine, cosine));
    };
    const __m256d stepC = _mm256_set1_pd(c4), stepS = _mm256_set1_pd(s4);
    const __m256d twiceC = _mm256_set1_pd(c4 * c4 - s4 * s4), twiceS = _mm256_set1_pd(2.0 * c4 * s4);
    __m256d cs = _mm256_loadu_pd(c), sn = _mm256_loadu_pd(s);
    __m256d nextC = cs, nextS = sn;
    turn(nextC, nextS, stepC, stepS);
    int r = 0;
    for (; r + 2 <= runs; r += 2)
    {
        write(r, cs, sn);
        write(r + 1, nextC, nextS);
        turn(cs, sn, twiceC, twiceS);
        turn(nextC, nextS, twiceC, twiceS);
    }
    if (r < runs)
    {
        write(r, cs, sn);
        cs = nextC, sn = nextS;
    }
    _mm256_storeu_pd(c, cs);
    _mm256_storeu_pd(s, sn);
}

#endif
} // namespace

void Chorus::State::Turn(int frames, float* sines, float* cosines, bool interleaved) noexcept
{
    // Four pointers a frame apart, turned four frames at a time together: four short chains of
    // rotations instead of one long one, in double precision so a block's turns add no error worth
    // the name.
    using Double2 = double __attribute__((vector_size(16)));
    const double c2 = turnCos * turnCos - turnSin * turnSin, s2 = 2.0 * turnCos * turnSin;
    const double c4 = c2 * c2 - s2 * s2, s4 = 2.0 * c2 * s2;
    double firstC[4], firstS[4];
    firstC[0] = sway[0] * turnCos - sway[1] * turnSin;
    firstS[0] = sway[1] * turnCos + sway[0] * turnSin;
    for (int j = 1; j < 4; ++j)
    {
        firstC[j] = firstC[j - 1] * turnCos - firstS[j - 1] * turnSin;
        firstS[j] = firstS[j - 1] * turnCos + firstC[j - 1] * turnSin;
    }
    int f = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (interleaved && HasAvx2Fma())
    {
        TurnQuads(firstC, firstS, frames / 4, sines, c4, s4);
        f = frames / 4 * 4;
    }
#endif
    // Frames (0, 1) and (2, 3) of each four, as whole vectors only inside the loop, so they stay in
    // registers.
    Double2 cA, cB, sA, sB;
    std::memcpy(&cA, firstC, sizeof cA);
    std::memcpy(&cB, firstC + 2, sizeof cB);
    std::memcpy(&sA, firstS, sizeof sA);
    std::memcpy(&sB, firstS + 2, sizeof sB);
    const Double2 stepC{c4, c4}, stepS{s4, s4};
    for (; f + 4 <= frames; f += 4)
    {
        const Float4 sine = __builtin_shufflevector(__builtin_convertvector(sA, Float2),
                                                    __builtin_convertvector(sB, Float2), 0, 1, 2, 3);
        const Float4 cosine = __builtin_shufflevector(__builtin_convertvector(cA, Float2),
                                                      __builtin_convertvector(cB, Float2), 0, 1, 2, 3);
        if (interleaved)
        {
            Store4(sines + 2 * f, __builtin_shufflevector(sine, cosine, 0, 4, 1, 5));
            Store4(sines + 2 * f + 4, __builtin_shufflevector(sine, cosine, 2, 6, 3, 7));
        }
        else
        {
            Store4(sines + f, sine);
            Store4(cosines + f, cosine);
        }
        const Double2 oldA = cA, oldB = cB;
        cA = oldA * stepC - sA * stepS;
        cB = oldB * stepC - sB * stepS;
        sA = sA * stepC + oldA * stepS;
        sB = sB * stepC + oldB * stepS;
    }
    double lastC[4], lastS[4];
    std::memcpy(lastC, &cA, sizeof cA);
    std::memcpy(lastC + 2, &cB, sizeof cB);
    std::memcpy(lastS, &sA, sizeof sA);
    std::memcpy(lastS + 2, &sB, sizeof sB);
    if (f == frames)
    {
        // The block's last frame's pointer, where the next block turns on from: the fourth chain's,
        // turned back.
        sway[0] = lastC[3] * c4 + lastS[3] * s4;
        sway[1] = lastS[3] * c4 - lastC[3] * s4;
    }
    for (int j = 0; f + j < frames; ++j)
    {
        const auto at = static_cast<std::size_t>(f + j);
        (interleaved ? sines[2 * at] : sines[at]) = static_cast<float>(lastS[j]);
        (interleaved ? sines[2 * at + 1] : cosines[at]) = static_cast<float>(lastC[j]);
        sway[0] = lastC[j], sway[1] = lastS[j];
    }
    // Keep the pointer on the unit circle; rounding would otherwise grow or shrink the sway.
    const double length = std::sqrt(sway[0] * sway[0] + sway[1] * sway[1]);
    sway[0] /= length;
    sway[1] /= length;
}

void Chorus::State::ReadStereo(float* interleaved, int frames, bool gliding) noexcept
{
    const StereoRead r{interleaved,
                       frames,
                       stereo.data(),
                       base.data(),
                       swing.data(),
                       gliding,
                       line->Values(),
                       static_cast<std::int32_t>(line->Mask()),
                       static_cast<std::int32_t>(line->WriteIndex()),
                       1.0f,
                       static_cast<float>(line->Capacity() - frames - 1)};
    int f = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2Fma())
    {
        f = frames / 4 * 4;
        // Steady, the delays stay within base ± swing (a hair more for the sway's rounding).
        const float reach = std::abs(r.swing[0]) * 1.001f;
        if (gliding)
            ReadQuads<true, true>(r, f);
        else if (r.base[0] - reach >= r.lowest && r.base[0] + reach <= r.highest)
            ReadQuads<false, false>(r, f);
        else
            ReadQuads<false, true>(r, f);
    }
#endif
    const int pairs = f + (frames - f) / 2 * 2;
    ReadPairs(r, f, pairs);
    for (f = pairs; f < frames; ++f)
        for (std::size_t c = 0; c < 2; ++c)
        {
            const float sway = stereo[2 * static_cast<std::size_t>(f) + c];
            const auto at = static_cast<std::size_t>(gliding ? f : 0);
            const float delay =
                std::clamp(swing[at] * sway + base[at], r.lowest, r.highest) + static_cast<float>(frames - f);
            float& value = interleaved[2 * static_cast<std::size_t>(f) + c];
            value = kDryMix * value + kWetMix * line->PastAt(delay, c);
        }
}

Chorus::Chorus() = default;

Chorus::~Chorus() = default;

void Chorus::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    // The longest delay swayed by the deepest depth, a frame to interpolate with, and a block.
    const int longest =
        static_cast<int>(std::ceil(2.0 * kLongestDelayMs / 1000.0 * state->rate)) + 2 + state->maxFrames;
    int ring = 1;
    while (ring < longest + 1)
        ring *= 2;
    for (int i = kChorusLines - 1; i >= 0; --i, ring /= 2)
        state->lines[i].Allocate(std::max(ring, 2 * state->maxFrames + 4) - 1, state->channels);
    state->spare = static_cast<int>(kChorusSpareSeconds * state->rate);
    for (auto* values : {&state->sine, &state->cosine, &state->base, &state->swing, &state->delays})
        values->assign(static_cast<std::size_t>(state->maxFrames), 0.0f);
    state->stereo.assign(2 * static_cast<std::size_t>(state->maxFrames), 0.0f);
    state->ahead.resize(static_cast<std::size_t>(state->maxFrames));
    for (int f = 0; f < state->maxFrames; ++f)
        state->ahead[static_cast<std::size_t>(f)] = static_cast<float>(state->maxFrames - f);
    state->delay.reset(state->rate, kChorusGlideSeconds);
    state->depth.reset(state->rate, kChorusGlideSeconds);
    _state = std::move(state);
    Reset();
}

void Chorus::Reset() noexcept
{
    if (!_state) return;
    State& s = *_state;
    s.line->Clear();
    const float milliseconds = Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, 40.0f);
    s.delay.setCurrentAndTargetValue(milliseconds * static_cast<float>(s.rate / 1000.0));
    s.depth.setCurrentAndTargetValue(Bounded(Depth(), 0.0f, 1.0f, 0.03f));
    s.sway[0] = 1.0;
    s.sway[1] = 0.0;
}

void Chorus::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels)) return;
    const NoDenormals noDenormals;
    State& s = *_state;
    const auto framesPerMs = static_cast<float>(s.rate / 1000.0);
    const float lastMs = s.delay.getTargetValue() / framesPerMs;
    s.delay.setTargetValue(Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, lastMs) * framesPerMs);
    s.depth.setTargetValue(Bounded(Depth(), 0.0f, 1.0f, s.depth.getTargetValue()));
    const float rate = Bounded(Rate(), 0.0f, kFastestRate, 0.0f);
    if (rate != s.turnRate)
    {
        const double turn = 2.0 * std::numbers::pi * rate / s.rate;
        s.turnCos = std::cos(turn);
        s.turnSin = std::sin(turn);
        s.turnRate = rate;
    }

    // A silent block into a silent line gives silence: the sway and the glides move on, nothing else.
    const auto width = static_cast<std::size_t>(channels);
    const bool gliding = s.delay.isSmoothing() || s.depth.isSmoothing();
    const bool stereo = channels == 2;
    const auto turn = [&]
    {
        if (stereo)
            s.Turn(frames, s.stereo.data(), nullptr, true);
        else
            s.Turn(frames, s.sine.data(), s.cosine.data(), false);
    };
    s.FitLine(frames);
    if (!s.line->HoldsSound() && IsSilence(interleaved, frames * channels))
    {
        turn();
        s.delay.skip(frames);
        s.depth.skip(frames);
        s.line->WriteSilence(frames);
        return;
    }

    // The sway and the delay of every frame first (both as frames).
    turn();
    float* base = s.base.data();
    float* swing = s.swing.data();
    if (gliding)
        for (int f = 0; f < frames; ++f)
        {
            base[f] = s.delay.getNextValue();
            swing[f] = base[f] * s.depth.getNextValue();
        }
    else
    {
        // Steady: the stereo read takes the first frame's for all; the others read every frame's.
        base[0] = s.delay.getCurrentValue();
        swing[0] = base[0] * s.depth.getCurrentValue();
        if (!stereo)
        {
            std::fill_n(base, frames, base[0]);
            std::fill_n(swing, frames, swing[0]);
        }
    }

    // The block goes into the line first (silence as silence, so the line knows when it has rung
    // out); each frame then reads its copy `delay` frames before it.
    s.line->WriteNext(frames, std::numeric_limits<float>::min(),
                      [&](float* to, int first, int count)
                      {
                          return CopyLoudest(interleaved + static_cast<std::size_t>(first) * width, to,
                                             static_cast<int>(static_cast<std::size_t>(count) * width));
                      });
    if (stereo)
        s.ReadStereo(interleaved, frames, gliding);
    else
        s.ReadChannels(interleaved, frames);
}

void Chorus::State::ReadChannels(float* interleaved, int frames) noexcept
{
    using Vectors = juce::FloatVectorOperations;
    const auto width = static_cast<std::size_t>(channels);
    float* delay = delays.data();
    const float* sines = sine.data();
    const float* cosines = cosine.data();
    for (int c = 0; c < channels; ++c)
    {
        // Channel c sways c quarter turns behind the first: sin, cos, −sin, −cos. Each frame reads
        // back its delay plus the frames of the block after it.
        Vectors::multiply(delay, swing.data(), c % 2 == 0 ? sines : cosines, frames);
        if (c % 4 >= 2) Vectors::negate(delay, delay, frames);
        Vectors::add(delay, base.data(), frames);
        Vectors::clip(delay, delay, 1.0f, static_cast<float>(line->Capacity() - frames - 1), frames);
        Vectors::add(delay, ahead.data() + (maxFrames - frames), frames);
        for (int f = 0; f < frames; ++f)
        {
            float& value = interleaved[static_cast<std::size_t>(f) * width + static_cast<std::size_t>(c)];
            value = kDryMix * value + kWetMix * line->PastAt(delay[f], static_cast<std::size_t>(c));
        }
    }
}

void Chorus::State::FitLine(int frames) noexcept
{
    // The farthest back the sway of this block reaches; each frame reads that far before the end of
    // the block.
    const float longest = std::max(delay.getCurrentValue(), delay.getTargetValue());
    const float deepest = std::max(depth.getCurrentValue(), depth.getTargetValue());
    const int reach = static_cast<int>(std::ceil(longest * (1.0f + deepest))) + 1;
    const auto fits = [frames](const DelayBuffer& l, int past) { return l.Capacity() - frames - 1 >= past; };
    DelayBuffer* best = &lines[kChorusLines - 1];
    for (auto& l : lines)
        if (fits(l, reach + spare))
        {
            best = &l;
            break;
        }
    // Down only when the shorter line would hold twice the spare: a knob resting on a boundary does
    // not move the sound back and forth.
    if (best == line || (best < line && !fits(*best, reach + 2 * spare))) return;
    DelayBuffer& from = *line;
    DelayBuffer& to = *best;
    to.Clear();
    if (from.HoldsSound())
    {
        const int kept = std::min(from.Capacity(), to.Capacity());
        const auto width = static_cast<std::size_t>(channels);
        from.ReadPast(kept, kept,
                      [&](const float* values, int, int count)
                      {
                          to.WriteNext(count, std::numeric_limits<float>::min(),
                                       [&](float* into, int at, int n)
                                       {
                                           return CopyLoudest(
                                               values + static_cast<std::size_t>(at) * width, into,
                                               static_cast<int>(static_cast<std::size_t>(n) * width));
                                       });
                      });
    }
    from.Clear();
    line = &to;
}

bool Chorus::Rings() const noexcept
{
    if (!_state) return false;
    const State& s = *_state;
    if (s.line->HoldsSound() || s.delay.isSmoothing() || s.depth.isSmoothing()) return true;
    const auto framesPerMs = static_cast<float>(s.rate / 1000.0);
    const float lastMs = s.delay.getTargetValue() / framesPerMs;
    return Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, lastMs) * framesPerMs !=
               s.delay.getTargetValue() ||
           Bounded(Depth(), 0.0f, 1.0f, s.depth.getTargetValue()) != s.depth.getTargetValue();
}
} // namespace wf
