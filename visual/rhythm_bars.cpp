/*
 * Drives a row of screen bars from one spectrum per frame. Awake finds the bars and sets the split
 * between the halves, which LateUpdate relies on. LateUpdate fetches the samples, derives the
 * frame's easing factors and picks a bin for each bar, and MoveBar turns that value into a height.
 * The bar's own vertical scale is the only state kept between frames for its motion.
 */
#include "visual/rhythm_bars.h"

#include "platform/log.h"
#include "platform/screen/screen_object.h"
#include "visual/mix_history.h"

#include <algorithm>
#include <utility>

namespace wf
{
RhythmBars::RhythmBars(MixHistory& history, std::string soundBarTag)
    : _history(history), _soundBarTag(std::move(soundBarTag))
{
}

void RhythmBars::Awake()
{
    halfBarsValue = barsQuantity / 2;
    soundBars = Owner().Root().FindAllByTag(_soundBarTag);
    numberOfBars = static_cast<int>(soundBars.size());
    if (soundBars.empty())
    {
        Log::Warning("RhythmBars need screen objects tagged \"" + _soundBarTag + "\"; the bars stay off");
        SetEnabled(false);
    }
}

void RhythmBars::LateUpdate()
{
    // One spectrum serves both halves: two requests of the same values would give the same answer.
    const int got = _history.LatestChannel(0, _samples);
    _output.GetSpectrumData(std::span<const float>(_samples).last(static_cast<std::size_t>(got)), _spectrum,
                            SpectrumWindow::Hamming);

    const float v = std::clamp(outputVolume, 0.01f, 1.0f);
    const auto dt = static_cast<float>(Time().deltaTime);
    // Shares of the remaining way covered this frame: at 60 frames a second about 0.36 rising and,
    // by default, 0.17 falling. The limit of 1 stops a long frame from overshooting.
    const float t = std::clamp(dt * 21.8f, 0.0f, 1.0f);
    const float u = std::clamp(dt * smoothVelocity, 0.0f, 1.0f);
    const float threshold = minParticleSensibility * v;
    // Offsets and steps can be changed from outside, so a bin beyond the spectrum reads as
    // silence. The defaults reach bin 67 + 15 * 3 = 112.
    const auto bin = [this](int k)
    { return k >= 0 && k < kSpectrumValues ? _spectrum[static_cast<std::size_t>(k)] : 0.0f; };

    // A bar that is missing ends the frame's update there.
    for (int i = 0; i < barsQuantity / 2; ++i)
    {
        if (i >= numberOfBars) return;
        MoveBar(*soundBars[static_cast<std::size_t>(i)],
                bin(bassOffset + bassHorizontalScale * i) * bassSensibility, bassHeight, threshold, t, u);
    }
    for (int i = 0; i < halfBarsValue; ++i)
    {
        if (halfBarsValue + i >= numberOfBars) return;
        MoveBar(*soundBars[static_cast<std::size_t>(halfBarsValue + i)],
                bin(trebleOffset + i * trebleHorizontalScale) * trebleSensibility, trebleHeight, threshold, t,
                u);
    }
}

void RhythmBars::MoveBar(ScreenObject& bar, float a, float loudHeight, float threshold, float t,
                         float u) const
{
    const float y0 = bar.ScaleY();
    // With the default bass settings, a = 2 passes the threshold of 1.5 and aims at 2 * 1.5 * 3 =
    // 9, while a = 1 aims at only 1 * 3 * 0.5 = 1.5.
    const float target = a >= threshold ? a * loudHeight * globalScale : a * globalScale * 0.5f;
    float y = y0 + (target - y0) * t;
    // A bar that would not rise ignores its target and eases towards 0.1. That lies below the rest
    // scale, so the fall does reach the stub.
    if (y <= y0) y = y0 + (0.1f - y0) * u;
    y = std::min(y, MAX_BAR_HEiGHT);
    if (y < kRestScale)
        bar.SetLocalScale(1.0f, kRestScale);
    else
        bar.SetLocalScale(bar.ScaleX(), y);
}
} // namespace wf
