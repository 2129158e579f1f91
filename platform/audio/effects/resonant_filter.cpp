#include "platform/audio/effects/resonant_filter.h"

#include "platform/audio/cpu_features.h"
#include "platform/audio/effects/float4.h"
#include "platform/audio/effects/no_denormals.h"
#include "platform/juce_pch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace wf
{
namespace
{
// A new cutoff or Q is reached over this long: evenly in octaves, so a sweep sounds even.
constexpr double kFilterGlideSeconds = 0.02;

// The filter's step as a matrix: with the state (p, q) and the input x,
//   out = D·x + C·(p, q),   (p, q)' = A·(p, q) + B·x.
// Over `Frames` frames at once, each output and the state after the run are sums over the state at its
// start and the run's inputs, with weights worked out once for g and k: the frames of a run no longer
// wait on one another, only the runs do, so a run of frames costs about what one frame did.
// Stereo frames, one lane per value of the run's interleaved frames (lane 2j + c: frame j, channel c).
struct StepMatrices
{
    double a[2][2], b[2], c[2], d;

    StepMatrices(double g, double k, bool highPass) noexcept
    {
        const double h = 1.0 / (1.0 + g * (g + k));
        const double gh = g * h, keep = 1.0 - gh * (g + k);
        d = highPass ? h : g * gh;
        c[0] = highPass ? -h * (g + k) : g * keep, c[1] = highPass ? -h : 1.0 - g * gh;
        a[0][0] = 2.0 * keep - 1.0, a[0][1] = -2.0 * gh, a[1][0] = 2.0 * g * keep,
        a[1][1] = 1.0 - 2.0 * g * gh;
        b[0] = 2.0 * gh, b[1] = 2.0 * g * gh;
    }
};

template <int Frames> struct SteadyRun
{
    static constexpr int kLanes = 2 * Frames;
    // out (lanes) = fromP·p + fromQ·q + Σ_i input[i]·x_i, x_i frame i of the run (both channels).
    float fromP[kLanes], fromQ[kLanes], input[Frames][kLanes];
    // p' = pp·p + pq·q + Σ_i pIn[i]·x_i, and q' likewise.
    float pp, pq, qp, qq, pIn[Frames], qIn[Frames];

    void Build(double g, double k, bool highPass) noexcept
    {
        const StepMatrices step(g, k, highPass);
        const auto& a = step.a;
        const auto& b = step.b;
        const auto& c = step.c;
        const double d = step.d;
        // rows[j] = C·A^j; pulse[m]: the output m frames after an input (D, then C·A^(m−1)·B).
        double rows[Frames][2], pulse[Frames];
        rows[0][0] = c[0], rows[0][1] = c[1];
        pulse[0] = d;
        for (int j = 1; j < Frames; ++j)
        {
            rows[j][0] = rows[j - 1][0] * a[0][0] + rows[j - 1][1] * a[1][0];
            rows[j][1] = rows[j - 1][0] * a[0][1] + rows[j - 1][1] * a[1][1];
            pulse[j] = rows[j - 1][0] * b[0] + rows[j - 1][1] * b[1];
        }
        // powers[i] = A^i·B for the inputs; whole = A^Frames.
        double powers[Frames][2], whole[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
        powers[0][0] = b[0], powers[0][1] = b[1];
        for (int i = 1; i < Frames; ++i)
        {
            powers[i][0] = a[0][0] * powers[i - 1][0] + a[0][1] * powers[i - 1][1];
            powers[i][1] = a[1][0] * powers[i - 1][0] + a[1][1] * powers[i - 1][1];
        }
        for (int i = 0; i < Frames; ++i)
        {
            const double w[2][2] = {{whole[0][0], whole[0][1]}, {whole[1][0], whole[1][1]}};
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 2; ++col)
                    whole[r][col] = a[r][0] * w[0][col] + a[r][1] * w[1][col];
        }
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const int j = lane / 2;
            fromP[lane] = static_cast<float>(rows[j][0]);
            fromQ[lane] = static_cast<float>(rows[j][1]);
            for (int i = 0; i < Frames; ++i)
                input[i][lane] = j >= i ? static_cast<float>(pulse[j - i]) : 0.0f;
        }
        pp = static_cast<float>(whole[0][0]), pq = static_cast<float>(whole[0][1]);
        qp = static_cast<float>(whole[1][0]), qq = static_cast<float>(whole[1][1]);
        for (int i = 0; i < Frames; ++i)
        {
            pIn[i] = static_cast<float>(powers[Frames - 1 - i][0]);
            qIn[i] = static_cast<float>(powers[Frames - 1 - i][1]);
        }
    }
};

// Two filters one after the other as one filter of four states (the first one's p, q, then the
// second one's), over runs of eight stereo frames: the second one's input is the first one's output,
//   s' = [A1 0; B2·C1 A2]·s + [B1; B2·D1]·x,   out = [D2·C1 C2]·s + D2·D1·x,
// so a run of both costs two thirds of a run of each, the states meaning what they mean to each filter.
// Lanes as in SteadyRun; the states' lanes 2n + c: state n, channel c.
struct SteadyCascade
{
    static constexpr int kFrames = 8, kLanes = 2 * kFrames, kStates = 4;
    // out (lanes) = Σ_n fromState[n]·s_n + Σ_i input[i]·x_i.
    float fromState[kStates][kLanes], input[kFrames][kLanes];
    // s' (state lanes) = Σ_m acrossStates[m]·s_m + Σ_i toStates[i]·x_i.
    float acrossStates[kStates][2 * kStates], toStates[kFrames][2 * kStates];

    void Build(const StepMatrices& first, const StepMatrices& second) noexcept
    {
        double a[kStates][kStates] = {}, b[kStates], c[kStates];
        for (int r = 0; r < 2; ++r)
        {
            for (int col = 0; col < 2; ++col)
            {
                a[r][col] = first.a[r][col];
                a[2 + r][2 + col] = second.a[r][col];
                a[2 + r][col] = second.b[r] * first.c[col];
            }
            b[r] = first.b[r];
            b[2 + r] = second.b[r] * first.d;
            c[r] = second.d * first.c[r];
            c[2 + r] = second.c[r];
        }
        // rows[j] = C·A^j; pulse[m]: the output m frames after an input; powers[i] = A^i·B; whole = A^8.
        double rows[kFrames][kStates], pulse[kFrames], powers[kFrames][kStates];
        double whole[kStates][kStates] = {
            {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
        pulse[0] = second.d * first.d;
        for (int n = 0; n < kStates; ++n)
            rows[0][n] = c[n], powers[0][n] = b[n];
        for (int j = 1; j < kFrames; ++j)
        {
            pulse[j] = 0.0;
            for (int n = 0; n < kStates; ++n)
            {
                pulse[j] += rows[j - 1][n] * b[n];
                rows[j][n] = 0.0;
                powers[j][n] = 0.0;
                for (int m = 0; m < kStates; ++m)
                {
                    rows[j][n] += rows[j - 1][m] * a[m][n];
                    powers[j][n] += a[n][m] * powers[j - 1][m];
                }
            }
        }
        for (int i = 0; i < kFrames; ++i)
        {
            double w[kStates][kStates];
            std::memcpy(w, whole, sizeof w);
            for (int r = 0; r < kStates; ++r)
                for (int col = 0; col < kStates; ++col)
                {
                    whole[r][col] = 0.0;
                    for (int m = 0; m < kStates; ++m)
                        whole[r][col] += a[r][m] * w[m][col];
                }
        }
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const int j = lane / 2;
            for (int n = 0; n < kStates; ++n)
                fromState[n][lane] = static_cast<float>(rows[j][n]);
            for (int i = 0; i < kFrames; ++i)
                input[i][lane] = j >= i ? static_cast<float>(pulse[j - i]) : 0.0f;
        }
        for (int lane = 0; lane < 2 * kStates; ++lane)
        {
            const int n = lane / 2;
            for (int m = 0; m < kStates; ++m)
                acrossStates[m][lane] = static_cast<float>(whole[n][m]);
            for (int i = 0; i < kFrames; ++i)
                toStates[i][lane] = static_cast<float>(powers[kFrames - 1 - i][n]);
        }
    }
};

} // namespace

// A state-variable filter in its topology-preserving form (the form of JUCE's StateVariableTPTFilter,
// run inline over interleaved frames): its two states are the integrators of the analogue filter, so
// the cutoff and Q may move every frame without the bursts a direct-form biquad gives when its
// coefficients change under a sound.
struct ResonantFilter::State : UnitFormat
{
    std::vector<float> s1, s2; // the integrators, per channel
    // g = tan(π · cutoff ÷ rate), k = 1 ÷ Q: where the filter is, and where it glides to.
    float g = 0.0f, k = 1.0f;
    float targetCutoff = 0.0f, targetQ = 0.0f;
    float targetG = 0.0f, targetK = 1.0f;
    int glideLeft = 0;                // frames
    float gStep = 1.0f, kStep = 0.0f; // each frame of a glide
    int glideFrames = 1;

    // The filter at g and k worked out for runs of stereo frames, made again when they change.
    SteadyRun<8> wide;
    SteadyRun<2> narrow;
    float steadyG = -1.0f, steadyK = -1.0f;
    // This filter and the one after it as one, at both ones' g and k, made again when any changes.
    SteadyCascade cascade;
    float cascadeKey[4] = {-1.0f, -1.0f, -1.0f, -1.0f};

    float G(float cutoff) const { return static_cast<float>(std::tan(std::numbers::pi * cutoff / rate)); }

    template <bool HighPass> void Run(float* interleaved, int frames, int channelCount) noexcept;
    // Frames [from, to) of a stereo block at the steady g and k.
    void RunSteadyStereo(float* interleaved, int from, int to, bool highPass) noexcept;
    // The first `runs` runs of eight frames of a stereo block through this filter and then `next`,
    // both steady, in one pass.
    void RunCascade(float* interleaved, int runs, bool highPass, State& next, bool nextHighPass) noexcept;
};

namespace
{
// The filter's step, worked out for g and k: with p, q the integrators and x the input,
//   high = h·(x − (g + k)·p − q),  band = g·high + p,  low = g·band + q,
//   p' = 2·band − p,  q' = 2·low − q,  h = 1 ÷ (1 + g·(g + k)).
// Written as sums over x, p and q, each new state is a single multiply-add away from the last one,
// which roughly halves the time a frame waits on the one before it.
template <bool HighPass> struct Step
{
    // band = gh·x + keep·p − gh·q;  low = g·gh·x + g·keep·p + (1 − g·gh)·q;  high = h·x − h(g + k)·p − h·q
    explicit Step(float g, float k) noexcept
    {
        const float h = 1.0f / (1.0f + g * (g + k));
        const float gh = g * h;
        const float keep = 1.0f - gh * (g + k); // band's share of p
        outX = HighPass ? h : g * gh;
        outP = HighPass ? -h * (g + k) : g * keep;
        outQ = HighPass ? -h : 1.0f - g * gh;
        pX = 2.0f * gh, pP = 2.0f * keep - 1.0f, pQ = -2.0f * gh;
        qX = 2.0f * g * gh, qP = 2.0f * g * keep, qQ = 1.0f - 2.0f * g * gh;
    }
    float outX, outP, outQ, pX, pP, pQ, qX, qP, qQ;
};

// Frames [from, to) of the filter on `Channels` values a frame (Channels 0: `channels` values, a
// count known only at run time; the states stay in registers when the count is known). Gliding, g
// and k move on by gStep and kStep before each frame (and are left where the last frame had them).
template <bool HighPass, int Channels, bool Gliding = false>
void RunFrames(float* interleaved, int from, int to, int channels, float& g, float& k, float* s1, float* s2,
               float gStep, float kStep) noexcept
{
    Step<HighPass> w(g, k);
    constexpr int kMaxFixed = 2;
    float a[kMaxFixed] = {}, b[kMaxFixed] = {};
    if constexpr (Channels > 0)
        for (int c = 0; c < Channels; ++c)
            a[c] = s1[c], b[c] = s2[c];
    const int count = Channels > 0 ? Channels : channels;
    for (int f = from; f < to; ++f)
    {
        if constexpr (Gliding)
        {
            g *= gStep;
            k += kStep;
            w = Step<HighPass>(g, k);
        }
        float* frame = interleaved + static_cast<std::ptrdiff_t>(f) * count;
        for (int c = 0; c < count; ++c)
        {
            float& p = Channels > 0 ? a[c] : s1[c];
            float& q = Channels > 0 ? b[c] : s2[c];
            const float x = frame[c];
            frame[c] = w.outX * x + w.outP * p + w.outQ * q;
            const float nextP = w.pX * x + w.pP * p + w.pQ * q;
            q = w.qX * x + w.qP * p + w.qQ * q;
            p = nextP;
        }
    }
    if constexpr (Channels > 0)
        for (int c = 0; c < Channels; ++c)
            s1[c] = a[c], s2[c] = b[c];
}

// `runs` runs of two stereo frames, four values a vector; p and q hold each channel's states (left,
// right) and are brought up to date.
void RunPairs(float* interleaved, int runs, const SteadyRun<2>& w, float* p, float* q) noexcept
{
    Float4 ps{p[0], p[1], p[0], p[1]}, qs{q[0], q[1], q[0], q[1]};
    const Float4 fromP = Load4(w.fromP), fromQ = Load4(w.fromQ), in0 = Load4(w.input[0]),
                 in1 = Load4(w.input[1]);
    const Float4 pp = Splat4(w.pp), pq = Splat4(w.pq), qp = Splat4(w.qp), qq = Splat4(w.qq);
    const Float4 p0 = Splat4(w.pIn[0]), p1 = Splat4(w.pIn[1]), q0 = Splat4(w.qIn[0]), q1 = Splat4(w.qIn[1]);
    for (int r = 0; r < runs; ++r)
    {
        float* at = interleaved + 4 * r;
        const Float4 x = Load4(at);
        const Float4 x0 = __builtin_shufflevector(x, x, 0, 1, 0, 1);
        const Float4 x1 = __builtin_shufflevector(x, x, 2, 3, 2, 3);
        Store4(at, (in0 * x0 + in1 * x1) + (fromP * ps + fromQ * qs));
        const Float4 nextP = (p0 * x0 + p1 * x1) + (pp * ps + pq * qs);
        qs = (q0 * x0 + q1 * x1) + (qp * ps + qq * qs);
        ps = nextP;
    }
    p[0] = ps[0], p[1] = ps[1], q[0] = qs[0], q[1] = qs[1];
}

#if defined(__x86_64__) || defined(__i386__)
// Frame i of a run of eight stereo frames, both channels, in every frame's place of x[i]. Broadcast
// straight from memory, which costs the load unit alone and leaves the vector units to the sums.
__attribute__((target("avx2,fma"))) inline void SpreadFrames(const float* at, __m256 (&x)[8]) noexcept
{
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        x[i] = _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(at + 2 * i)));
}

