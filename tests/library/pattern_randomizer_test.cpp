// The randomizer's tables as a musician reads them (on-steps of each 16-step pattern), written into
// rows at every step count, the kind of a drum row guessed from its sound's name, and the pads'
// activity counts after rolls.
#include "library/pattern_randomizer.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace wf
{
namespace
{
using OnSteps = std::vector<int>;

// The tables as listed for musicians: the steps 0-15 that are on.
const std::array<OnSteps, 10> kKickOn{{{0, 4},
                                       {0, 7, 11},
                                       {2, 4, 11, 13},
                                       {0, 8, 14},
                                       {0, 4, 7, 12},
                                       {0, 7, 10, 12},
                                       {0, 2, 6, 8, 11},
                                       {0, 3, 8, 11, 13},
                                       {0, 6, 10},
                                       {0, 3, 9, 11}}};
const std::array<OnSteps, 10> kSnareOn{{{4, 12},
                                        {3, 7, 11, 13},
                                        {4, 11, 13, 15},
                                        {8},
                                        {4, 10, 12, 14, 15},
                                        {3, 7, 12},
                                        {4, 7, 9, 12},
                                        {4, 7, 10, 11, 13},
                                        {4, 11},
                                        {4, 8, 10, 14, 15}}};
const std::array<OnSteps, 10> kHighHatOn{{{2, 6, 10, 14},
                                          {0, 2, 4, 6, 8, 10, 12, 14},
                                          {2, 6, 7, 10, 14, 15},
                                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                          {3, 6, 11, 14},
                                          {1, 2, 5, 6, 9, 10, 13, 14},
                                          {0, 3, 6, 11, 14},
                                          {2, 6, 10, 11, 14},
                                          {1, 3, 5, 7, 9, 11, 13, 15},
                                          {2, 5, 7, 10, 14, 15}}};

enum class Table
{
    Kick,
    Snare,
    HighHat,
    RimShot,
    Bass
};

// Kick has no case of its own and falls to the default, which also gives the function a return on
// every path.
const PatternTable& TableFor(Table table)
{
    switch (table)
    {
    case Table::Snare:
        return BeatPatterns::SnarePatterns;
    case Table::HighHat:
        return BeatPatterns::HighHatPatterns;
    case Table::RimShot:
        return BeatPatterns::RimShotPatterns;
    case Table::Bass:
        return BeatPatterns::BassPatterns;
    default:
        return BeatPatterns::KickPatterns;
    }
}

// Five tables are checked against three lists, so kick, rim shot and bass must each match kKickOn
// pattern by pattern.
const std::array<OnSteps, 10>& ListedFor(Table table)
{
    switch (table)
    {
    case Table::Snare:
        return kSnareOn;
    case Table::HighHat:
        return kHighHatOn;
    default:
        return kKickOn; // rim shots and bass lines share the kick's rhythms
    }
}

// The parameter is (table, pattern index, shown steps). changes stands before model because
// members are initialised in declaration order and model is built from it.
class PatternRows : public ::testing::TestWithParam<std::tuple<Table, int, int>>
{
  protected:
    ModelChanges changes;
    PatternModel model{changes};
};

// The row starts all on, so a step that WriteRow fails to switch off shows up just like one it
// fails to leave on.
TEST_P(PatternRows, EveryPatternFillsTheShownStepsAndKeepsTheRest)
{
    const auto [table, pattern, steps] = GetParam();
    model.shownSteps = steps;
    // WriteRow takes a group and a row but no set, so the selection made here decides that it
    // writes into set 2.
    model.Select(Group::Drums, 2);
    auto& row = model.Steps(Group::Drums)[2][3];
    row.fill(true); // hidden steps must keep these
    const int setOn = PatternRandomizer::WriteRow(model, Group::Drums, 3, TableFor(table), pattern, nullptr);

    const OnSteps& listed = ListedFor(table)[static_cast<std::size_t>(pattern)];
    const std::set<int> on(listed.begin(), listed.end());
    // A 16-step pattern repeats until the shown steps are full. Kick pattern 1 (0, 7, 11) at 32
    // steps gives 0, 7, 11, 16, 23 and 27, while steps 32 to 63 stay on from the fill.
    for (int k = 0; k < kSteps; ++k)
        EXPECT_EQ(row[static_cast<std::size_t>(k)], k >= steps || on.count(k % 16) == 1) << "step " << k;
    // The return value counts the steps set on in the shown part, without the hidden ones: 3
    // listed steps at 32 shown give 3 * 32 / 16 = 6.
    EXPECT_EQ(setOn, static_cast<int>(listed.size()) * steps / 16);
    // Other rows and sets stay untouched.
    EXPECT_EQ(model.OnSteps(Group::Drums, 0), 0);
    EXPECT_EQ(model.Steps(Group::Drums)[2][2], (std::array<bool, kSteps>{}));
}

// 5 tables, 10 patterns and 3 step counts make 150 cases.
INSTANTIATE_TEST_SUITE_P(AllTables, PatternRows,
                         ::testing::Combine(::testing::Values(Table::Kick, Table::Snare, Table::HighHat,
                                                              Table::RimShot, Table::Bass),
                                            ::testing::Range(0, 10), ::testing::Values(16, 32, 64)));

// One name with its two expected answers: wholeGroup when the second argument of DrumKindOf is
// true, rowAlone when it is false. nullopt means that the name gives no kind.
struct KindCase
{
    const char* name;
    std::optional<PatternKind> wholeGroup;
    std::optional<PatternKind> rowAlone;
};

class DrumKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(DrumKind, IsGuessedFromTheSoundsName)
{
    const KindCase c = GetParam();
    EXPECT_EQ(DrumKindOf(c.name, true), c.wholeGroup);
    EXPECT_EQ(DrumKindOf(c.name, false), c.rowAlone);
}

constexpr auto kKick = PatternKind::Kick;
constexpr auto kSnare = PatternKind::Snare;
constexpr auto kHat = PatternKind::HighHat;
// The flag matters for "Dubstep Tom 3" and "Cymbal": kick for the whole group, snare for a row
// alone. The word "hat" does not make a hi-hat: "Open hat" and "Dub Hat 1" have no kind, while "HH
// 12" has one.
INSTANTIATE_TEST_SUITE_P(
    Names, DrumKind,
    ::testing::Values(KindCase{"Kick", kKick, kKick}, KindCase{"Dubstep Kick4", kKick, kKick},
                      KindCase{"Snare 7", kSnare, kSnare}, KindCase{"HH 12", kHat, kHat},
                      KindCase{"Rim Shot 1", std::nullopt, std::nullopt},
                      KindCase{"FX 3", std::nullopt, std::nullopt},
                      KindCase{"Open hat", std::nullopt, std::nullopt},
                      KindCase{"Dub Hat 1", std::nullopt, std::nullopt},
                      KindCase{"DubBassDrop A", std::nullopt, std::nullopt},
                      KindCase{"TrapPerc", std::nullopt, std::nullopt}, KindCase{"KicknBass", kKick, kKick},
                      KindCase{"Drum a1", kKick, kKick}, KindCase{"Dawn Kick", kKick, kKick},
                      KindCase{"Dubstep Tom 3", kKick, kSnare}, KindCase{"Cymbal", kKick, kSnare},
                      KindCase{"Dub Snare 3", kSnare, kSnare}));

// GoogleTest builds a new fixture for each test, so a draw pinned with SetDraw in one test does
// not reach the next.
class RandomizerActivity : public ::testing::Test
{
  protected:
    ModelChanges changes;
    PatternModel model{changes};
    PatternRandomizer randomizer{7};
};

TEST_F(RandomizerActivity, TheWorkedSnareRollAtThirtyTwoSteps)
{
    model.shownSteps = 32;
    auto& row = model.Steps(Group::Drums)[0][1];
    row.fill(true);
    // With the draw pinned to 5, DrawPattern below picks snare pattern 5: steps 3, 7 and 12.
    randomizer.SetDraw([] { return 5; });
    ASSERT_EQ(randomizer.RollRow(model, Group::Drums, 1, nullptr, false), std::nullopt)
        << "no sound: a row of no kind stays as it is";
    EXPECT_EQ(model.OnSteps(Group::Drums, 0), 64);

    // RollTableOf can return null, as it does for leads in the last test. "Snare 7" has a kind, so
    // the result may be dereferenced here.
    PatternRandomizer::WriteRow(model, Group::Drums, 1, *RollTableOf(Group::Drums, "Snare 7", false),
                                randomizer.DrawPattern(), nullptr);
    // Steps 3, 7 and 12, then the same three 16 steps later.
    const std::set<int> on{3, 7, 12, 19, 23, 28};
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(row[static_cast<std::size_t>(k)], on.count(k) == 1) << "step " << k;
    for (int k = 32; k < 64; ++k)
        EXPECT_TRUE(row[static_cast<std::size_t>(k)]) << "step " << k;
    // The pad shows the set's real count: 6 rolled on plus the 32 hidden steps kept.
    EXPECT_EQ(model.activity[0], 38);
}

TEST_F(RandomizerActivity, IsRecountedAfterRollsOverASetWithStepsOn)
{
    model.shownSteps = 16;
    model.Select(Group::Samples, 1);
    auto& set = model.Steps(Group::Samples)[1];
    set[0].fill(false);
    for (int k = 0; k < 16; ++k)
        set[0][static_cast<std::size_t>(k)] = true; // every shown step of row 0 on
    set[4][9] = true;
    // The steps above were written straight into the set, so the pad's count is put in by hand: 16
    // in row 0 plus 1 in row 4.
    model.activity[PadOf(Group::Samples, 1)] = 17;

    // Pattern 0 of the bass table sets two steps on and switches fourteen off: the pad falls.
    PatternRandomizer::WriteRow(model, Group::Samples, 0, BeatPatterns::BassPatterns, 0, nullptr);
    // Steps 0 and 4 of row 0 plus step 9 of row 4 make 3. A count that only added the new steps
    // would have reached 19.
    EXPECT_EQ(model.activity[PadOf(Group::Samples, 1)], 3);
    // Rolling the same row again does not count its steps twice.
    PatternRandomizer::WriteRow(model, Group::Samples, 0, BeatPatterns::BassPatterns, 0, nullptr);
    EXPECT_EQ(model.activity[PadOf(Group::Samples, 1)], 3);
    // The other sets' pads are left alone.
    EXPECT_EQ(model.activity[PadOf(Group::Samples, 0)], 0);
}

// If the ten patterns are equally likely, the chance that 500 draws miss a given one is 0.9^500,
// about 1e-23, so a failure here is not bad luck.
TEST_F(RandomizerActivity, DrawsCoverEveryPatternAndOnlyThose)
{
    std::set<int> seen;
    for (int i = 0; i < 500; ++i)
    {
        const int p = randomizer.DrawPattern();
        ASSERT_GE(p, 0);
        ASSERT_LT(p, 10);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 10u);
}

// Tables are compared by address, so RollTableOf must hand out the shared table itself and not a
// copy. The name "Kick" makes no difference here: sample rows get the bass table and lead rows get
// none.
TEST_F(RandomizerActivity, BassAndSampleRowsRollFromTheBassTableWhateverTheirSound)
{
    EXPECT_EQ(RollTableOf(Group::Bass, "Piano 3", true), &BeatPatterns::BassPatterns);
    EXPECT_EQ(RollTableOf(Group::Samples, "Kick", false), &BeatPatterns::BassPatterns);
    EXPECT_EQ(RollTableOf(Group::Leads, "Kick", false), nullptr);
}
} // namespace
} // namespace wf
