#include "platform/audio/effects/echo.h"

#include "platform/audio/cpu_features.h"
#include "platform/audio/effects/echo_line.h"
#include "platform/audio/effects/float4.h"
#include "platform/audio/effects/no_denormals.h"
#include "platform/juce_pch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

namespace wf
{
namespace
{
constexpr double kGlideSeconds = 0.02;
constexpr double kCrossfadeSeconds = 0.02;
// Below this the line's repeats are let go of: 160 dB down, far below any output's noise.
constexpr float kFloor = 1e-8f;

// `count` values of a steady run: the line takes the sound and the fed-back repeat, the listener hears
// the dry sound and the repeat. Returns the loudest value written into the line.
#if defined(__x86_64__) || defined(__i386__)
// The first `count` values (a multiple of eight) of RunRepeats, eight at a time, the same sums; the
// loudest value written is kept in `loudest`.
__attribute__((target("avx2"))) void RunRepeatsWide(float* io, const float* past, float* next, int count,
                                                    float decay, float wet, float dry,
                                                    float& loudest) noexcept
{
    const __m256 d = _mm256_set1_ps(decay), w = _mm256_set1_ps(wet), y = _mm256_set1_ps(dry);
    const __m256 size = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256 most = _mm256_setzero_ps();
    for (int i = 0; i < count; i += 8)
    {
        const __m256 x = _mm256_loadu_ps(io + i);
        const __m256 repeat = _mm256_loadu_ps(past + i);
        const __m256 written = _mm256_add_ps(x, _mm256_mul_ps(repeat, d));
        _mm256_storeu_ps(next + i, written);
        _mm256_storeu_ps(io + i, _mm256_add_ps(_mm256_mul_ps(x, y), _mm256_mul_ps(repeat, w)));
        most = _mm256_max_ps(most, _mm256_and_ps(written, size));
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, most);
    float peak = loudest; // in a register, stored once
    for (const float lane : lanes)
        peak = std::max(peak, lane);
    loudest = peak;
}
#endif

float RunRepeats(float* io, const float* past, float* next, int count, float decay, float wet,
                 float dry) noexcept
{
    const Float4 d = Splat4(decay), w = Splat4(wet), y = Splat4(dry);
    Float4 loudest{};
    int i = 0;
    float widest = 0.0f;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2())
    {
        i = count / 8 * 8;
        RunRepeatsWide(io, past, next, i, decay, wet, dry, widest);
    }
#endif
    for (; i + 4 <= count; i += 4)
    {
        const Float4 x = Load4(io + i);
        const Float4 repeat = Load4(past + i);
        const Float4 written = x + repeat * d;
        Store4(next + i, written);
        Store4(io + i, x * y + repeat * w);
        loudest = Max4(loudest, Abs4(written));
    }
    float peak = std::max(widest, MaxOf4(loudest));
    for (; i < count; ++i)
    {
        // past and next may be the same values: the repeat is read before the frame is written.
        const float x = io[i];
        const float repeat = past[i];
        next[i] = x + repeat * decay;
        io[i] = x * dry + repeat * wet;
        peak = std::max(peak, std::abs(next[i]));
    }
    return peak;
}

} // namespace

struct Echo::State : UnitFormat
{
    // What the listener hears repeated: input plus the fed-back repeats, in a ring as long as the delay
    // (the longer of two while crossfading).
    EchoLine line;
    int delayFrames = 1; // the delay heard
    int wanted = 1;      // the delay asked for, heard once the line holds that much history
    int fadingFrom = 1;  // the delay being faded out
    int fadeLeft = 0;    // frames of the crossfade still to go
    int fadeLength = 1;
    juce::SmoothedValue<float> decay;
    juce::SmoothedValue<float> wet;
    juce::SmoothedValue<float> dry;
    std::vector<float> faded; // one block's worth: the repeats at the delay being faded out

    // Frames [from, to) with everything steady: no glide and no crossfade.
    void RunSteady(float* interleaved, int from, int to) noexcept;
    // Frames [from, to) a frame at a time, gliding and crossfading.
    void RunGliding(float* interleaved, int from, int to) noexcept;

