// Notes from a MIDI controller: the chosen MIDI input (or the first found) opened, note-ons and
// note-offs handed from the MIDI thread to the frame loop through a lock-free queue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class MidiMessage;
}

namespace wf
{
struct MidiNote
{
    int note = 0;       // 0-127
    bool on = false;    // a note-on with velocity 0 is an off
    float velocity = 0; // 0-1
};

class MidiNoteInput
{
  public:
    MidiNoteInput();
    // Closes the inputs; no callback runs after this returns.
    ~MidiNoteInput();
    MidiNoteInput(const MidiNoteInput&) = delete;
    MidiNoteInput& operator=(const MidiNoteInput&) = delete;

    // Message thread, before any input opens: the name of the input to open (empty: the first found).
    static void Choose(std::string name);
    // Message thread: the names of the MIDI inputs of the machine, in the system's order.
    static std::vector<std::string> DeviceNames();
    // Message thread: opens the chosen input, or the first found when none was chosen or the chosen
    // one is missing, and logs which; with no input at all the log says so once per run. Returns
    // whether one opened.
    bool Open();
    // Any thread (the MIDI callback): queues a note-on or note-off; other messages, and notes beyond
    // a full queue, are dropped. Never blocks the reader.
    void Handle(const juce::MidiMessage& message);
    // Message thread: hands each queued note, oldest first, to `take`.
    void Drain(const std::function<void(const MidiNote&)>& take);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
// Prints the MIDI inputs' names, one a line, for `--list-midi-inputs`; returns the exit code.
int PrintMidiInputs();
} // namespace wf