// The same over runs of eight stereo frames, eight values a vector with fused multiply-adds: the two
// channels' states sit in one vector (p left, p right, q left, q right, twice), the run's two
// outputs and the states after it each a sum over the states and the run's inputs.
__attribute__((target("avx2,fma"))) void RunOctets(float* interleaved, int runs, const SteadyRun<8>& w,
                                                   float* p, float* q) noexcept
{
    __m256 states = _mm256_setr_ps(p[0], p[1], q[0], q[1], p[0], p[1], q[0], q[1]);
    const __m256 fromP[2] = {_mm256_loadu_ps(w.fromP), _mm256_loadu_ps(w.fromP + 8)};
    const __m256 fromQ[2] = {_mm256_loadu_ps(w.fromQ), _mm256_loadu_ps(w.fromQ + 8)};
    __m256 early[4],
        late[8]; // the inputs' weights in the run's first four frames' outputs, and its last four's
    for (int i = 0; i < 4; ++i)
        early[i] = _mm256_loadu_ps(w.input[i]);
    for (int i = 0; i < 8; ++i)
        late[i] = _mm256_loadu_ps(w.input[i] + 8);
    const __m256 fromPs = _mm256_setr_ps(w.pp, w.pp, w.qp, w.qp, w.pp, w.pp, w.qp, w.qp);
    const __m256 fromQs = _mm256_setr_ps(w.pq, w.pq, w.qq, w.qq, w.pq, w.pq, w.qq, w.qq);
    __m256 toStates[8];
    for (int i = 0; i < 8; ++i)
        toStates[i] =
            _mm256_setr_ps(w.pIn[i], w.pIn[i], w.qIn[i], w.qIn[i], w.pIn[i], w.pIn[i], w.qIn[i], w.qIn[i]);
    for (int r = 0; r < runs; ++r)
    {
        float* at = interleaved + 16 * r;
        __m256 x[8];
        SpreadFrames(at, x);
        // The inputs' parts first (they wait on nothing), then the states'.
        __m256 out0 = _mm256_mul_ps(early[0], x[0]), out1 = _mm256_mul_ps(late[0], x[0]);
        __m256 next = _mm256_mul_ps(toStates[0], x[0]);
#pragma GCC unroll 4
        for (int i = 1; i < 4; ++i)
        {
            out0 = _mm256_fmadd_ps(early[i], x[i], out0);
            out1 = _mm256_fmadd_ps(late[i], x[i], out1);
            next = _mm256_fmadd_ps(toStates[i], x[i], next);
        }
#pragma GCC unroll 4
        for (int i = 4; i < 8; ++i)
        {
            out1 = _mm256_fmadd_ps(late[i], x[i], out1);
            next = _mm256_fmadd_ps(toStates[i], x[i], next);
        }
        const __m256 ps = _mm256_permute_ps(states, 0x44); // p left, p right, p left, p right
        const __m256 qs = _mm256_permute_ps(states, 0xee); // the same of q
        _mm256_storeu_ps(at, _mm256_fmadd_ps(fromQ[0], qs, _mm256_fmadd_ps(fromP[0], ps, out0)));
        _mm256_storeu_ps(at + 8, _mm256_fmadd_ps(fromQ[1], qs, _mm256_fmadd_ps(fromP[1], ps, out1)));
        states = _mm256_fmadd_ps(fromQs, qs, _mm256_fmadd_ps(fromPs, ps, next));
    }
    alignas(32) float v[8];
    _mm256_store_ps(v, states);
    p[0] = v[0], p[1] = v[1], q[0] = v[2], q[1] = v[3];
}