    int DelayFrames(float milliseconds) const
    {
        const double frames = std::round(static_cast<double>(milliseconds) * rate / 1000.0);
        return std::clamp(static_cast<int>(frames), 1, line.Capacity());
    }
};

Echo::Echo() = default;

Echo::~Echo() = default;

void Echo::Prepare(double sampleRate, int channels, int maxFrames)
{
    auto state = std::make_unique<State>();
    static_cast<UnitFormat&>(*state) = UnitFormat::Of(sampleRate, channels, maxFrames);
    state->line.Allocate(static_cast<int>(std::ceil(kLongestDelayMs / 1000.0 * state->rate)) + 1,
                         state->channels);
    state->fadeLength = std::max(1, static_cast<int>(kCrossfadeSeconds * state->rate));
    for (auto* value : {&state->decay, &state->wet, &state->dry})
        value->reset(state->rate, kGlideSeconds);
    state->faded.assign(state->BlockValues(), 0.0f);
    _state = std::move(state);
    Reset();
}

void Echo::Reset() noexcept
{
    if (!_state) return;
    State& s = *_state;
    s.line.Clear();
    s.delayFrames = s.DelayFrames(Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, 500.0f));
    s.wanted = s.delayFrames;
    s.fadeLeft = 0;
    s.line.SetLength(s.delayFrames);
    s.decay.setCurrentAndTargetValue(Bounded(DecayRatio(), 0.0f, kHighestDecayRatio, 0.5f));
    s.wet.setCurrentAndTargetValue(Bounded(WetMix(), 0.0f, 1.0f, 1.0f));
    s.dry.setCurrentAndTargetValue(Bounded(DryMix(), 0.0f, 1.0f, 1.0f));
}

bool Echo::Rings() const noexcept
{
    if (!_state) return false;
    const State& s = *_state;
    if (s.line.HoldsSound() || s.fadeLeft > 0 || s.decay.isSmoothing() || s.wet.isSmoothing() ||
        s.dry.isSmoothing())
        return true;
    const float lastMs = static_cast<float>(s.wanted * 1000.0 / s.rate);
    return s.wanted != s.delayFrames ||
           s.DelayFrames(Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, lastMs)) != s.delayFrames ||
           Bounded(DecayRatio(), 0.0f, kHighestDecayRatio, s.decay.getTargetValue()) !=
               s.decay.getTargetValue() ||
           Bounded(WetMix(), 0.0f, 1.0f, s.wet.getTargetValue()) != s.wet.getTargetValue() ||
           Bounded(DryMix(), 0.0f, 1.0f, s.dry.getTargetValue()) != s.dry.getTargetValue();
}

void Echo::Process(float* interleaved, int frames, int channels) noexcept
{
    if (!_state || !_state->Takes(frames, channels)) return;
    const NoDenormals noDenormals;
    State& s = *_state;
    const float lastMs = static_cast<float>(s.wanted * 1000.0 / s.rate);
    s.wanted = s.DelayFrames(Bounded(Delay(), kShortestDelayMs, kLongestDelayMs, lastMs));
    s.decay.setTargetValue(Bounded(DecayRatio(), 0.0f, kHighestDecayRatio, s.decay.getTargetValue()));
    s.wet.setTargetValue(Bounded(WetMix(), 0.0f, 1.0f, s.wet.getTargetValue()));
    s.dry.setTargetValue(Bounded(DryMix(), 0.0f, 1.0f, s.dry.getTargetValue()));

    // The ring holds what this block reads: the delay heard, the one faded out and the one wanted.
    s.line.SetLength(std::max({s.delayFrames, s.fadeLeft > 0 ? s.fadingFrom : 1, s.wanted}));
    for (int done = 0; done < frames;)
    {
        int to = frames;
        if (s.wanted != s.delayFrames)
        {
            // A longer delay waits until the line has held the sound that long, so its repeats take over
            // from real history rather than from silence; a shorter one takes over at once.
            const std::int64_t wait = s.line.FramesUntilHeld(s.wanted);
            if (wait <= 0)
            {
                // A fade already running goes on from where it is heard now: the new delay takes over.
                s.fadingFrom = s.delayFrames;
                s.delayFrames = s.wanted;
                s.fadeLeft = s.fadeLength;
            }
            else
                to = static_cast<int>(std::min<std::int64_t>(frames, done + wait));
        }
        const bool steady = !s.decay.isSmoothing() && !s.wet.isSmoothing() && !s.dry.isSmoothing();
        if (steady && s.fadeLeft == 0)
            s.RunSteady(interleaved, done, to);
        else
            s.RunGliding(interleaved, done, to);
        done = to;
    }
}

