/*
 * Compares, once a frame, whether a capture runs with whether the button already shows one, then
 * paints the pulse and elapsed time, or puts the resting look back a single time.
 */
#include "recording/record_button_look.h"

#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "recording/mix_recorder.h"
#include "recording/panel_widgets.h"

#include <cmath>

namespace wf
{
RecordButtonLook::RecordButtonLook(MixRecorder& recorder, juce::Colour idle, juce::Colour pressed)
    : _recorder(recorder), _idle(idle), _pressed(pressed)
{
}

void RecordButtonLook::Awake()
{
    _button = dynamic_cast<ButtonView*>(&Owner());
}

juce::Colour RecordButtonLook::PulseColour(double seconds)
{
    // The phase is 1 (brightest) at 0 s, 0.5 at 0.25 s and 0 (darkest) at 0.5 s.
    const double phase = 0.5 + 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * seconds);
    return RecordingLook::kRecording.darker(0.7f).interpolatedWith(RecordingLook::kRecording.brighter(0.25f),
                                                                   static_cast<float>(phase));
}

void RecordButtonLook::LateUpdate()
{
    if (_button == nullptr) return;
    const bool recording = _recorder.audioListenerActive();
    if (recording)
    {
        // Taken on the first recording frame only; a frame later the label already holds the
        // elapsed time.
        if (!_showing) _restingLabel = _button->Label();
        _showing = true;
        const auto colour = PulseColour(Time().realTimeSinceStart);
        _button->SetColours(colour, colour.brighter(0.2f));
        _button->SetLabel(MinutesSeconds(_recorder.ElapsedSeconds()));
    }
    else if (_showing)
    {
        _showing = false;
        _button->SetColours(_idle, _pressed);
        _button->SetLabel(_restingLabel);
    }
}
} // namespace wf