// Runs of eight stereo frames through two filters at once (SteadyCascade), eight values a vector
// with fused multiply-adds; `states` holds both filters' states, lanes as in SteadyCascade.
__attribute__((target("avx2,fma"))) void RunCascadeOctets(float* interleaved, int runs,
                                                          const SteadyCascade& w, float* states) noexcept
{
    constexpr int kStates = SteadyCascade::kStates;
    __m256 s = _mm256_loadu_ps(states);
    __m256 fromState[kStates][2], across[kStates], early[4], late[8], toStates[8];
    for (int n = 0; n < kStates; ++n)
    {
        fromState[n][0] = _mm256_loadu_ps(w.fromState[n]);
        fromState[n][1] = _mm256_loadu_ps(w.fromState[n] + 8);
        across[n] = _mm256_loadu_ps(w.acrossStates[n]);
    }
    for (int i = 0; i < 4; ++i)
        early[i] = _mm256_loadu_ps(w.input[i]);
    for (int i = 0; i < 8; ++i)
    {
        late[i] = _mm256_loadu_ps(w.input[i] + 8);
        toStates[i] = _mm256_loadu_ps(w.toStates[i]);
    }
    for (int r = 0; r < runs; ++r)
    {
        float* at = interleaved + 16 * r;
        __m256 x[8];
        SpreadFrames(at, x);
        // The inputs' parts first (they wait on nothing), the next states' in two halves so that the
        // states' own part is two multiply-adds deep.
        __m256 out0 = _mm256_mul_ps(early[0], x[0]), out1 = _mm256_mul_ps(late[0], x[0]);
        __m256 nextEven = _mm256_mul_ps(toStates[0], x[0]), nextOdd = _mm256_mul_ps(toStates[1], x[1]);
#pragma GCC unroll 4
        for (int i = 1; i < 4; ++i)
        {
            out0 = _mm256_fmadd_ps(early[i], x[i], out0);
            out1 = _mm256_fmadd_ps(late[i], x[i], out1);
        }
#pragma GCC unroll 4
        for (int i = 4; i < 8; ++i)
            out1 = _mm256_fmadd_ps(late[i], x[i], out1);
#pragma GCC unroll 4
        for (int i = 2; i < 8; i += 2)
        {
            nextEven = _mm256_fmadd_ps(toStates[i], x[i], nextEven);
            nextOdd = _mm256_fmadd_ps(toStates[i + 1], x[i + 1], nextOdd);
        }
        const __m256d held = _mm256_castps_pd(s);
        const __m256 each[kStates] = {_mm256_castpd_ps(_mm256_permute4x64_pd(held, 0x00)),
                                      _mm256_castpd_ps(_mm256_permute4x64_pd(held, 0x55)),
                                      _mm256_castpd_ps(_mm256_permute4x64_pd(held, 0xaa)),
                                      _mm256_castpd_ps(_mm256_permute4x64_pd(held, 0xff))};
        nextEven = _mm256_fmadd_ps(across[1], each[1], _mm256_fmadd_ps(across[0], each[0], nextEven));
        nextOdd = _mm256_fmadd_ps(across[3], each[3], _mm256_fmadd_ps(across[2], each[2], nextOdd));
        s = _mm256_add_ps(nextEven, nextOdd);
#pragma GCC unroll 4
        for (int n = 0; n < kStates; ++n)
        {
            out0 = _mm256_fmadd_ps(fromState[n][0], each[n], out0);
            out1 = _mm256_fmadd_ps(fromState[n][1], each[n], out1);
        }
        _mm256_storeu_ps(at, out0);
        _mm256_storeu_ps(at + 8, out1);
    }
    _mm256_storeu_ps(states, s);
}

