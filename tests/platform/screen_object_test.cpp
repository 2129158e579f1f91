// Screen objects: ownership, order, lookups and attached components.
#include "platform/frame/behaviour.h"
#include "platform/frame/frame_loop.h"
#include "platform/screen/screen_object.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace wf
{
namespace
{
// root
//   panel (tag LEDS)
//     led1 (LEDS)
//       dot (Finish)
//     led2 (LEDS)
//   bar
//     led1            <- same name deeper in a later branch
//     hidden (Finish, not shown)
class ScreenObjectTest : public testing::Test
{
protected:
    ScreenObjectTest()
    {
        // AddChild returns the new child, so a chained call goes one level deeper: dot ends up
        // beneath led1, not beside it.
        ScreenObject& panel = root.AddChild("panel", "LEDS");
        panel.AddChild("led1", "LEDS").AddChild("dot", "Finish");
        panel.AddChild("led2", "LEDS");
        ScreenObject& bar = root.AddChild("bar");
        bar.AddChild("led1");
        bar.AddChild("hidden", "Finish").SetShown(false);
    }

    // Writes each object as name@parent, which tells the two led1 objects apart as led1@panel and
    // led1@bar. The root has no parent and stays plain root.
    static std::vector<std::string> Names(const std::vector<ScreenObject*>& objects)
    {
        std::vector<std::string> names;
        for (auto* o : objects)
            names.push_back(o->Name() + (o->Parent() ? "@" + o->Parent()->Name() : ""));
        return names;
    }

    // Declared before the root, so the loop is built first and destroyed last, after the whole
    // tree.
    FrameLoop loop{std::make_unique<ManualClock>()};
    ScreenObject root{"root"};
};

struct LookupCase
{
    bool byTag;
    const char* key;
    const char* first; // "" when nothing matches
    std::vector<std::string> all;
};

class ScreenObjectLookupTest : public ScreenObjectTest, public testing::WithParamInterface<LookupCase>
{
};

TEST_P(ScreenObjectLookupTest, FindsInHierarchyOrder)
{
    const LookupCase& c = GetParam();
    ScreenObject* first = c.byTag ? root.FindByTag(c.key) : root.FindByName(c.key);
    const auto all = c.byTag ? root.FindAllByTag(c.key) : root.FindAllByName(c.key);
    EXPECT_EQ(first ? Names({first}).front() : std::string(), c.first);
    EXPECT_EQ(Names(all), c.all);
}

// The expected order is depth first. For Finish, dot lies three levels down and hidden two, yet
// dot comes first because its branch stands before bar. The root case shows that a search includes
// the object it starts from.
INSTANTIATE_TEST_SUITE_P(
    Queries, ScreenObjectLookupTest,
    testing::Values(LookupCase{false, "led1", "led1@panel", {"led1@panel", "led1@bar"}},
                    LookupCase{false, "root", "root", {"root"}},
                    LookupCase{false, "nothing", "", {}},
                    LookupCase{true, "LEDS", "panel@root", {"panel@root", "led1@panel", "led2@panel"}},
                    // hidden objects are found too: lookups ignore the shown flag
                    LookupCase{true, "Finish", "dot@led1", {"dot@led1", "hidden@bar"}},
                    LookupCase{true, "", "", {}}),
    [](const auto& info) { return (info.param.byTag ? "Tag_" : "Name_") + test::CaseName(info.param.key); });

// Lookups repeated on an unchanged tree are answered from an index; every change of the tree
// must still be seen by the next lookup.
struct TreeChange
{
    const char* name;
    std::function<void(ScreenObject& root)> apply;
    // Lets the test framework print a case by its name, since the std::function in it has no
    // readable form.
    friend void PrintTo(const TreeChange& change, std::ostream* out) { *out << change.name; }
};

class ScreenObjectRepeatedLookupTest : public ScreenObjectTest, public testing::WithParamInterface<TreeChange>
{
};

TEST_P(ScreenObjectRepeatedLookupTest, FollowsEveryChangeOfTheTree)
{
    const std::vector<std::string> names{"led1", "dot", "led2", "hidden", "bar", "panel", "fresh", "root", ""};
    // Compares the single lookup with the first entry of the full list for each name. The twenty
    // rounds repeat the question on an unchanged tree, where an answer may come from the index. A
    // failed ASSERT_EQ leaves just this lambda, not the test.
    auto expectSameAsAWalk = [&] {
        for (int round = 0; round < 20; ++round)
            for (const std::string& name : names)
            {
                const auto all = root.FindAllByName(name);
                ASSERT_EQ(root.FindByName(name), all.empty() ? nullptr : all.front()) << name << " round " << round;
            }
    };
    // This pass has to come before the change, or there would be no earlier answers that could go
    // stale.
    expectSameAsAWalk();
    GetParam().apply(root);
    expectSameAsAWalk();
}

// Several changes shift an answer rather than remove it. Remove and Reorder both turn the first
// led1 from panel's into bar's, AddEarlier puts a new led1 in front of both, and
// RenameToAnEarlierName makes a second panel behind the first while hidden stops matching.
INSTANTIATE_TEST_SUITE_P(
    Changes, ScreenObjectRepeatedLookupTest,
    testing::Values(
        TreeChange{"Rename", [](ScreenObject& r) { r.FindByName("led1")->SetName("fresh"); }},
        TreeChange{"RenameToAnEarlierName", [](ScreenObject& r) { r.FindByName("hidden")->SetName("panel"); }},
        TreeChange{"Remove", [](ScreenObject& r) { r.RemoveChild(*r.FindByName("panel")); }},
        TreeChange{"RemoveAll", [](ScreenObject& r) { r.FindByName("bar")->RemoveAllChildren(); }},
        TreeChange{"AddEarlier", [](ScreenObject& r) { r.AdoptChild(std::make_unique<ScreenObject>("led1"), 0); }},
        TreeChange{"AddBeneath", [](ScreenObject& r) { r.FindByName("dot")->AddChild("fresh"); }},
        TreeChange{"Reorder", [](ScreenObject& r) { r.FindByName("bar")->SetSiblingIndex(0); }},
        TreeChange{"Move",
                   [](ScreenObject& r) {
                       // The first led1 is the one beneath panel and so dot's direct parent, which
                       // DetachChild needs. Between the two steps the local pointer owns dot, and
                       // no lookup from the root can reach it.
                       auto dot = r.FindByName("led1")->DetachChild(*r.FindByName("dot"));
                       r.FindByName("bar")->AdoptChild(std::move(dot), 0);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenObjectTest, ChildOrderIsDrawingOrder)
{
    ScreenObject& bar = *root.FindByName("bar");
    ScreenObject& extra = bar.AddChild("front");
    bar.AdoptChild(std::make_unique<ScreenObject>("back"), 0);
    auto order = [&] {
        std::vector<std::string> ours, juces;
        for (int i = 0; i < bar.ChildCount(); ++i)
            ours.push_back(bar.Child(i)->Name());
        for (auto* c : bar.getChildren())
            juces.push_back(c->getName().toStdString());
        // JUCE paints children from first to last, so equal lists mean that the last child is
        // drawn in front.
        EXPECT_EQ(ours, juces);
        return ours;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "led1", "hidden", "front"}));
    extra.SetSiblingIndex(1);
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "front", "led1", "hidden"}));
    // An index past the end puts the object last: 99 becomes 3 among four children.
    extra.SetSiblingIndex(99);
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "led1", "hidden", "front"}));
    EXPECT_EQ(extra.SiblingIndex(), 3);
    EXPECT_EQ(bar.Child(4), nullptr);
    EXPECT_EQ(bar.Child(-1), nullptr);
}

