// Frame loop: hook order, structural changes during a frame, time, timers and removals.
#include "platform/frame/behaviour.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wf
{
namespace
{
using Journal = std::vector<std::string>;

// Writes every hook it gets into a shared journal; optional actions run inside Update.
class Recorder : public Behaviour
{
public:
    // The journal is held by reference and written up to OnDestroy, so it must outlive the
    // component; the id is moved in and prefixes each entry, as in "a.Update".
    Recorder(Journal& journal, std::string id) : _journal(journal), _id(std::move(id)) {}
    // Receives the component itself, so an action can destroy it or clear this callback. Left
    // empty, Update only writes its entry.
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override
    {
        // The entry is written before the action runs, so whatever the action causes, such as
        // another component's Awake or OnDestroy, lands after "Update" in the journal.
        Note("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _journal.push_back(_id + "." + hook); }
    Journal& _journal;
    std::string _id;
};

// Members are destroyed in reverse order: the objects go first, while the loop they registered
// with still exists, then the loop, then the journal. The objects are not handed the loop; their
// components find it themselves.
class FrameLoopTest : public testing::Test
{
protected:
    Journal journal; // first: the objects write into it while they are destroyed
    // Each RunFrame moves the clock on by 1/60 s, so 30 frames are half a second. The frame
    // numbers expected below all rest on this step.
    FrameLoop loop{std::make_unique<ManualClock>(1.0 / 60.0)};
    ScreenObject root{"root"};
};

// The id is taken by value because the coroutine keeps its parameters across waits; a reference to
// the caller's temporary string would dangle after the first one. The journal stays a reference
// and must outlive the routine.
Routine Every(Journal& journal, std::string id)
{
    for (;;)
    {
        // Waiting comes before writing, so starting the routine leaves no entry; the first appears
        // in the next frame. The loop has no exit, so the routine ends only when its owner or the
        // loop drops it.
        co_await NextFrame{};
        journal.push_back(id);
    }
}

// Built like Every, but it resumes after the LateUpdate hooks, which makes the end of each frame
// visible in the journal.
Routine AtEnd(Journal& journal)
{
    for (;;)
    {
        co_await EndOfFrame{};
        journal.push_back("end");
    }
}

TEST_F(FrameLoopTest, OneFrameRunsItsStepsInOrder)
{
    auto& a = root.AddChild("a").AddComponent<Recorder>(journal, "a");
    root.AddChild("b").AddComponent<Recorder>(journal, "b");
    // This routine belongs to component a, while the next one is started on the loop itself and
    // has no component behind it.
    a.StartRoutine(Every(journal, "routine"));
    loop.StartRoutine(AtEnd(journal));
    // A delay of zero does not fire inside the call: the timer waits for the timer step of the
    // next frame.
    a.Invoke("timer", 0.0, [&] { journal.push_back("timer"); });
    loop.Post([&] { journal.push_back("input"); });
    // Awake runs inside AddComponent. Start, the routines, the timer and the posted action have
    // written nothing, as no frame has run yet.
    EXPECT_EQ(journal, (Journal{"a.Awake", "b.Awake"}));

    journal.clear();
    loop.RunFrame();
    // Posted actions come first, then every Start before any Update, then routines, timers,
    // LateUpdate and last the end-of-frame routines. Moving a step in the loop breaks this list.
    EXPECT_EQ(journal, (Journal{"input", "a.Start", "b.Start", "a.Update", "b.Update", "routine", "timer",
                                "a.LateUpdate", "b.LateUpdate", "end"}));
    journal.clear();
    loop.RunFrame();
    // Start, the posted action and the timer happen once, so they are missing from the second
    // frame, while both routines come round again.
    EXPECT_EQ(journal, (Journal{"a.Update", "b.Update", "routine", "a.LateUpdate", "b.LateUpdate", "end"}));
}

TEST_F(FrameLoopTest, ComponentAddedDuringAFrameStartsInTheNext)
{
    ScreenObject& other = root.AddChild("other");
    auto& a = root.AddComponent<Recorder>(journal, "a");
    // The component is added while the loop is in the middle of its Update step, so the loop must
    // cope with its set of components growing under it.
    a.onUpdate = [&](Recorder& self) {
        other.AddComponent<Recorder>(journal, "late");
        // Clearing the callback keeps later frames from adding another component. It comes last
        // because it destroys the running lambda's captures.
        self.onUpdate = nullptr;
    };
    loop.RunFrame();
    // Awake is immediate even inside a frame, but the newcomer gets neither Start nor LateUpdate
    // here: a LateUpdate without a Start before it would break the hook order.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.Start", "a.Update", "late.Awake", "a.LateUpdate"}));
    journal.clear();
    loop.RunFrame();
    EXPECT_EQ(journal, (Journal{"late.Start", "a.Update", "late.Update", "a.LateUpdate", "late.LateUpdate"}));
}

TEST_F(FrameLoopTest, ObjectRemovedByAnEarlierUpdateGetsNoMoreHooks)
{
    auto& a = root.AddChild("a").AddComponent<Recorder>(journal, "a");
    ScreenObject& b = root.AddChild("b");
    b.AddChild("b1").AddComponent<Recorder>(journal, "b1");
    // A first frame gets the Start hooks out of the way, so the next journal holds only what the
    // removal changes.
    loop.RunFrame();
    journal.clear();
    a.onUpdate = [&](Recorder& self) {
        // RemoveChild takes effect at once and frees the whole subtree, so b must not be used
        // afterwards; the loop has yet to reach b1 in this same Update step.
        root.RemoveChild(b);
        self.onUpdate = nullptr;
    };
    loop.RunFrame();
    // OnDestroy of the grandchild falls inside a's Update, and neither its Update nor its
    // LateUpdate follows.
    EXPECT_EQ(journal, (Journal{"a.Update", "b1.OnDestroy", "a.LateUpdate"}));
    EXPECT_EQ(root.FindByName("b1"), nullptr);
}

TEST_F(FrameLoopTest, SelfDestroyEndsTheComponentAtTheEndOfTheFrame)
{
    auto& a = root.AddComponent<Recorder>(journal, "a");
    root.AddComponent<Recorder>(journal, "b");
    a.onUpdate = [](Recorder& self) { self.Destroy(); };
    // With zero delay this would fire in the same frame, after the Update step. Destroy is called
    // during Update, so the timer is dropped before its turn.
    a.Invoke("never", 0.0, [&] { journal.push_back("timer"); });
    loop.RunFrame();
    // After Destroy the component gets no LateUpdate, yet its OnDestroy waits until b has finished
    // the frame. That delay lets a component destroy itself from its own hook.
    EXPECT_EQ(journal, (Journal{"a.Awake", "b.Awake", "a.Start", "b.Start", "a.Update", "b.Update", "b.LateUpdate",
                                "a.OnDestroy"}));
    EXPECT_EQ(root.ComponentCount(), 1);
    EXPECT_EQ(root.GetComponent<Recorder>(), root.GetComponents<Recorder>().front());
}

TEST_F(FrameLoopTest, HiddenObjectsWaitWithStartAndUpdate)
{
    ScreenObject& panel = root.AddChild("panel");
    panel.AddChild("button").AddComponent<Recorder>(journal, "button");
    // Hiding the parent is enough to hold back the button below it. Awake has already run by now,
    // hence the clear that follows.
    panel.SetShown(false);
    journal.clear();
    loop.RunFrames(3);
    EXPECT_TRUE(journal.empty());
    panel.SetShown(true);
    loop.RunFrame();
    // Start was postponed, not lost: the first shown frame runs it before Update.
    EXPECT_EQ(journal, (Journal{"button.Start", "button.Update", "button.LateUpdate"}));
}

// A component with only one of the per-frame hooks: the loop passes by the one it lacks, never the
// one it has.
class OneHook : public Behaviour
{
  public:
    // The late flag picks the single hook that writes: false gives Update, true gives LateUpdate.
    // The other one falls through to the base class.
    OneHook(Journal& journal, std::string id, bool late) : _journal(journal), _id(std::move(id)), _late(late)
    {
    }

  protected:
    void Update() override
    {
        if (_late)
            Behaviour::Update(); // what a component without an Update of its own does
        else
            _journal.push_back(_id + ".Update");
    }
    // Mirror image of Update: an early component passes this hook to the base class and writes
    // nothing.
    void LateUpdate() override
    {
        if (_late)
            _journal.push_back(_id + ".LateUpdate");
        else
            Behaviour::LateUpdate();
    }

  private:
    Journal& _journal;
    std::string _id;
    bool _late;
};

TEST_F(FrameLoopTest, ComponentsWithOneHookKeepItEveryFrameInOrder)
{
    ScreenObject& panel = root.AddChild("panel");
    panel.AddComponent<OneHook>(journal, "early", false);
    // A bare Behaviour has neither hook and sits between the others, so passing it by must not
    // shift or drop its neighbours.
    root.AddChild("plain").AddComponent<Behaviour>();
    panel.AddComponent<OneHook>(journal, "late", true);
    root.AddChild("full").AddComponent<Recorder>(journal, "full");
    // One steady frame: early has no LateUpdate and late has no Update, while full appears in both
    // steps.
    const Journal frame{"early.Update", "full.Update", "late.LateUpdate", "full.LateUpdate"};
    journal.clear();
    loop.RunFrame();
    EXPECT_EQ(journal,
              (Journal{"full.Start", "early.Update", "full.Update", "late.LateUpdate", "full.LateUpdate"}));
    // The first frame may be where the loop finds out which hooks are lacking, so several more are
    // needed to show that the existing ones are kept.
    for (int i = 0; i < 3; ++i)
    {
        journal.clear();
        loop.RunFrame();
        EXPECT_EQ(journal, frame) << "frame " << i;
    }
    panel.SetShown(false);
    journal.clear();
    loop.RunFrame();
    EXPECT_EQ(journal, (Journal{"full.Update", "full.LateUpdate"}));
    panel.SetShown(true);
    journal.clear();
    loop.RunFrame();
    // After hiding and showing, both hooks return in their old places and full.Start is not
    // repeated.
    EXPECT_EQ(journal, frame);
}

// Ways an object leaves the shown hierarchy (and comes back) from inside another component's Update.
struct HideCase
{
    const char* name;
    // The objects are passed in because each test run builds its own. Show must exactly undo hide,
    // since the test expects the hooks back right after it.
    std::function<void(ScreenObject& root, ScreenObject& panel, ScreenObject& hiddenHolder)> hide, show;
};

class FrameLoopHideTest : public FrameLoopTest, public testing::WithParamInterface<HideCase>
{
};

// After frames in which nothing was shown or hidden, hiding the object between two hooks still stops
// the next hook in that very frame, and showing it again brings the hooks back in the next.
TEST_P(FrameLoopHideTest, HidingBetweenHooksStopsTheNextHookAtOnce)
{
    // This component is added before the button so that its Update comes first; otherwise hiding
    // would come too late to stop the button's Update.
    auto& a = root.AddChild("a").AddComponent<Recorder>(journal, "a");
    ScreenObject& panel = root.AddChild("panel");
    panel.AddChild("button").AddComponent<Recorder>(journal, "button");
    ScreenObject& hiddenHolder = root.AddChild("hiddenHolder");
    // Hidden from the start, so moving the panel under it hides the panel without touching the
    // panel's own flag.
    hiddenHolder.SetShown(false);
    loop.RunFrames(3);
    journal.clear();

    a.onUpdate = [&](Recorder&) { GetParam().hide(root, panel, hiddenHolder); };
    loop.RunFrame();
    EXPECT_EQ(journal, (Journal{"a.Update", "a.LateUpdate"}));
    journal.clear();
    a.onUpdate = [&](Recorder&) { GetParam().show(root, panel, hiddenHolder); };
    loop.RunFrame();
    // Show runs in a's Update, before the button's turn, so the button gets both hooks in this
    // very frame and no second Start.
    EXPECT_EQ(journal, (Journal{"a.Update", "button.Update", "a.LateUpdate", "button.LateUpdate"}));
}

// The third way passes the object returned by DetachChild straight to AdoptChild. The panel
// reference stays usable across the move, and show relies on that to bring it back. The names
// become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Ways, FrameLoopHideTest,
    testing::Values(
        HideCase{"ShownFlag", [](ScreenObject&, ScreenObject& panel, ScreenObject&) { panel.SetShown(false); },
                 [](ScreenObject&, ScreenObject& panel, ScreenObject&) { panel.SetShown(true); }},
        HideCase{"ComponentVisibility",
                 [](ScreenObject&, ScreenObject& panel, ScreenObject&) { panel.setVisible(false); },
                 [](ScreenObject&, ScreenObject& panel, ScreenObject&) { panel.setVisible(true); }},
        HideCase{"MovedUnderAHiddenParent",
                 [](ScreenObject& root, ScreenObject& panel, ScreenObject& holder)
                 { holder.AdoptChild(root.DetachChild(panel)); },
                 [](ScreenObject& root, ScreenObject& panel, ScreenObject& holder)
                 { root.AdoptChild(holder.DetachChild(panel)); }}),
    [](const testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, DisabledComponentSkipsHooksButKeepsItsRoutines)
{
    auto& a = root.AddComponent<Recorder>(journal, "a");
    a.StartRoutine(Every(journal, "routine"));
    // Disabled before its first frame, the component gets no Start either, while its routine still
    // resumes once in each of the two frames.
    a.SetEnabled(false);
    journal.clear();
    loop.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"routine", "routine"}));
}

TEST_F(FrameLoopTest, TimeFollowsTheClockAndTheScale)
{
    loop.RunFrames(60);
    EXPECT_NEAR(loop.Time().time, 1.0, 1e-9);
    loop.SetTimeScale(0.5);
    loop.RunFrames(60);
    // Sixty frames at half speed add only 0.5 s to the scaled time, giving 1.5, while the real
    // time reaches 2.0.
    EXPECT_NEAR(loop.Time().time, 1.5, 1e-9);
    EXPECT_NEAR(loop.Time().realTimeSinceStart, 2.0, 1e-9);
    EXPECT_NEAR(loop.Time().deltaTime, 1.0 / 120.0, 1e-12);
    EXPECT_NEAR(loop.Time().unscaledDeltaTime, 1.0 / 60.0, 1e-12);
    loop.SetTimeScale(-3.0);
    loop.RunFrame();
    // A negative scale acts as zero, so time stands still instead of running backwards, but the
    // frame still counts: 60 + 60 + 1 = 121.
    EXPECT_EQ(loop.Time().deltaTime, 0.0);
    EXPECT_EQ(loop.Time().frameCount, 121u);
}

TEST_F(FrameLoopTest, UpdateSeesTheDeltaOfItsFrame)
{
    // A fade of one second driven by Update reaches its end on frame 60.
    auto& a = root.AddComponent<Recorder>(journal, "a");
    double fade = 0.0;
    int doneOnFrame = 0;
    a.onUpdate = [&](Recorder& self) {
        fade += self.Time().deltaTime;
        // Sixty additions of 1/60 may end a hair below 1, which would push the result to frame 61;
        // the tolerance absorbs that. The zero check keeps the first hit only.
        if (fade >= 1.0 - 1e-9 && doneOnFrame == 0)
            doneOnFrame = static_cast<int>(self.Time().frameCount);
    };
    loop.RunFrames(70);
    EXPECT_EQ(doneOnFrame, 60);
}

struct TimerCase
{
    const char* name;
    double delay;
    int cancelAfterFrames; // -1: never cancelled
    int expectedFrame;     // 0: never fires
};

class FrameLoopTimerTest : public FrameLoopTest, public testing::WithParamInterface<TimerCase>
{
};

TEST_P(FrameLoopTimerTest, FiresOnceOnTheFrameItIsDue)
{
    const TimerCase& c = GetParam();
    std::vector<int> fired;
    // The callback records the frame number rather than a flag, so both a wrong frame and a second
    // firing show up.
    const TimerHandle t = loop.After(c.delay, [&] { fired.push_back(static_cast<int>(loop.Time().frameCount)); });
    // 120 frames are two seconds, well past the longest delay of 1.5 s, so a timer that repeats or
    // comes late is still caught.
    for (int frame = 1; frame <= 120; ++frame)
    {
        // Here frame - 1 is the number of frames already run. With 29 the cancel comes just before
        // frame 30 and wins; with 30 the timer has fired and the cancel changes nothing; -1
        // matches no frame.
        if (frame - 1 == c.cancelAfterFrames)
            loop.CancelTimer(t);
        loop.RunFrame();
    }
    if (c.expectedFrame == 0)
        EXPECT_TRUE(fired.empty());
    else
        EXPECT_EQ(fired, std::vector<int>{c.expectedFrame});
    // A handle stops being pending whether its timer fired or was cancelled.
    EXPECT_FALSE(loop.IsPending(t));
}

// At 1/60 s a frame, 0.5 s is due on frame 30 and 1.5 s on frame 90. Zero and negative delays are
// both due on frame 1.
INSTANTIATE_TEST_SUITE_P(Delays, FrameLoopTimerTest,
                         testing::Values(TimerCase{"Immediate", 0.0, -1, 1}, TimerCase{"HalfSecond", 0.5, -1, 30},
                                         TimerCase{"OneAndAHalf", 1.5, -1, 90},
                                         TimerCase{"NegativeIsImmediate", -2.0, -1, 1},
                                         TimerCase{"CancelledBefore", 0.5, 29, 0},
                                         TimerCase{"CancelledAfter", 0.5, 30, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, NamedTimersCancelByNameOnTheirOwnerOnly)
{
    auto& a = root.AddComponent<Recorder>(journal, "a");
    auto& b = root.AddComponent<Recorder>(journal, "b");
    Journal fired;
    a.Invoke("ShowTutorial", 1.5, [&] { fired.push_back("a.ShowTutorial"); });
    a.Invoke("Blink", 0.5, [&] { fired.push_back("a.Blink"); });
    // Same name and delay as the timer on a, but another owner on the same object: a cancel that
    // looked only at the name or the object would remove this one too.
    b.Invoke("ShowTutorial", 1.5, [&] { fired.push_back("b.ShowTutorial"); });
    EXPECT_TRUE(a.IsInvoking("ShowTutorial"));
    a.CancelInvoke("ShowTutorial");
    EXPECT_FALSE(a.IsInvoking("ShowTutorial"));
    EXPECT_TRUE(b.IsInvoking("ShowTutorial"));
    loop.RunFrames(100);
    EXPECT_EQ(fired, (Journal{"a.Blink", "b.ShowTutorial"}));
}

TEST_F(FrameLoopTest, RemovedComponentLosesItsTimers)
{
    ScreenObject& child = root.AddChild("child");
    auto& a = child.AddComponent<Recorder>(journal, "a");
    bool fired = false;
    a.Invoke("later", 0.1, [&] { fired = true; });
    // Removal comes before any frame has run. The timer would be due around frame 6, so 20 frames
    // leave it ample time to fire if it had survived.
    root.RemoveChild(child);
    loop.RunFrames(20);
    EXPECT_FALSE(fired);
}

TEST_F(FrameLoopTest, DestroyWithDelayRemovesTheObjectWhenDue)
{
    ScreenObject& toast = root.AddChild("toast");
    toast.AddComponent<Recorder>(journal, "toast");
    // Half a second is 30 frames, so after 29 the object must still be there. From here on it is
    // looked up by name, as the reference dangles once it is removed.
    toast.Destroy(0.5);
    loop.RunFrames(29);
    ASSERT_NE(root.FindByName("toast"), nullptr);
    journal.clear();
    loop.RunFrame();
    EXPECT_EQ(root.FindByName("toast"), nullptr);
    // In its last frame the object still gets its full round of hooks, and the removal comes after
    // them.
    EXPECT_EQ(journal, (Journal{"toast.Update", "toast.LateUpdate", "toast.OnDestroy"}));
}

TEST_F(FrameLoopTest, DestroyingParentAndChildInOneFrameIsSafe)
{
    ScreenObject& parent = root.AddChild("parent");
    ScreenObject& child = parent.AddChild("child");
    child.Destroy();
    parent.Destroy();
    // The child is still alive here because Destroy only takes effect during the frame. Freeing
    // the parent frees the child too, so the loop must cope with three requests for two objects,
    // in either order.
    child.Destroy();
    loop.RunFrame();
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST_F(FrameLoopTest, RootObjectIsHiddenNotFreedByDestroy)
{
    // Without a parent nobody but this unique_ptr owns the object; if the loop freed it, the
    // pointer would delete it a second time.
    auto orphan = std::make_unique<ScreenObject>("orphan");
    orphan->Destroy();
    loop.RunFrame();
    EXPECT_FALSE(orphan->Shown());
}

TEST_F(FrameLoopTest, ComponentsOutliveTheirLoopSafely)
{
    auto other = std::make_unique<ScreenObject>("other");
    {
        // While it lives, the inner loop is the current one, so a component added now attaches to
        // it and not to the fixture's loop.
        FrameLoop inner{std::make_unique<ManualClock>()};
        auto& a = other->AddComponent<Recorder>(journal, "a");
        a.StartRoutine(Every(journal, "r"));
        EXPECT_EQ(a.Loop(), &inner);
        inner.RunFrame();
    }
    EXPECT_EQ(FrameLoop::Current(), &loop);
    // The dying loop must clear the pointer its components hold, or this call and the later
    // destruction would reach into freed memory.
    EXPECT_EQ(other->GetComponent<Recorder>()->Loop(), nullptr);
    other.reset();
    // OnDestroy still runs for a component whose loop is already gone.
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}
} // namespace
} // namespace wf
