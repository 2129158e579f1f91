// A MIDI keyboard or pad controller plays the four lead pads: notes 60-63 (middle C and the three
// notes above it) hold pads 1-4 while down. Every MIDI input is opened when the screen starts; the
// notes are played from the frame loop (message thread only).
#pragma once

#include "platform/frame/behaviour.h"
#include "platform/midi_input.h"

#include <array>

namespace wf
{
class GrooveboxEngine;

class LeadPadMidi final : public Behaviour
{
  public:
    static constexpr int kFirstNote = 60;
    explicit LeadPadMidi(GrooveboxEngine& engine) : _engine(engine) {}
    // Where the MIDI callback hands its notes (tests inject messages here).
    MidiNoteInput& Input() { return _input; }

  protected:
    void Start() override;
    void Update() override;
    bool UpdatesWhenHidden() const override { return true; }

  private:
    GrooveboxEngine& _engine;
    MidiNoteInput _input;
};
} // namespace wf
