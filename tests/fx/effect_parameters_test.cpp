// The one table of effect parameters: what each slot starts with, the words a saved beat stores it
// under, and what a stored value becomes on its way to a voice.
#include "fx/effect_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace wf
{
namespace
{
// Checks the parameter table and the slot arrays it describes. The first test reads the arrays
// after InstallDefaults, the second checks the table against itself, and the third sends values in
// through StoreValue and reads them from the arrays, VoiceValue or StoredValue. Each test that
// needs slots makes its own, so no state passes between them.
TEST(EffectParameters, DefaultsFillEveryRowSlotAndLeaveTheSpareOneEmpty)
{
    EffectSlots slots;
    slots.InstallDefaults();
    for (int s = 0; s < 24; ++s)
    {
        EXPECT_EQ(slots.PiTCH_VALUES[s], 1.0f);
        EXPECT_EQ(slots.HiGHPASS_CUTOFF_VALUES[s], 5000);
        EXPECT_EQ(slots.LOWPASS_RES_VALUES[s], 1.0f);
        EXPECT_EQ(slots.DiSTORTiON_LEVEL_VALUES[s], 0.5f);
        EXPECT_EQ(slots.REVERB_LEVEL_VALUES[s], 4);
        EXPECT_EQ(slots.ECHO_DELAY_VALUES[s], 500);
        EXPECT_EQ(slots.ECHO_DRYMiX_VALUES[s], 1.0f);
        EXPECT_EQ(slots.CHORUS_DELAY_VALUES[s], 40.0f);
        EXPECT_EQ(slots.CHORUS_RATE_VALUES[s], 0.8f);
        EXPECT_EQ(slots.CHORUS_DEPTH_VALUES[s], 0.03f);
        EXPECT_FALSE(slots.ECHO_ON_VALUES[s]);
    }
    // Defaults stop at index 23, so the spare slot keeps a pitch of 0 where a row has 1.
    EXPECT_EQ(slots.PiTCH_VALUES[24], 0.0f);
    EXPECT_EQ(slots.ECHO_DELAY_VALUES[24], 0);
    for (float pan : slots.STEREO_PAN_VALUES)
        EXPECT_EQ(pan, 0.0f);
}

TEST(EffectParameters, KeyWordsAreUniqueAndDefaultsLieInTheirRanges)
{
    std::set<std::string> keys;
    for (const EffectParameter& p : kEffectParameters)
    {
        SCOPED_TRACE(std::string(p.name));
        // The insert reports false for a repeated key. The "#" marks where the slot number goes,
        // so the pairs A, BC and AB, C stay distinct.
        EXPECT_TRUE(keys.insert(std::string(p.keyPrefix) + "#" + std::string(p.keyInfix)).second);
        EXPECT_LE(p.minimum, p.defaultValue);
        EXPECT_GE(p.maximum, p.defaultValue);
        // Comparing addresses proves that the lookup returns this very entry, so two entries for
        // one control would fail.
        EXPECT_EQ(&ParameterOf(p.control), &p);
    }
    const EffectParameter& cutoff = ParameterOf(VoiceControl::HighPassCutoff);
    EXPECT_EQ(std::string(cutoff.keyPrefix) + "7" + std::string(cutoff.keyInfix) + "20", "CO7HP20");
    const EffectParameter& pitch = ParameterOf(VoiceControl::Pitch);
    EXPECT_EQ(std::string(pitch.keyPrefix) + "7" + std::string(pitch.keyInfix) + "3", "7PTCH3");
}

TEST(EffectParameters, StoredValuesTakeTheirKindAndCutoffsReachVoicesInHertz)
{
    EffectSlots slots;
    const EffectParameter& lowPass = ParameterOf(VoiceControl::LowPassCutoff);
    // The fraction is dropped on storing, 5009.7 to 5009, and the voice gets a tenth in whole
    // numbers, 500 and not 500.9.
    StoreValue(slots, lowPass, 3, 5009.7f);
    EXPECT_EQ(slots.LOWPASS_CUTOFF_VALUES[3], 5009);
    EXPECT_EQ(VoiceValue(slots, lowPass, 3), 500.0f);
    // Rounding down would give -20 and then -2; truncation gives -19 and then -1.
    StoreValue(slots, lowPass, 3, -19.9f);
    EXPECT_EQ(slots.LOWPASS_CUTOFF_VALUES[3], -19);
    EXPECT_EQ(VoiceValue(slots, lowPass, 3), -1.0f) << "whole-number division truncates toward zero";
    // Converting NaN to int is undefined in C++, so it has to be caught before the cast.
    StoreValue(slots, lowPass, 3, std::nanf(""));
    EXPECT_EQ(slots.LOWPASS_CUTOFF_VALUES[3], 0) << "a value an int can not hold stores nothing undefined";

    const EffectParameter& echo = ParameterOf(VoiceControl::EchoSwitch);
    StoreValue(slots, echo, 0, 1.0f);
    EXPECT_TRUE(slots.ECHO_ON_VALUES[0]);
    StoreValue(slots, echo, 0, 2.0f);
    EXPECT_FALSE(slots.ECHO_ON_VALUES[0]) << "a switch is on only for exactly 1";
    const EffectParameter& depth = ParameterOf(VoiceControl::ChorusDepth);
    StoreValue(slots, depth, 23, 0.25f);
    EXPECT_EQ(StoredValue(slots, depth, 23), 0.25f);
}
} // namespace
} // namespace wf