void Echo::FetchAhead(int frames) const noexcept
{
    if (_state && _state->line.HoldsSound()) _state->line.Prefetch(_state->delayFrames, frames);
}

void Echo::State::RunSteady(float* interleaved, int from, int to) noexcept
{
    // A run no longer than the delay hears only what was written before it: each value of the run
    // reads its repeat straight from the line and writes its own frame back, in one sweep.
    const float d = decay.getTargetValue();
    const float w = wet.getTargetValue();
    const float y = dry.getTargetValue();
    const auto width = static_cast<std::size_t>(channels);
    for (int start = from; start < to;)
    {
        const int count = std::min(to - start, delayFrames);
        float* frame = interleaved + static_cast<std::size_t>(start) * width;
        if (line.Silent(delayFrames, count) &&
            IsSilence(frame, static_cast<int>(static_cast<std::size_t>(count) * width)))
            line.WriteSilence(count); // nothing to repeat and nothing new: the run stays silent
        else
            line.ReadWriteNext(delayFrames, count, kFloor,
                               [&](const float* past, float* next, int first, int n)
                               {
                                   return RunRepeats(
                                       frame + static_cast<std::size_t>(first) * width, past, next,
                                       static_cast<int>(static_cast<std::size_t>(n) * width), d, w, y);
                               });
        start += count;
    }
}

void Echo::State::RunGliding(float* interleaved, int from, int to) noexcept
{
    // Runs no longer than either delay, so each reads only what was written before it; inside a run,
    // a frame at a time, each with its own levels and its own share of the crossfade.
    const auto width = static_cast<std::size_t>(channels);
    for (int start = from; start < to;)
    {
        // A crossfade can end inside a run but never starts in one.
        const bool fadeRun = fadeLeft > 0;
        const int count = std::min({to - start, delayFrames, fadeRun ? fadingFrom : to - start});
        float* old = faded.data();
        if (fadeRun)
            line.ReadPast(fadingFrom, count,
                          [&](const float* past, int first, int n) {
                              std::copy_n(past, static_cast<std::size_t>(n) * width,
                                          old + static_cast<std::size_t>(first) * width);
                          });
        float* block = interleaved + static_cast<std::size_t>(start) * width;
        const float perFade = 1.0f / static_cast<float>(fadeLength);
        line.ReadWriteNext(delayFrames, count, kFloor,
                           [&](const float* repeat, float* next, int first, int n)
                           {
                               for (int f = first; f < first + n; ++f)
                               {
                                   const float dk = decay.getNextValue();
                                   const float wk = wet.getNextValue();
                                   const float yk = dry.getNextValue();
                                   const bool fading = fadeLeft > 0;
                                   const float toNew =
                                       fading ? 1.0f - static_cast<float>(fadeLeft--) * perFade : 1.0f;
                                   const std::size_t at = static_cast<std::size_t>(f) * width;
                                   const std::size_t here = static_cast<std::size_t>(f - first) * width;
                                   for (std::size_t c = 0; c < width; ++c)
                                   {
                                       const float r = repeat[here + c];
                                       const float tap = fading ? old[at + c] + (r - old[at + c]) * toNew : r;
                                       float& x = block[at + c];
                                       next[here + c] = x + dk * tap;
                                       x = yk * x + wk * tap;
                                   }
                               }
                               return PeakOf(next, static_cast<int>(static_cast<std::size_t>(n) * width));
                           });
        start += count;
    }
}
} // namespace wf