TEST_F(ScreenObjectTest, ShownInHierarchyFollowsEveryParent)
{
    ScreenObject& dot = *root.FindByName("dot");
    EXPECT_TRUE(dot.ShownInHierarchy());
    root.FindByName("panel")->SetShown(false);
    EXPECT_TRUE(dot.Shown());
    EXPECT_FALSE(dot.ShownInHierarchy());
    EXPECT_EQ(&dot.Root(), &root);
}

TEST_F(ScreenObjectTest, DetachedChildKeepsItsSubtree)
{
    ScreenObject& panel = *root.FindByName("panel");
    std::unique_ptr<ScreenObject> taken = root.DetachChild(panel);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Parent(), nullptr);
    EXPECT_EQ(taken->getParentComponent(), nullptr);
    EXPECT_EQ(root.FindAllByTag("LEDS").size(), 0u);
    // The three are panel itself, led1 and led2, which all left the root with the one detach.
    EXPECT_EQ(taken->FindAllByTag("LEDS").size(), 3u);
    // The panel is no longer a child of root, so this returns null and taken keeps the ownership
    // that is handed to bar next.
    EXPECT_EQ(root.DetachChild(*taken), nullptr);
    root.FindByName("bar")->AdoptChild(std::move(taken));
    EXPECT_EQ(root.FindByName("dot")->Root().Name(), "root");
}

