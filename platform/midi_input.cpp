#include "platform/midi_input.h"

#include "platform/juce_pch.h"
#include "platform/log.h"

#include <array>
#include <vector>

namespace wf
{
struct MidiNoteInput::Impl final : juce::MidiInputCallback
{
    explicit Impl(MidiNoteInput& owner) : input(owner) {}
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        input.Handle(message);
    }

    MidiNoteInput& input;
    static constexpr int kCapacity = 256;
    juce::AbstractFifo fifo{kCapacity};
    std::array<MidiNote, kCapacity> notes{};
    // Several devices may call from threads of their own: writers take turns, the reader never waits.
    juce::SpinLock writers;
    std::vector<std::unique_ptr<juce::MidiInput>> devices;
};

MidiNoteInput::MidiNoteInput() : _impl(std::make_unique<Impl>(*this)) {}

MidiNoteInput::~MidiNoteInput()
{
    for (auto& device : _impl->devices)
        device->stop();
    _impl->devices.clear();
}

int MidiNoteInput::OpenAll()
{
    for (const juce::MidiDeviceInfo& info : juce::MidiInput::getAvailableDevices())
        if (auto device = juce::MidiInput::openDevice(info.identifier, _impl.get()))
        {
            device->start();
            Log::Info("MIDI input \"" + info.name.toStdString() +
                      "\" opened: notes 60-63 play the lead pads");
            _impl->devices.push_back(std::move(device));
        }
        else
            Log::Warning("MIDI input \"" + info.name.toStdString() + "\" could not be opened");
    if (_impl->devices.empty())
        Log::Info("No MIDI input found; the lead pads play from the screen and the keyboard");
    return static_cast<int>(_impl->devices.size());
}

void MidiNoteInput::Handle(const juce::MidiMessage& message)
{
    if (!message.isNoteOnOrOff()) return;
    const MidiNote note{message.getNoteNumber(), message.isNoteOn(), message.getFloatVelocity()};
    const juce::SpinLock::ScopedLockType lock(_impl->writers);
    const auto scope = _impl->fifo.write(1);
    if (scope.blockSize1 > 0) _impl->notes[static_cast<std::size_t>(scope.startIndex1)] = note;
}

void MidiNoteInput::Drain(const std::function<void(const MidiNote&)>& take)
{
    while (_impl->fifo.getNumReady() > 0)
    {
        MidiNote note;
        {
            const auto scope = _impl->fifo.read(1);
            if (scope.blockSize1 == 0) break;
            note = _impl->notes[static_cast<std::size_t>(scope.startIndex1)];
        }
        take(note);
    }
}
} // namespace wf
