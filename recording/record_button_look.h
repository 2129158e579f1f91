// Makes the record button show that it records: while a capture runs it glows red, pulsing once a
// second, and reads the elapsed time ("0:07"); when the capture ends it goes back to its resting
// colours and label. A component on the record button (message thread); it changes the button's
// looks only, the button's press stays bound where the layout bound it.
#pragma once

#include "platform/frame/behaviour.h"

#include <juce_graphics/juce_graphics.h>
#include <string>

namespace wf
{
class ButtonView;
class MixRecorder;

class RecordButtonLook final : public Behaviour
{
  public:
    // idle, pressed: the button's colours while not recording.
    RecordButtonLook(MixRecorder& recorder, juce::Colour idle, juce::Colour pressed);

    // The red of the pulse at real time t (seconds): between a dark and a bright red, once a second.
    static juce::Colour PulseColour(double seconds);
    bool ShowsRecording() const { return _showing; }

  protected:
    void Awake() override;
    // After every Update, so the recording look wins over whatever the frame's presses set.
    void LateUpdate() override;

  private:
    MixRecorder& _recorder;
    ButtonView* _button = nullptr;
    juce::Colour _idle, _pressed;
    std::string _restingLabel;
    bool _showing = false;
};
} // namespace wf
