// The group numberings all meet in one place; a wrong base would send a tap, a pad or an effect to
// another group's row.
#include "model/group.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
TEST(Groups, EveryPadBelongsToOneGroupAndSetAndComesBack)
{
    const Group expected[kPads] = {Group::Drums, Group::Drums, Group::Drums, Group::Drums,
                                   Group::Bass,  Group::Bass,  Group::Bass,  Group::Bass,
                                   Group::Leads, Group::Leads, Group::Leads, Group::Leads,
                                   Group::Samples, Group::Samples, Group::Samples, Group::Samples};
    for (int pad = 0; pad < kPads; ++pad)
    {
        ASSERT_EQ(GroupOfPad(pad), expected[pad]) << pad;
        EXPECT_EQ(GroupOfSelection(pad), expected[pad]) << pad;
        EXPECT_EQ(PadOf(expected[pad], SetOfPad(pad)), pad);
    }
    EXPECT_FALSE(GroupOfPad(-1));
    EXPECT_FALSE(GroupOfPad(16));
    // A selection out of range still routes as the effect settings expect: low to drums, high to samples.
    EXPECT_EQ(GroupOfSelection(-3), Group::Drums);
    EXPECT_EQ(GroupOfSelection(40), Group::Samples);
}

TEST(Groups, NumberingsOfTheGridAndTheEffectSlots)
{
    const struct
    {
        Group group;
        int grid, playing, slotBase, padBase;
    } cases[] = {{Group::Drums, 1, 1, 0, 0}, {Group::Bass, 2, 2, 6, 4}, {Group::Leads, 3, 0, 12, 8},
                 {Group::Samples, 4, 3, 18, 12}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(NameOf(c.group));
        EXPECT_EQ(GridNumberOf(c.group), c.grid);
        EXPECT_EQ(GroupOfGridNumber(c.grid), c.group);
        EXPECT_EQ(PlayingNumberOf(c.group), c.playing);
        if (c.playing != 0)
        {
            EXPECT_EQ(GroupOfPlayingNumber(c.playing), c.group);
        }
        EXPECT_EQ(EffectSlotBase(c.group), c.slotBase);
        EXPECT_EQ(PadBase(c.group), c.padBase);
    }
    EXPECT_FALSE(GroupOfGridNumber(0));
    EXPECT_FALSE(GroupOfGridNumber(5));
    EXPECT_FALSE(GroupOfPlayingNumber(4));
    EXPECT_EQ(PlayingIndexOf(Group::Samples), 2u);
}
} // namespace
} // namespace wf
