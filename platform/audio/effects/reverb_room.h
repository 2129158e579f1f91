// One shared room of the final mix in one of the seven environments (ReverbEnvironment), built from
// the room's published EFX values: early reflections tapped from a pre-delay line, then a late reverb
// from eight delay lines that feed back through an orthogonal mix, each line losing per pass what the
// room's decay times ask for at middle, high and low frequencies (so Sewer pipe rings long and
// metallic, Bathroom dies short and bright), with the room's echo and its slow pitch wobble (Dizzy,
// Drugged, Psychotic).
// Every source whose reverb is on sends its sound into the send bus of its room, after its volume and
// pan; the room adds its wet sound into the final mix. The bus has one channel, so the wet sound of a
// panned source is not panned: every room answers from the middle of the stereo picture.
// A room with nothing coming in whose tail has died below the smallest step of a 24-bit file sleeps,
// at no cost, and wakes empty (its wobble in step with the clock) at the next sound sent to it.
// The mixer owns the rooms: Prepare on the UI thread with the audio thread kept out, the rest on the
// audio thread. Nothing here allocates after Prepare.
#pragma once

#include "platform/audio/effects/reverb_environments.h"

#include <cstdint>
#include <memory>

namespace wf
{
class ReverbRoom
{
  public:
    explicit ReverbRoom(ReverbEnvironment environment);
    ~ReverbRoom();
    ReverbRoom(const ReverbRoom&) = delete;
    ReverbRoom& operator=(const ReverbRoom&) = delete;

    ReverbEnvironment Environment() const noexcept { return _environment; }

    // UI thread, the audio thread kept out: sizes the room for this output rate and the longest block
    // (the only allocation); it starts empty and asleep.
    void Prepare(double sampleRate, int maxFrames);

    // Audio thread: the send bus of the block being mixed, one value a frame, silent at the start of
    // every block; sources add into it. Null before Prepare.
    float* SendBus() noexcept;
    // Audio thread, once every source has sent: adds the room's answer to this block, which starts at
    // audio-clock frame `clock`, into `mix` (frames × channels values) and empties the bus. False,
    // with nothing done, while the room sleeps and nothing above its quiet level was sent. A room
    // that sleeps need not be called while nothing is sent to it.
    bool Render(float* mix, int frames, int channels, std::int64_t clock) noexcept;
    // Audio thread (tests: any thread once rendering has stopped): whether the room sleeps.
    bool Asleep() const noexcept;

  private:
    struct State;

    const ReverbEnvironment _environment;
    std::unique_ptr<State> _state; // made by Prepare
};
} // namespace wf
