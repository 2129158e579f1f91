#include "app/lead_pad_midi.h"

#include "core/groovebox_engine.h"

namespace wf
{
void LeadPadMidi::Start()
{
    _input.OpenAll();
}

void LeadPadMidi::Update()
{
    _input.Drain(
        [this](const MidiNote& note)
        {
            const int pad = note.note - kFirstNote;
            if (pad < 0 || pad >= 4) return;
            if (note.on)
                _engine.PlayLeadDown(pad, pad);
            else
                _engine.PlayLeadUp(pad);
        });
}
} // namespace wf
