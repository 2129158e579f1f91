// Notes from MIDI controllers: every MIDI input of the machine opened at once, note-ons and
// note-offs handed from the MIDI thread to the frame loop through a lock-free queue.
#pragma once

#include <functional>
#include <memory>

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

    // Message thread: opens every MIDI input found and logs which opened (or that none did); returns
    // how many.
    int OpenAll();
    // Any thread (the MIDI callback): queues a note-on or note-off; other messages, and notes beyond
    // a full queue, are dropped. Never blocks the reader.
    void Handle(const juce::MidiMessage& message);
    // Message thread: hands each queued note, oldest first, to `take`.
    void Drain(const std::function<void(const MidiNote&)>& take);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
} // namespace wf