#endif
} // namespace

void ResonantFilter::State::RunCascade(float* interleaved, int runs, bool highPass, State& next,
                                       bool nextHighPass) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    const float key[4] = {g, k, next.g, next.k};
    if (std::memcmp(key, cascadeKey, sizeof key) != 0)
    {
        cascade.Build(StepMatrices(g, k, highPass), StepMatrices(next.g, next.k, nextHighPass));
        std::memcpy(cascadeKey, key, sizeof key);
    }
    float states[8] = {s1[0], s1[1], s2[0], s2[1], next.s1[0], next.s1[1], next.s2[0], next.s2[1]};
    RunCascadeOctets(interleaved, runs, cascade, states);
    s1[0] = states[0], s1[1] = states[1], s2[0] = states[2], s2[1] = states[3];
    next.s1[0] = states[4], next.s1[1] = states[5], next.s2[0] = states[6], next.s2[1] = states[7];
#else
    (void)interleaved, (void)runs, (void)highPass, (void)next, (void)nextHighPass;
#endif
}

void ResonantFilter::State::RunSteadyStereo(float* interleaved, int from, int to, bool highPass) noexcept
{
    if (to <= from) return; // nothing left after a pass of two filters at once: no weights to set up
    if (g != steadyG || k != steadyK)
    {
        wide.Build(g, k, highPass);
        narrow.Build(g, k, highPass);
        steadyG = g;
        steadyK = k;
    }
    float* at = interleaved + 2 * from;
    int left = to - from;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2Fma() && left >= 8)
    {
        RunOctets(at, left / 8, wide, s1.data(), s2.data());
        at += 2 * (left / 8 * 8);
        left %= 8;
    }
