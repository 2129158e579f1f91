// The transport's flags and the tempo with its button rule: plain state the controller shows on the
// transport keys and pushes into the master transport. Message thread only.
#pragma once

#include "model/model_changes.h"

namespace wf
{
class TransportModel
{
public:
    // Reports what changes to `changes` (shared with the other models of the screen).
    explicit TransportModel(ModelChanges& changes) : _changes(changes) {}

    // The Play control: flips `play`; true when it turned play on (the stop flag then clears too). Turning
    // play off pauses.
    bool PressPlay();
    // The Stop control: flips `stopped`; true when it turned stop on (the play flag then clears too).
    bool PressStop();
    // Tempo up / down by `interval` within min..max; false when already at the end.
    bool Raise();
    bool Lower();
    // A tempo from anywhere (a stored beat): kept within min..max and snapped onto the buttons' steps.
    void SetTempo(int tempo);
    // A tempo the musician dials in (dragging the readout, a held key): any whole bpm in min..max.
    // False when the tempo stays as it was.
    bool SetExactTempo(int tempo);

    bool play = true;
    bool stopped = false;
    // Held where it was by the Play control (not stopped): the transport goes on from there.
    bool paused = false;
    bool escapePressed = false;
    int tempo = 120;
    int interval = 10;
    int maxTempo = 240;
    int minTempo = 10;


private:
    ModelChanges& _changes;
};
} // namespace wf