class Tagged : public Behaviour
{
public:
    Tagged(std::vector<std::string>& journal, std::string id) : _journal(journal), _id(std::move(id)) {}
    const std::string& Id() const { return _id; }

protected:
    void OnDestroy() override
    {
        // Parents' components go first, while the children still exist.
        _journal.push_back(_id + (Owner().ChildCount() > 0 ? " with children" : ""));
    }

private:
    // The journal is local to the test, while the tree belongs to the fixture and lives longer. A
    // test must therefore have its Tagged components destroyed before it returns, because
    // OnDestroy writes here.
    std::vector<std::string>& _journal;
    std::string _id;
};

class Other : public Behaviour
{
};

TEST_F(ScreenObjectTest, ComponentsAreFoundOnAndBeneathInOrder)
{
    std::vector<std::string> journal;
    ScreenObject& panel = *root.FindByName("panel");
    // Added in the order c, a, b, so the a, b, c found later must come from the tree and not from
    // the order of adding.
    root.FindByName("led2")->AddComponent<Tagged>(journal, "c");
    panel.AddComponent<Tagged>(journal, "a");
    panel.AddComponent<Other>();
    root.FindByName("dot")->AddComponent<Tagged>(journal, "b");

    EXPECT_EQ(panel.GetComponent<Tagged>()->Id(), "a");
    EXPECT_NE(panel.GetComponent<Other>(), nullptr);
    EXPECT_EQ(root.GetComponent<Tagged>(), nullptr);
    std::vector<std::string> ids;
    for (auto* t : root.FindComponents<Tagged>())
        ids.push_back(t->Id());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(root.FindComponents<Behaviour>().size(), 4u);

    // Removing a child destroys its subtree at once: the journal is complete without running a
    // frame.
    root.RemoveChild(panel);
    EXPECT_EQ(journal, (std::vector<std::string>{"a with children", "b", "c"}));
    EXPECT_TRUE(root.FindComponents<Behaviour>().empty());
}

TEST_F(ScreenObjectTest, RemovedComponentIsNoLongerFound)
{
    std::vector<std::string> journal;
    ScreenObject& bar = *root.FindByName("bar");
    Tagged& t = bar.AddComponent<Tagged>(journal, "t");
    bar.RemoveComponent(t);
    EXPECT_EQ(bar.GetComponent<Tagged>(), nullptr); // gone from lookups at once
    EXPECT_EQ(bar.ComponentCount(), 1);             // freed at the end of the frame
    // This frame frees the component, so the reference t must not be used after it.
    loop.RunFrame();
    EXPECT_EQ(bar.ComponentCount(), 0);
    EXPECT_EQ(journal, std::vector<std::string>{"t with children"});
}
} // namespace
} // namespace wf