#endif
    if (left >= 2) RunPairs(at, left / 2, narrow, s1.data(), s2.data());
    at += 2 * (left / 2 * 2);
    if (left % 2 != 0)
        (highPass ? &RunFrames<true, 2> : &RunFrames<false, 2>)(at, 0, 1, 2, g, k, s1.data(), s2.data(), 1.0f,
                                                                0.0f);
}

template <bool HighPass>
void ResonantFilter::State::Run(float* interleaved, int frames, int channelCount) noexcept
{
    const auto run = channelCount == 2   ? &RunFrames<HighPass, 2>
                     : channelCount == 1 ? &RunFrames<HighPass, 1>
                                         : &RunFrames<HighPass, 0>;
    const auto glide = channelCount == 2   ? &RunFrames<HighPass, 2, true>
                       : channelCount == 1 ? &RunFrames<HighPass, 1, true>
                                           : &RunFrames<HighPass, 0, true>;
    // While gliding, g moves by a constant ratio and k by a constant step every frame.
    int f = 0;
    if (glideLeft > 0)
    {
        f = std::min(frames, glideLeft);
        glide(interleaved, 0, f, channelCount, g, k, s1.data(), s2.data(), gStep, kStep);
        glideLeft -= f;
        if (glideLeft == 0)
        {
            g = targetG; // land exactly, whatever the rounding of the steps
            k = targetK;
        }
    }
    if (channelCount == 2)
        RunSteadyStereo(interleaved, f, frames, HighPass);
    else
        run(interleaved, f, frames, channelCount, g, k, s1.data(), s2.data(), 1.0f, 0.0f);
    // A tail far below hearing is let go of entirely, so silence after a sound is exact silence.
    for (auto* states : {&s1, &s2})
        for (float& value : *states)
            if (std::abs(value) < 1e-20f) value = 0.0f;
}

