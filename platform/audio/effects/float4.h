// Four floats in one vector register, through the compiler's own vector types (SSE on x86, NEON on
// ARM): the effect units' runs of frames work on four values at a time with the same code everywhere.
// Audio thread safe: plain arithmetic.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include "platform/audio/cpu_features.h"

#include <immintrin.h>
#endif

namespace wf
{
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));

// Four values from memory at any alignment, and back.
inline Float4 Load4(const float* values) noexcept
{
    Float4 v;
    std::memcpy(&v, values, sizeof v);
    return v;
}
inline void Store4(float* values, Float4 v) noexcept
{
    std::memcpy(values, &v, sizeof v);
}
// The value in all four lanes.
inline Float4 Splat4(float value) noexcept
{
    return Float4{value, value, value, value};
}
inline Float4 Abs4(Float4 v) noexcept
{
    Int4 bits;
    std::memcpy(&bits, &v, sizeof v);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// The smaller and the larger of each pair of lanes (the second when either is NaN).
inline Float4 Min4(Float4 a, Float4 b) noexcept
{
#if defined(__SSE__)
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
}
inline Float4 Max4(Float4 a, Float4 b) noexcept
{
#if defined(__SSE__)
    return _mm_max_ps(a, b);
#else
    return a > b ? a : b;
#endif
}
// The largest and the sum of the four lanes.
inline float MaxOf4(Float4 v) noexcept
{
    const float a = v[0] > v[1] ? v[0] : v[1];
    const float b = v[2] > v[3] ? v[2] : v[3];
    return a > b ? a : b;
}
inline float SumOf4(Float4 v) noexcept
{
    return (v[0] + v[1]) + (v[2] + v[3]);
}

#if defined(__x86_64__) || defined(__i386__)
// The first `count` values (a multiple of eight) of CopyLoudest, eight at a time; the loudest of them
// is returned.
__attribute__((target("avx2"))) inline float CopyLoudestWide(const float* from, float* to, int count) noexcept
{
    const __m256 size = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 most = _mm256_setzero_ps();
    for (int i = 0; i < count; i += 8)
    {
        const __m256 v = _mm256_loadu_ps(from + i);
        _mm256_storeu_ps(to + i, v);
        most = _mm256_max_ps(most, _mm256_and_ps(v, size));
    }
    const __m128 half = _mm_max_ps(_mm256_castps256_ps128(most), _mm256_extractf128_ps(most, 1));
    const __m128 quarter = _mm_max_ps(half, _mm_movehl_ps(half, half));
    return _mm_cvtss_f32(_mm_max_ss(quarter, _mm_shuffle_ps(quarter, quarter, 1)));
}
#endif

// Copies `count` values and returns the loudest of them (its size).
inline float CopyLoudest(const float* from, float* to, int count) noexcept
{
    Float4 loudest{};
    int i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (count >= 8 && HasAvx2())
    {
        i = count / 8 * 8;
        loudest = Splat4(CopyLoudestWide(from, to, i));
    }
#endif
    for (; i + 4 <= count; i += 4)
    {
        const Float4 v = Load4(from + i);
        Store4(to + i, v);
        loudest = Max4(loudest, Abs4(v));
    }
    float peak = MaxOf4(loudest);
    for (; i < count; ++i)
    {
        to[i] = from[i];
        peak = peak > std::abs(from[i]) ? peak : std::abs(from[i]);
    }
    return peak;
}

// The loudest of `count` values (its size).
inline float PeakOf(const float* values, int count) noexcept
{
    Float4 loudest{};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        loudest = Max4(loudest, Abs4(Load4(values + i)));
    float peak = MaxOf4(loudest);
    for (; i < count; ++i)
        peak = peak > std::abs(values[i]) ? peak : std::abs(values[i]);
    return peak;
}

// Whether `count` values are all zero (silence).
inline bool IsSilence(const float* values, int count) noexcept
{
    return PeakOf(values, count) == 0.0f;
}
} // namespace wf
