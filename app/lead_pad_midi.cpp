#include "app/lead_pad_midi.h"

#include "core/groovebox_engine.h"
#include "platform/audio/audio_source.h"
#include "platform/juce_pch.h"

#include <algorithm>

namespace wf
{
void LeadPadMidi::Start()
{
    // Only the running app plays from MIDI: a headless render or screenshot leaves the devices alone.
    if (juce::JUCEApplicationBase::getInstance() != nullptr)
        _input.Open();
}

void LeadPadMidi::Update()
{
    _input.Drain(
        [this](const MidiNote& note)
        {
            const int pad = note.note - kFirstNote;
            if (pad < 0 || pad >= 4) return;
            if (note.on)
                NoteOn(pad, note.velocity);
            else
                NoteOff(pad);
        });
    RestoreLevels();
}

void LeadPadMidi::NoteOn(int pad, float velocity)
{
    const auto index = static_cast<std::size_t>(pad);
    // A pad already held (by a finger or a key) keeps its sound and its level.
    if (_engine.LeadPlaying[index]) return;
    _engine.PlayLeadDown(pad, pad);
    if (!_engine.LeadPlaying[index]) return;
    Press& press = _presses[index];
    press.held = true;
    AudioSource* source = _engine.LeadSource(pad);
    if (source == nullptr) return;
    if (!press.active) press.stripLevel = source->Volume();
    press.pressLevel = press.stripLevel * std::clamp(velocity, 0.0f, 1.0f);
    press.active = true;
    source->SetVolume(press.pressLevel);
}

void LeadPadMidi::NoteOff(int pad)
{
    Press& press = _presses[static_cast<std::size_t>(pad)];
    if (!press.held) return; // the pad was held by another hand: the note leaves it alone
    press.held = false;
    _engine.PlayLeadUp(pad);
}

void LeadPadMidi::RestoreLevels()
{
    for (int pad = 0; pad < 4; ++pad)
    {
        Press& press = _presses[static_cast<std::size_t>(pad)];
        if (!press.active || press.held) continue; // most frames: no pad is waiting for its level
        AudioSource* source = _engine.LeadSource(pad);
        if (source == nullptr) continue;
        // The release fade plays at the press's level; the strip's level returns after it, or at
        // once when a finger or key presses the pad again.
        if (source->IsPlaying() && !_engine.LeadPlaying[static_cast<std::size_t>(pad)]) continue;
        if (source->Volume() == press.pressLevel) source->SetVolume(press.stripLevel);
        press.active = false;
    }
}
} // namespace wf