ResonantFilter::ResonantFilter(Response response) : _response(response) {}

ResonantFilter::~ResonantFilter() = default;

void ResonantFilter::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    state->s1.assign(static_cast<std::size_t>(state->channels), 0.0f);
    state->s2.assign(static_cast<std::size_t>(state->channels), 0.0f);
    state->glideFrames = std::max(1, static_cast<int>(kFilterGlideSeconds * state->rate));
    _state = std::move(state);
    Reset();
}

void ResonantFilter::Reset() noexcept
{
    if (!_state) return;
    State& s = *_state;
    const float highest = kHighestCutoffShare * static_cast<float>(s.rate);
    s.targetCutoff = Bounded(Cutoff(), kLowestCutoff, highest, std::min(500.0f, highest));
    s.targetQ = Bounded(Resonance(), kLowestQ, kHighestQ, 1.0f);
    s.g = s.targetG = s.G(s.targetCutoff);
    s.k = s.targetK = 1.0f / s.targetQ;
    s.glideLeft = 0;
    std::fill(s.s1.begin(), s.s1.end(), 0.0f);
    std::fill(s.s2.begin(), s.s2.end(), 0.0f);
}

bool ResonantFilter::Rings() const noexcept
{
    if (!_state) return false;
    const State& s = *_state;
    constexpr float kFloor = 1e-8f;
    for (const auto* states : {&s.s1, &s.s2})
        for (const float value : *states)
            if (std::abs(value) > kFloor) return true;
    const float highest = kHighestCutoffShare * static_cast<float>(s.rate);
    return s.glideLeft > 0 || Bounded(Cutoff(), kLowestCutoff, highest, s.targetCutoff) != s.targetCutoff ||
           Bounded(Resonance(), kLowestQ, kHighestQ, s.targetQ) != s.targetQ;
}

