// Where the frame loop takes each frame's real length from: the wall clock or a manual step.
#pragma once

namespace wf
{
class FrameClock
{
public:
    virtual ~FrameClock() = default;
    // Real seconds since the previous call (the first call: since construction). Message thread.
    virtual double NextDelta() = 0;
};

// The app's clock: high-resolution wall time; one stalled frame counts as at most maxDelta.
class RealClock final : public FrameClock
{
public:
    explicit RealClock(double maxDelta = 0.1);
    double NextDelta() override;

private:
    double _last;
    double _maxDelta;
};

// The tests' clock: every frame lasts exactly the given delta, so runs are deterministic.
class ManualClock final : public FrameClock
{
public:
    explicit ManualClock(double delta = 1.0 / 60.0) : _delta(delta) {}
    double NextDelta() override { return _delta; }
    // Changes the length of the following frames.
    void SetDelta(double delta) { _delta = delta; }

private:
    double _delta;
};
} // namespace wf
