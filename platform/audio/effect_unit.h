// One switchable effect unit on an audio source's chain (high-pass, low-pass, distortion, reverb, echo,
// chorus derive from it). Parameters are atomics that the UI writes and the unit picks up from the next
// block; the enabled flag works the same way.
#pragma once

#include <atomic>
#include <cstdint>

namespace wf
{
class EffectUnit
{
  public:
    virtual ~EffectUnit() = default;

    // UI thread, never while the unit processes: sizes the unit for this format. The only place a unit
    // may allocate.
    virtual void Prepare(double sampleRate, int channels, int maxFrames) = 0;
    // Audio thread: processes one block of interleaved values in place.
    virtual void Process(float* interleaved, int frames, int channels) noexcept = 0;
    // Audio thread (or UI before playback): forgets any ringing state; called when the unit is switched
    // back on so an old tail does not come back.
    virtual void Reset() noexcept = 0;
    // Audio thread: whether a block of silence in would still give sound out (a tail, a filter's state
    // above ~1e-8, a glide under way). A chain fed silence skips a unit that says no, so an idle voice
    // costs nothing; the unit must then sound later as if it had processed that silence (a unit whose
    // sound moves with time alone, such as an LFO, may hold its phase while skipped). The default is
    // the safe answer: always.
    virtual bool Rings() const noexcept { return true; }
    // UI thread, under the source's lock: offers the unit the one that follows it on its chain; true
    // when it can run both over a block in one pass (ProcessWith), which the chain then asks for
    // whenever both are on. The default: no.
    virtual bool Join(EffectUnit& next)
    {
        (void)next;
        return false;
    }
    // Audio thread: this unit, then `next`, over one block in place, sounding as Process on each in
    // turn would (within rounding). The default does just that.
    virtual void ProcessWith(EffectUnit& next, float* interleaved, int frames, int channels) noexcept
    {
        Process(interleaved, frames, channels);
        next.Process(interleaved, frames, channels);
    }

    // Audio thread, at the start of the chain's block, before any unit of it runs: asks the processor
    // to start bringing in the memory this unit's coming block reads, so that it arrives while the
    // units before this one work. The default: nothing to fetch.
    virtual void FetchAhead(int frames) const noexcept { (void)frames; }
    // Any thread: whether FetchAhead does anything, so a chain asks only the units that fetch.
    virtual bool FetchesAhead() const noexcept { return false; }

    // Any thread: the switch; a disabled unit passes the signal through untouched.
    void SetEnabled(bool enabled) noexcept
    {
        _enabled.store(enabled, std::memory_order_relaxed);
        switches.fetch_add(1, std::memory_order_release);
    }
    bool IsEnabled() const noexcept { return _enabled.load(std::memory_order_relaxed); }
    // Any thread: moves on each time any unit is switched (after its switch is in place), so a chain
    // that found all its units off need not look at them again until it moves.
    static std::uint32_t Switches() noexcept { return switches.load(std::memory_order_acquire); }

  private:
    inline static std::atomic<std::uint32_t> switches{0};
    std::atomic<bool> _enabled{false};
};
} // namespace wf