void ResonantFilter::TakeUp() noexcept
{
    State& s = *_state;
    const float highest = kHighestCutoffShare * static_cast<float>(s.rate);
    const float cutoff = Bounded(Cutoff(), kLowestCutoff, highest, s.targetCutoff);
    const float q = Bounded(Resonance(), kLowestQ, kHighestQ, s.targetQ);
    if (cutoff != s.targetCutoff || q != s.targetQ)
    {
        s.targetCutoff = cutoff;
        s.targetQ = q;
        s.targetG = s.G(cutoff);
        s.targetK = 1.0f / q;
        s.glideLeft = s.glideFrames;
        // Worked out once for the whole glide, so it takes the same path whatever the blocks.
        s.gStep = std::pow(s.targetG / s.g, 1.0f / static_cast<float>(s.glideFrames));
        s.kStep = (s.targetK - s.k) / static_cast<float>(s.glideFrames);
    }
}

void ResonantFilter::RunBlock(float* interleaved, int frames, int channels) noexcept
{
    if (_response == Response::HighPass)
        _state->Run<true>(interleaved, frames, channels);
    else
        _state->Run<false>(interleaved, frames, channels);
}

void ResonantFilter::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels)) return;
    const NoDenormals noDenormals;
    TakeUp();
    RunBlock(interleaved, frames, channels);
}

bool ResonantFilter::Join(EffectUnit& next)
{
    _next = dynamic_cast<ResonantFilter*>(&next);
    return _next != nullptr;
}

void ResonantFilter::ProcessWith(EffectUnit& next, float* interleaved, int frames, int channels) noexcept
{
    ResonantFilter* other = &next == _next ? _next : nullptr;
    bool together = other != nullptr && channels == 2 && _state && other->_state &&
                    _state->Takes(frames, channels) && other->_state->Takes(frames, channels);
#if defined(__x86_64__) || defined(__i386__)
    together = together && HasAvx2Fma();
#else
    together = false;
#endif
    if (!together)
    {
        EffectUnit::ProcessWith(next, interleaved, frames, channels);
        return;
    }
    const NoDenormals noDenormals;
    TakeUp();
    other->TakeUp();
    // While either glides, each runs on its own: a glide moves g and k every frame.
    int done = 0;
    if (_state->glideLeft == 0 && other->_state->glideLeft == 0)
    {
        done = frames / SteadyCascade::kFrames * SteadyCascade::kFrames;
        _state->RunCascade(interleaved, done / SteadyCascade::kFrames, _response == Response::HighPass,
                           *other->_state, other->_response == Response::HighPass);
    }
    // The frames left (and each one's faded tail let go of) the usual way.
    RunBlock(interleaved + 2 * done, frames - done, channels);
    other->RunBlock(interleaved + 2 * done, frames - done, channels);
}
} // namespace wf
