// The pattern model on its own: sets, activity counts, clearing and step counts, without a screen.
#include "model/pattern_model.h"
#include "model/transport_model.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
// Toggle returns the new state of the step. The pad is the group's base plus the set, so bass set
// 2 is pad 4 + 2 = 6, and its count covers all rows: rows 1 and 4 make 2.
TEST(PatternModel, TogglesCountOnTheirOwnPadAndSelectionMovesTheGrid)
{
    ModelChanges changes;
    PatternModel model(changes);
    ChangeWatch watch;
    EXPECT_TRUE(watch.Drain(changes, ModelAspect::Pattern)) << "a new view draws once";

    EXPECT_TRUE(model.Toggle(Group::Bass, 2, 1, 9));
    EXPECT_TRUE(model.Toggle(Group::Bass, 2, 4, 63));
    EXPECT_EQ(model.activity[6], 2);
    EXPECT_FALSE(model.Toggle(Group::Bass, 2, 1, 9));
    EXPECT_EQ(model.activity[6], 1);
    EXPECT_TRUE(watch.Drain(changes, ModelAspect::Pattern));
    EXPECT_FALSE(watch.Drain(changes, ModelAspect::Pattern)) << "drained once per change";

    // Lead steps are kept but no pad counts them.
    EXPECT_TRUE(model.Toggle(Group::Leads, 1, 0, 0));
    // Lead set 1 is pad 8 + 1 = 9.
    EXPECT_EQ(model.activity[9], 0);

    // Samples start at pad 12, so set 3 is pad 15. The grid number 3 is the group's playing
    // number; leads have none, which is why the next Select leaves it alone.
    model.Select(Group::Samples, 3);
    EXPECT_EQ(model.currentPad, 15);
    EXPECT_EQ(model.gridGroupNumber, 3);
    model.Select(Group::Leads, 2);
    EXPECT_EQ(model.currentPad, 10);
    EXPECT_EQ(model.gridGroupNumber, 3) << "a lead pad leaves the grid on its group";
    // Each group remembers its own set, so choosing a lead pad does not disturb it.
    EXPECT_EQ(model.CurrentSet(Group::Samples), 3);
}

// With 16 steps shown, clearing covers steps 0 to 15 in each row. Step 15 is the last to go and
// step 40 stays, so the count drops from 3 to 1, not to 0.
TEST(PatternModel, ClearKeepsHiddenStepsAndCountsWhatIsLeft)
{
    ModelChanges changes;
    PatternModel model(changes);
    model.Toggle(Group::Drums, 0, 0, 3);
    model.Toggle(Group::Drums, 0, 5, 15);
    model.Toggle(Group::Drums, 0, 2, 40);
    model.shownSteps = 16;
    model.ClearShown(Group::Drums, 0);
    EXPECT_FALSE(model.Steps(Group::Drums)[0][0][3]);
    EXPECT_FALSE(model.Steps(Group::Drums)[0][5][15]);
    EXPECT_TRUE(model.Steps(Group::Drums)[0][2][40]);
    EXPECT_EQ(model.activity[0], 1);
    EXPECT_EQ(model.OnSteps(Group::Drums, 0), 1);
}

// Counts are held to 2 to 64 and odd ones go up to the next even one: 17 becomes 18, 63 becomes
// 64. `adjusted` says whether the given number was changed.
TEST(PatternModel, StepCountsAndTheirTimeFactor)
{
    const struct
    {
        int given, playable;
        bool adjusted;
    } cases[] = {{16, 16, false}, {2, 2, false}, {64, 64, false}, {0, 2, true}, {-5, 2, true}, {65, 64, true}, {17, 18, true}, {3, 4, true}, {63, 64, true}, {1, 2, true}};
    for (const auto& c : cases)
    {
        const StepCount count = PatternModel::PlayableStepCount(c.given);
        EXPECT_EQ(count.value, c.playable) << c.given;
        EXPECT_EQ(count.adjusted, c.adjusted) << c.given;
    }
    EXPECT_EQ(PatternModel::TimeFactorFor(16), 60.0f);
    // The factor is a whole number here: 60 * 14 / 16 would be 52.5.
    EXPECT_EQ(PatternModel::TimeFactorFor(14), 52.0f);
}

// Tempos go to the nearest ten, halves upwards, and stay within 10 to 240: 124 gives 120, 125
// gives 130, 999 gives 240.
TEST(TransportModel, TempoKeepsItsRangeAndTheButtonsSteps)
{
    ModelChanges changes;
    TransportModel transport(changes);
    const struct
    {
        int given, tempo;
    } cases[] = {{120, 120}, {124, 120}, {125, 130}, {5, 10}, {999, 240}, {-40, 10}};
    for (const auto& c : cases)
    {
        transport.SetTempo(c.given);
        EXPECT_EQ(transport.tempo, c.tempo) << c.given;
    }
    transport.SetTempo(240);
    // At either end the button reports false; elsewhere it moves the tempo by 10.
    EXPECT_FALSE(transport.Raise());
    transport.SetTempo(10);
    EXPECT_FALSE(transport.Lower());
    EXPECT_TRUE(transport.Raise());
    EXPECT_EQ(transport.tempo, 20);
}

// Each press flips its own state and returns the new one. A second Play press pauses, while a
// second Stop press only releases Stop.
TEST(TransportModel, PlayAndStopClearEachOther)
{
    ModelChanges changes;
    TransportModel transport(changes);
    EXPECT_TRUE(transport.PressStop());
    EXPECT_FALSE(transport.play);
    EXPECT_TRUE(transport.PressPlay());
    EXPECT_FALSE(transport.stopped);
    EXPECT_FALSE(transport.PressPlay());
    EXPECT_FALSE(transport.stopped) << "pausing is not stopping";
    EXPECT_TRUE(transport.paused);
    EXPECT_TRUE(transport.PressStop());
    EXPECT_FALSE(transport.paused) << "a stop ends the pause";
    EXPECT_FALSE(transport.PressStop());
    EXPECT_FALSE(transport.paused) << "releasing Stop does not make a pause";
}
} // namespace
} // namespace wf
