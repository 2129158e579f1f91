// Routines: waits in frames and seconds, nesting, stopping and their owners' lifetimes.
#include "platform/frame/behaviour.h"
#include "platform/frame/frame_loop.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace wf
{
namespace
{
// Waits are checked by the frame number on which a routine resumes. A test usually starts a
// routine, runs more frames than it needs and compares what was recorded.
class FrameRoutineTest : public testing::Test
{
protected:
    int alive = 0, ticks = 0; // first: routines still running at the end count down into them
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
    // Returns 0 until the first RunFrame and n during frame n, so a step recorded as 0 ran inside
    // StartRoutine.
    int Frame() const { return static_cast<int>(loop.Time().frameCount); }
};

// Counts live coroutine frames: a stopped routine must free its locals.
struct Alive
{
    // Placed as a local in a coroutine, it raises the count when the body begins and lowers it
    // when the coroutine's frame is destroyed, whether the routine finished or was stopped while
    // waiting.
    explicit Alive(int& n) : count(n) { ++count; }
    ~Alive() { --count; }
    int& count;
};

// The waits are separate types, so the case table names them by value and WaitOnce turns the value
// into the matching co_await.
enum class WaitKind
{
    NextFrame,
    Seconds,
    RealSeconds,
    EndOfFrame
};

struct WaitCase
{
    const char* name;
    WaitKind kind;
    // In seconds; the frame-based kinds ignore it.
    double amount;
    double timeScale;
    int expectedFrame;
};

// Kind and amount are copied into the coroutine, but the result list and the loop are references,
// so both must outlive the routine.
Routine WaitOnce(WaitKind kind, double amount, std::vector<int>& resumed, const FrameLoop& loop)
{
    switch (kind)
    {
    case WaitKind::NextFrame: co_await NextFrame{}; break;
    case WaitKind::Seconds: co_await Seconds{amount}; break;
    case WaitKind::RealSeconds: co_await RealSeconds{amount}; break;
    case WaitKind::EndOfFrame: co_await EndOfFrame{}; break;
    }
    // Reached only after the wait, so the list holds one entry, and a routine that resumed too
    // early shows by its number.
    resumed.push_back(static_cast<int>(loop.Time().frameCount));
}

class FrameRoutineWaitTest : public FrameRoutineTest, public testing::WithParamInterface<WaitCase>
{
};

TEST_P(FrameRoutineWaitTest, ResumesOnTheExpectedFrame)
{
    const WaitCase& c = GetParam();
    // Set before the routine starts, so the whole wait runs at this scale.
    loop.SetTimeScale(c.timeScale);
    std::vector<int> resumed;
    const RoutineHandle h = loop.StartRoutine(WaitOnce(c.kind, c.amount, resumed, loop));
    // Each kind of wait suspends at least once, even zero seconds, so the routine cannot have
    // ended inside StartRoutine.
    EXPECT_TRUE(loop.IsRunning(h));
    // The latest case is due on frame 60; the surplus would expose a second resumption.
    loop.RunFrames(200);
    EXPECT_EQ(resumed, std::vector<int>{c.expectedFrame});
    EXPECT_FALSE(loop.IsRunning(h));
    EXPECT_EQ(loop.RoutineCount(), 0);
}

// Scaled waits take amount / scale / (1/60) frames: 0.5 s at half speed is 60 frames, 1 s at
// double speed is 30. Real seconds leave out the scale, so they pass even when it is 0.
INSTANTIATE_TEST_SUITE_P(
    Waits, FrameRoutineWaitTest,
    testing::Values(WaitCase{"NextFrame", WaitKind::NextFrame, 0, 1, 1},
                    WaitCase{"HalfSecond", WaitKind::Seconds, 0.5, 1, 30},
                    WaitCase{"ZeroSecondsIsNextFrame", WaitKind::Seconds, 0, 1, 1},
                    WaitCase{"ScaledSlowsSeconds", WaitKind::Seconds, 0.5, 0.5, 60},
                    WaitCase{"ScaledSpeedsSeconds", WaitKind::Seconds, 1.0, 2.0, 30},
                    WaitCase{"RealIgnoresScale", WaitKind::RealSeconds, 0.5, 0.25, 30},
                    WaitCase{"RealWithFrozenTime", WaitKind::RealSeconds, 1.0, 0.0, 60},
                    WaitCase{"EndOfFirstFrame", WaitKind::EndOfFrame, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameRoutineTest, StartRunsUpToTheFirstWait)
{
    std::vector<std::string> steps;
    // A coroutine lambda reads its captures through the lambda object and not through its own
    // frame, so the lambda is kept in a named variable that outlives every resumption.
    auto body = [&]() -> Routine {
        steps.push_back("before");
        co_await NextFrame{};
        steps.push_back("after");
    };
    loop.StartRoutine(body());
    // StartRoutine runs the body at once up to its first co_await, without waiting for a frame.
    EXPECT_EQ(steps, std::vector<std::string>{"before"});
    loop.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));
}

TEST_F(FrameRoutineTest, RoutineWithoutWaitEndsAtOnce)
{
    int runs = 0;
    auto body = [&]() -> Routine {
        ++runs;
        co_return;
    };
    const RoutineHandle h = loop.StartRoutine(body());
    EXPECT_EQ(runs, 1);
    // The body has ended before StartRoutine returns, so the handle is already finished when the
    // caller gets it.
    EXPECT_FALSE(loop.IsRunning(h));
}

TEST_F(FrameRoutineTest, EndOfFrameAwaitedInAFrameResumesInThatFrame)
{
    std::vector<std::string> steps;
    auto body = [&]() -> Routine {
        co_await NextFrame{}; // now inside frame 1, routine step
        steps.push_back("routine " + std::to_string(Frame()));
        co_await EndOfFrame{};
        steps.push_back("end " + std::to_string(Frame()));
        co_await EndOfFrame{}; // awaited at the end of frame 1: the end of frame 2
        steps.push_back("end " + std::to_string(Frame()));
    };
    loop.StartRoutine(body());
    loop.RunFrames(3);
    EXPECT_EQ(steps, (std::vector<std::string>{"routine 1", "end 1", "end 2"}));
}

TEST_F(FrameRoutineTest, ResumesOncePerFrameUntilReady)
{
    // A voice's set-up routine: keeps trying once per frame until its clip is there.
    bool clipLoaded = false;
    std::vector<int> tries;
    int readyOn = 0;
    auto init = [&]() -> Routine {
        while (!clipLoaded)
        {
            tries.push_back(Frame());
            co_await NextFrame{};
        }
        readyOn = Frame();
    };
    // The first try happens here, on frame 0, before any frame runs.
    loop.StartRoutine(init());
    loop.RunFrames(3);
    clipLoaded = true;
    loop.RunFrames(3);
    EXPECT_EQ(tries, (std::vector<int>{0, 1, 2, 3}));
    // The flag is set after frame 3 has ended, so the routine first sees it on frame 4.
    EXPECT_EQ(readyOn, 4);
}

TEST_F(FrameRoutineTest, WaitUntilChecksOncePerLaterFrame)
{
    int checks = 0;
    bool flag = true; // already true: still waits for a later frame
    int resumedOn = 0;
    auto body = [&]() -> Routine {
        co_await WaitUntil([&] {
            ++checks;
            return flag && Frame() >= 3;
        });
        resumedOn = Frame();
    };
    loop.StartRoutine(body());
    // Awaiting does not test the condition on the spot, although the flag is already true.
    EXPECT_EQ(checks, 0);
    loop.RunFrames(5);
    EXPECT_EQ(resumedOn, 3);
    // One check on each of frames 1, 2 and 3; after the third succeeds, the remaining two frames
    // check no more.
    EXPECT_EQ(checks, 3);
}

TEST_F(FrameRoutineTest, AwaitedRoutineRunsInPlace)
{
    std::vector<std::string> steps;
    auto inner = [&](int n) -> Routine {
        for (int i = 0; i < n; ++i)
        {
            steps.push_back("inner " + std::to_string(Frame()));
            co_await NextFrame{};
        }
    };
    auto outer = [&]() -> Routine {
        steps.push_back("outer " + std::to_string(Frame()));
        // The outer routine stays suspended until the inner one ends, and then goes on in that
        // same frame. The inner one writes on frames 0 and 1 and ends on frame 2, where "outer 2"
        // follows.
        co_await inner(2);
        steps.push_back("outer " + std::to_string(Frame()));
        co_await inner(0); // ends at once: goes on in the same frame
        // 0.05 s is three frames of 1/60 s, so counting from frame 2 the last step falls on frame
        // 5.
        co_await Seconds{0.05};
        steps.push_back("outer " + std::to_string(Frame()));
    };
    loop.StartRoutine(outer());
    loop.RunFrames(10);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer 0", "inner 0", "inner 1", "outer 2", "outer 5"}));
}

TEST_F(FrameRoutineTest, StoppedRoutinesResumeNoMoreAndFreeTheirState)
{
    auto body = [&]() -> Routine {
        Alive guard(alive);
        for (;;)
        {
            ++ticks;
            co_await NextFrame{};
        }
    };
    auto nested = [&]() -> Routine {
        Alive guard(alive);
        co_await body();
    };
    const RoutineHandle a = loop.StartRoutine(body());
    const RoutineHandle b = loop.StartRoutine(nested());
    // Three guards: one in the first routine, one in nested and one in the body nested awaits.
    // Stopping b must free the last two together.
    EXPECT_EQ(alive, 3);
    loop.RunFrames(2);
    loop.StopRoutine(a);
    loop.StopRoutine(b);
    EXPECT_EQ(alive, 0);
    const int before = ticks;
    loop.RunFrames(3);
    EXPECT_EQ(ticks, before);
    loop.StopRoutine(a); // stale handles are harmless
    loop.StopRoutine(RoutineHandle{});
}

TEST_F(FrameRoutineTest, RoutineStoppingItselfEndsAtItsNextWait)
{
    // Still empty during the first step, because StartRoutine runs that step before it returns the
    // handle. The stop comes at step 3, on frame 2, when the handle is set.
    RoutineHandle self;
    int steps = 0;
    auto body = [&]() -> Routine {
        for (;;)
        {
            ++steps;
            if (steps == 3)
                loop.StopRoutine(self);
            // A coroutine may not be destroyed while it is running, so the stop lets the body go
            // on to this wait and ends it there.
            co_await NextFrame{};
        }
    };
    self = loop.StartRoutine(body());
    loop.RunFrames(10);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(loop.IsRunning(self));
}

class Owner : public Behaviour
{
public:
    Owner(int& alive, int& ticks) : _alive(alive), _ticks(ticks) {}
    RoutineHandle Begin() { return StartRoutine(Ticking()); }

private:
    // A member coroutine reaches its fields through this, so it must be stopped before the
    // component is freed.
    Routine Ticking()
    {
        Alive guard(_alive);
        for (;;)
        {
            ++_ticks;
            co_await NextFrame{};
        }
    }
    int& _alive;
    int& _ticks;
};

TEST_F(FrameRoutineTest, RoutineOfARemovedComponentStops)
{
    ScreenObject& voice = root.AddChild("voice");
    Owner& owner = voice.AddComponent<Owner>(alive, ticks);
    const RoutineHandle h = owner.Begin();
    loop.RunFrames(2);
    owner.Destroy();
    // Destroy stops the routine and frees its locals at once, while the component itself is only
    // removed by the frame run below.
    EXPECT_FALSE(loop.IsRunning(h));
    EXPECT_EQ(alive, 0);
    loop.RunFrame();
    EXPECT_EQ(voice.ComponentCount(), 0);

    Owner& second = voice.AddComponent<Owner>(alive, ticks);
    second.Begin();
    // Removing the whole object needs no frame: its component's routine is gone when the call
    // returns.
    root.RemoveChild(voice);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(loop.RoutineCount(), 0);
}

TEST_F(FrameRoutineTest, ComponentStopsOnlyItsOwnRoutines)
{
    Owner& a = root.AddComponent<Owner>(alive, ticks);
    Owner& b = root.AddComponent<Owner>(alive, ticks);
    a.Begin();
    const RoutineHandle hb = b.Begin();
    // The handle belongs to b, so asking a to stop it has no effect.
    a.StopRoutine(hb);
    EXPECT_TRUE(loop.IsRunning(hb));
    a.StopAllRoutines();
    EXPECT_EQ(alive, 1);
}

TEST_F(FrameRoutineTest, ThrowingRoutineLogsAndStops)
{
    test::CapturedLog log;
    auto body = [&]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("clip missing");
    };
    const RoutineHandle h = loop.StartRoutine(body());
    // The throw comes on frame 1 and must not escape RunFrames; the second frame shows that the
    // routine is not resumed and nothing more is logged.
    loop.RunFrames(2);
    const auto lines = log.Lines();
    EXPECT_FALSE(loop.IsRunning(h));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("clip missing"), std::string::npos);
}

TEST_F(FrameRoutineTest, UnstartedRoutineDoesNothing)
{
    int runs = 0;
    auto body = [&]() -> Routine {
        ++runs;
        co_return;
    };
    {
        // Calling the coroutine only creates it, suspended before its first statement. Leaving the
        // scope destroys it unstarted.
        Routine r = body();
        EXPECT_TRUE(r.Valid());
    }
    EXPECT_EQ(runs, 0);
    // An empty Routine is accepted and yields a handle that tests as false.
    EXPECT_FALSE(loop.StartRoutine(Routine{}));
}
} // namespace
} // namespace wf
