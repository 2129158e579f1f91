// A MIDI keyboard or pad controller plays the four lead pads: notes 60-63 (middle C and the three
// notes above it) hold pads 1-4 while down, each press at the level its velocity gives. The chosen
// MIDI input (or the first found) is opened when the screen starts; the notes are played from the
// frame loop (message thread only).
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
    void NoteOn(int pad, float velocity);
    void NoteOff(int pad);
    // Gives a pad its strip level back once its velocity press has faded out or it is pressed again.
    void RestoreLevels();

    // A pad pressed from MIDI: the level the strip gave it and the one its velocity set, so the
    // strip's level comes back only if nothing else (the knob, a mute) changed it meanwhile.
    struct Press
    {
        bool active = false; // a velocity level is on the pad's source
        bool held = false;   // the note is still down
        float stripLevel = 0;
        float pressLevel = 0;
    };
    GrooveboxEngine& _engine;
    MidiNoteInput _input;
    std::array<Press, 4> _presses{};
};
} // namespace wf
