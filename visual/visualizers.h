// The visualizers of a screen: the spectrum bars (RhythmBars) and the 16-band level meter
// (VisualizerFreq), built into runs of bars the layout gives (message thread). The bars read a
// final-mix tap of their own (MixHistory); the meter reads the recorder's last published block when
// the screen has a recorder, and the tap's recent blocks joined when the device's blocks are too
// short to fill its bands or there is no recorder.
#pragma once

#include <string_view>
#include <vector>

namespace wf
{
class AudioMixer;
class MixLevels;
class ScreenObject;

struct VisualizerLayout
{
    // A row of equal bars with gaps between them, in the screen's design pixels.
    struct Run
    {
        float x = 0, y = 0, width = 0, height = 0;
        int bars = 0;
    };
    // Screen contract: the object holding everything, the spectrum bars' object and their tag, the meter.
    std::string_view holderName;
    std::string_view rhythmBarsName;
    std::string_view soundBarTag;
    std::string_view meterName;
    // The object the visualizers are drawn just above (panels added later stay on top of them).
    std::string_view drawnAbove;
    // Where the spectrum bars go, filled in order: the bass half first, then the treble half.
    std::vector<Run> spectrumRuns;
    // Where the meter's bars go, one per band from band 0.
    std::vector<Run> meterRuns;
};

// Adds the visualizers to `screen`; the mixer and the recorder's blocks (may be null) must outlive
// the screen. Bars take no touches.
void AddVisualizers(ScreenObject& screen, AudioMixer& mixer, const VisualizerLayout& layout,
                    MixLevels* recorderBlocks = nullptr);
} // namespace wf
