#include "visual/visualizers.h"

#include "platform/screen/image_view.h"
#include "platform/screen/theme.h"
#include "recording/mix_levels.h"
#include "visual/mix_history.h"
#include "visual/rhythm_bars.h"
#include "visual/visualizer_freq.h"

#include <string>

namespace wf
{
namespace
{
// Bars of one run as children of `parent`, each of the given resting height, centred on the run's
// middle so a scale up to the run's height stays inside it.
std::vector<ScreenObject*> AddBars(ScreenObject& parent, const VisualizerLayout::Run& run, float height,
                                   juce::Colour colour, const std::string& tag, int firstNumber)
{
    std::vector<ScreenObject*> bars;
    if (run.bars <= 0) return bars;
    constexpr float kGapShare = 0.3f; // of each bar's pitch
    const float pitch = run.width / static_cast<float>(run.bars);
    const float width = pitch * (1.0f - kGapShare);
    for (int i = 0; i < run.bars; ++i)
    {
        auto& bar = parent.AddChild<ImageView>("Bar" + std::to_string(firstNumber + i), tag);
        bar.SetColour(colour);
        bar.SetCornerRadius(width * 0.3f);
        bar.SetBlocksInput(false);
        bar.SetRect(run.x + pitch * static_cast<float>(i) + (pitch - width) * 0.5f,
                    run.y + (run.height - height) * 0.5f, width, height);
        bars.push_back(&bar);
    }
    return bars;
}
} // namespace

void AddVisualizers(ScreenObject& screen, AudioMixer& mixer, const VisualizerLayout& layout,
                    MixLevels* recorderBlocks)
{
    auto made = std::make_unique<ScreenObject>(std::string(layout.holderName));
    int place = screen.ChildCount();
    if (ScreenObject* below = screen.FindByName(layout.drawnAbove);
        below != nullptr && below->Parent() == &screen)
        place = below->SiblingIndex() + 1;
    ScreenObject& holder = screen.AdoptChild(std::move(made), place);
    holder.Stretch();
    // The tap first: it collects in Update, the visualizers read in LateUpdate.
    MixHistory& history = holder.AddComponent<MixHistory>(mixer);

    // The design's first colour of the bars' colour cycle: a warm yellow that reads on the dark panels.
    const juce::Colour spectrumColour = juce::Colour::fromFloatRGBA(1.0f, 0.92156863f, 0.015686275f, 0.9f);
    auto& spectrum = holder.AddChild<ScreenObject>(std::string(layout.rhythmBarsName));
    spectrum.Stretch();
    int number = 1;
    for (const auto& run : layout.spectrumRuns)
    {
        AddBars(spectrum, run, run.height / RhythmBars::kTallest, spectrumColour,
                std::string(layout.soundBarTag), number);
        number += run.bars;
    }
    spectrum.AddComponent<RhythmBars>(history, std::string(layout.soundBarTag));

    auto& meterObject = holder.AddChild<ScreenObject>(std::string(layout.meterName));
    meterObject.Stretch();
    auto& meter = meterObject.AddComponent<VisualizerFreq>();
    // A busy beat takes the late bands to the top; the early ones, short runs with small weights,
    // stay near their rest.
    meter.maxHeight = 4.0f;
    meter.sensitivity = 0.05f;
    meter.mixBlock = [&history, recorderBlocks](std::span<float> out)
    {
        if (recorderBlocks != nullptr && history.Fresh())
            if (const int n = recorderBlocks->Read(out); n >= VisualizerFreq::kMinLevels) return n;
        return history.LatestBlock(out, VisualizerFreq::kMinLevels);
    };
    number = 1;
    for (const auto& run : layout.meterRuns)
    {
        for (ScreenObject* bar : AddBars(meterObject, run, run.height / meter.maxHeight,
                                         Theme::kText.withAlpha(0.6f), {}, number))
            meter.rects.push_back(bar);
        number += run.bars;
    }
}
} // namespace wf
