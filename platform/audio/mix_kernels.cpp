#include "platform/audio/mix_kernels.h"
#include "platform/audio/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include "platform/juce_pch.h"
#endif

namespace wf
{
#if defined(__x86_64__) || defined(__i386__)
namespace
{
// Eight values at a time where the processor has AVX; the tail and older processors take four (SSE,
// always there on x86-64) and then one at a time.
__attribute__((target("avx2"))) void AddIntoWide(float* dest, const float* source, int count) noexcept
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(dest + i, _mm256_add_ps(_mm256_loadu_ps(dest + i), _mm256_loadu_ps(source + i)));
    for (; i < count; ++i)
        dest[i] += source[i];
}

__attribute__((target("avx2"))) void AddScaledIntoWide(float* dest, const float* source, float gain,
                                                       int count) noexcept
{
    const __m256 g = _mm256_set1_ps(gain);
    int i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(dest + i,
                         _mm256_add_ps(_mm256_loadu_ps(dest + i), _mm256_mul_ps(_mm256_loadu_ps(source + i), g)));
    for (; i < count; ++i)
        dest[i] += source[i] * gain;
}

void AddIntoNarrow(float* dest, const float* source, int count) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(dest + i, _mm_add_ps(_mm_loadu_ps(dest + i), _mm_loadu_ps(source + i)));
    for (; i < count; ++i)
        dest[i] += source[i];
}

void AddScaledIntoNarrow(float* dest, const float* source, float gain, int count) noexcept
{
    const __m128 g = _mm_set1_ps(gain);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(dest + i, _mm_add_ps(_mm_loadu_ps(dest + i), _mm_mul_ps(_mm_loadu_ps(source + i), g)));
    for (; i < count; ++i)
        dest[i] += source[i] * gain;
}

} // namespace

void AddInto(float* dest, const float* source, int count) noexcept
{
    if (HasAvx2())
        AddIntoWide(dest, source, count);
    else
        AddIntoNarrow(dest, source, count);
}

void AddScaledInto(float* dest, const float* source, float gain, int count) noexcept
{
    if (HasAvx2())
        AddScaledIntoWide(dest, source, gain, count);
    else
        AddScaledIntoNarrow(dest, source, gain, count);
}
#else
void AddInto(float* dest, const float* source, int count) noexcept
{
    juce::FloatVectorOperations::add(dest, source, count);
}

void AddScaledInto(float* dest, const float* source, float gain, int count) noexcept
{
    juce::FloatVectorOperations::addWithMultiply(dest, source, gain, count);
}
#endif
} // namespace wf
