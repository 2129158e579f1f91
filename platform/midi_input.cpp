/*
 * Passes note messages from the threads that deliver MIDI to a single reader that empties a queue
 * at its own pace. Open picks a device by the name given to Choose and starts it with the Impl as
 * its callback; the callback forwards each message to Handle, which stores notes in a fixed ring,
 * and Drain reads them back in order of arrival. Choose has to come before Open, since the name is
 * looked up only there. Ring, lock and devices all live in the Impl.
 */
#include "platform/midi_input.h"

#include "platform/juce_pch.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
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
    // AbstractFifo keeps one slot free to tell a full ring from an empty one, so at most 255 notes
    // can wait.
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
    // The devices go while the ring and its lock still exist, because a running callback uses
    // both.
    for (auto& device : _impl->devices)
        device->stop();
    _impl->devices.clear();
}

namespace
{
std::string& ChosenName()
{
    // Shared by all instances, and built at the first use, so it exists however early Choose is
    // called.
    static std::string name;
    return name;
}
} // namespace

void MidiNoteInput::Choose(std::string name)
{
    ChosenName() = std::move(name);
}

std::vector<std::string> MidiNoteInput::DeviceNames()
{
    std::vector<std::string> names;
    for (const juce::MidiDeviceInfo& info : juce::MidiInput::getAvailableDevices())
        names.push_back(info.name.toStdString());
    return names;
}

bool MidiNoteInput::Open()
{
    const juce::Array<juce::MidiDeviceInfo> available = juce::MidiInput::getAvailableDevices();
    if (available.isEmpty())
    {
        // The screen is built again on every start of the main screen; once a run is enough.
        static std::atomic<bool> told{false};
        // exchange returns the previous value, so only the first caller sees false and logs.
        if (!told.exchange(true))
            Log::Info("No MIDI input found; the lead pads play from the screen and the keyboard");
        return false;
    }
    const std::string& chosen = ChosenName();
    // The pointer leads into `available`, which therefore has to outlive every use of `pick`
    // below.
    const juce::MidiDeviceInfo* pick = &available.getReference(0);
    if (!chosen.empty())
    {
        const auto named = std::find_if(available.begin(), available.end(),
                                        [&chosen](const juce::MidiDeviceInfo& info)
                                        { return info.name.toStdString() == chosen; });
        if (named != available.end())
            pick = named;
        else
            Log::Warning("MIDI input \"" + chosen + "\" not found; playing from \"" +
                         pick->name.toStdString() + "\" (--list-midi-inputs shows the names)");
    }
    auto device = juce::MidiInput::openDevice(pick->identifier, _impl.get());
    if (device == nullptr)
    {
        Log::Warning("MIDI input \"" + pick->name.toStdString() + "\" could not be opened");
        return false;
    }
    device->start();
    Log::Info("MIDI input \"" + pick->name.toStdString() + "\" opened: notes 60-63 play the lead pads");
    _impl->devices.push_back(std::move(device));
    return true;
}

void MidiNoteInput::Handle(const juce::MidiMessage& message)
{
    if (!message.isNoteOnOrOff()) return;
    const MidiNote note{message.getNoteNumber(), message.isNoteOn(), message.getFloatVelocity()};
    const juce::SpinLock::ScopedLockType lock(_impl->writers);
    // The slot counts as written when `scope` is destroyed, which is after the note is stored and
    // before the lock is released. On a full ring blockSize1 is 0 and the note is dropped.
    const auto scope = _impl->fifo.write(1);
    if (scope.blockSize1 > 0) _impl->notes[static_cast<std::size_t>(scope.startIndex1)] = note;
}

void MidiNoteInput::Drain(const std::function<void(const MidiNote&)>& take)
{
    while (_impl->fifo.getNumReady() > 0)
    {
        MidiNote note;
        {
            // The inner block ends before `take` runs, so the slot is already free again and a
            // slow `take` holds none.
            const auto scope = _impl->fifo.read(1);
            if (scope.blockSize1 == 0) break;
            note = _impl->notes[static_cast<std::size_t>(scope.startIndex1)];
        }
        take(note);
    }
}

int PrintMidiInputs()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const std::vector<std::string> names = MidiNoteInput::DeviceNames();
    for (const std::string& name : names)
        std::printf("%s\n", name.c_str());
    // Goes to stderr so that stdout carries names only; finding no input still returns 0.
    if (names.empty())
        std::fputs("wubforge: no MIDI input found\n", stderr);
    return 0;
}
} // namespace wf
