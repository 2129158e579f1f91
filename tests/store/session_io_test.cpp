// A session in the preference store: the keys it is stored under, a full beat coming back exactly,
// hidden steps that neither vanish nor come back stale, and damaged values that load as defaults with
// one log line.
#include "fx/effect_parameters.h"
#include "platform/preference_store.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"
#include "store/session_keys.h"
#include "support/case_name.h"
#include "support/offline_audio_log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <variant>

namespace wf
{
namespace
{
namespace keys = session_keys;

// Chosen values are laid over the sample beat so that the keys can be checked against literals.
// The key texts are spelled out because beats already stored can only be found under exactly these
// names; a changed spelling would make them read as missing.
TEST(SessionKeys, WorkedKeysOfBeatSevenHoldTheirValues)
{
    Session session = test::FullSession(3);
    // 1.75 has an exact float representation, so the stored value can be compared with == further
    // down.
    session.effects.PiTCH_VALUES[3] = 1.75f;
    session.effects.HiGHPASS_ON_VALUES[20] = true;
    session.Steps(Group::Bass)[2][5][31] = true;
    session.tempo = 170;
    session.lastStepCount = 42;
    MemoryPreferenceStore store;
    SaveSession(store, 7, session);

    // The beat number leads most keys, but for some effect families it stands after a two-letter
    // prefix: 7PTCH3 is beat 7, slot 3, while ON7HP20 is beat 7, slot 20.
    EXPECT_EQ(keys::Effect(ParameterOf(VoiceControl::Pitch), 7, 3), "7PTCH3");
    EXPECT_EQ(keys::Effect(ParameterOf(VoiceControl::HighPassSwitch), 7, 20), "ON7HP20");
    // Set, row and step follow each other without separators: 2, 5 and 31 give 2531. This stays
    // unambiguous because set and row are single digits, so whatever follows them is the step.
    EXPECT_EQ(keys::Pattern(7, Group::Bass, 2, 5, 31), "7BS2531");
    EXPECT_EQ(keys::Tempo(7), "7TMP");
    EXPECT_EQ(keys::LastStepCount(7), "7SEQ_STPLST_STP_QTY");
    EXPECT_EQ(store.GetFloat("7PTCH3"), 1.75f);
    EXPECT_EQ(store.GetInt("ON7HP20"), 1);
    EXPECT_EQ(store.GetInt("7BS2531"), 1);
    EXPECT_EQ(store.GetInt("7TMP"), 170);
    EXPECT_EQ(store.GetInt("7SEQ_STPLST_STP_QTY"), 42);
    // The other families, one key each.
    EXPECT_EQ(store.GetString("7BTClip0"), session.Sound(Group::Drums, 0));
    EXPECT_EQ(store.GetString("7SPClip5"), session.Sound(Group::Samples, 5));
    EXPECT_EQ(store.GetInt("7SM0063"), session.Steps(Group::Samples)[0][0][63] ? 1 : 0);
    EXPECT_EQ(store.GetInt("7CURRENT_SAMPLE_SET"), session.CurrentSet(Group::Samples));
    // Volume keys count from 1 while the array counts from 0, so VOL4 holds volumes[3]. Step
    // counts and clips use the same index in the key and the array.
    EXPECT_EQ(store.GetInt("7VOL4"), session.volumes[3]);
    EXPECT_EQ(store.GetInt("7SEQ_QTY15"), session.padStepCounts[15]);
    EXPECT_EQ(store.GetInt("7LST_ACTV_PAD"), session.currentPad);
    // The lead's pan is entry 11 of the pan array but has a key of its own, without a slot number.
    EXPECT_EQ(store.GetFloat("7STRP"), session.effects.STEREO_PAN_VALUES[11]);
    EXPECT_EQ(store.GetInt("CO7LP23"), session.effects.LOWPASS_CUTOFF_VALUES[23]);
    // Unlike the session's own keys, the slot's flag and date carry the number after the name, and
    // the date key is the flag key with Dt added.
    EXPECT_EQ(keys::SlotFlag(12), "SVDBTS12");
    EXPECT_EQ(keys::SlotDate(12), "SVDBTS12Dt");
}

TEST(SessionStore, AFullBeatIsItsKeysAndComesBackExactly)
{
    const Session session = test::FullSession(5);
    MemoryPreferenceStore store;
    SaveSession(store, 12, session);
    // 480 effect values, 4608 steps, 18 sounds and 27 single values: every step of every set.
    EXPECT_EQ(store.Size(), 5133u);
    // SaveSession only sets values. The commit is left to the caller, which lets beat_slots::Save
    // add the flag and date first and commit everything once.
    EXPECT_EQ(store.saves, 0) << "the session alone commits nothing";

    test::CapturedLog log;
    EXPECT_TRUE(LoadSession(store, 12) == session);
    // A silent load shows that no value of the sample beat was taken for damaged and replaced by a
    // default.
    EXPECT_EQ(log.Size(), 0u);
    // Another beat number reads other keys.
    SaveSession(store, 13, test::FullSession(6));
    // Beat 12 is read again after beat 13 was written, so a key shared by the two beats would show
    // here as a changed beat 12.
    EXPECT_TRUE(LoadSession(store, 12) == session);
    EXPECT_FALSE(LoadSession(store, 13) == session);
}

// The step count limits what plays, not what is stored. Step 40 lies beyond the count of 16 and
// must still be saved and loaded, both when it is on and when it is turned off.
TEST(SessionStore, StepsBeyondTheStepCountSurviveAndAShorterResaveReplacesThem)
{
    Session session;
    session.padStepCounts[PadOf(Group::Bass, 1)] = 16;
    session.Steps(Group::Bass)[1][2][40] = true; // hidden by the 16-step count
    MemoryPreferenceStore store;
    SaveSession(store, 4, session);
    EXPECT_TRUE(LoadSession(store, 4).Steps(Group::Bass)[1][2][40]);

    // The second save has to write the off step as well. If it skipped steps that are off or
    // hidden, the 1 from the first save would stay in the store and be loaded again.
    session.Steps(Group::Bass)[1][2][40] = false;
    SaveSession(store, 4, session);
    EXPECT_FALSE(LoadSession(store, 4).Steps(Group::Bass)[1][2][40]) << "an older save's step came back";
}

// A value a damaged or tampered store can hold, and what the load makes of it.
struct TamperCase
{
    std::string name;
    std::string key; // under beat 9
    // The type held here decides which setter writes the value, so a case can also store a type
    // that the load does not expect, such as a string for the tempo.
    std::variant<int, float, std::string> stored;
    // Returns true if the damaged field came back as its default.
    std::function<bool(const Session&)> tookDefault;
};

class TamperedValue : public ::testing::TestWithParam<TamperCase>
{
};

// Saves a whole beat, overwrites one of its keys with a bad value and loads it. Exactly one field
// may fall back to its default, and the log must count one damaged value.
TEST_P(TamperedValue, LoadsItsDefaultWithOneLogLineNamingIt)
{
    const TamperCase& c = GetParam();
    MemoryPreferenceStore store;
    SaveSession(store, 9, test::FullSession(2));
    std::visit(
        [&](const auto& value)
        {
            using T = std::decay_t<decltype(value)>;
            // if constexpr compiles only the branch for the type at hand; with a plain if, the
            // SetInt call would also have to compile for a std::string.
            if constexpr (std::is_same_v<T, int>)
                store.SetInt(c.key, value);
            else if constexpr (std::is_same_v<T, float>)
                store.SetFloat(c.key, value);
            else
                store.SetString(c.key, value);
        },
        c.stored);

    test::CapturedLog log;
    const Session loaded = LoadSession(store, 9);
    EXPECT_TRUE(c.tookDefault(loaded));
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Saved beat 9: 1 stored value was damaged"), std::string::npos)
        << log.Lines()[0];

    // Everything else came through untouched.
    Session expected = test::FullSession(2);
    // The fields that the cases can damage are replaced as a whole by the expected ones, so this
    // comparison rests on what remains, namely the step patterns.
    Session repaired = loaded;
    repaired.effects = expected.effects;
    repaired.padStepCounts = expected.padStepCounts;
    repaired.tempo = expected.tempo;
    repaired.currentPad = expected.currentPad;
    repaired.lastStepCount = expected.lastStepCount;
    repaired.volumes = expected.volumes;
    repaired.currentSets = expected.currentSets;
    repaired.sounds = expected.sounds;
    EXPECT_TRUE(repaired == expected);
}

// NaN makes every ordered comparison false, so a check written as "below the minimum or above the
// maximum" lets it through. Infinity is caught by such a check, which is why both have cases.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// A bad value gives way to the default and is not moved to the nearest limit: a tempo of 10000
// loads as 120, a volume of 17 as 8. Several cases sit just past an edge, like volumes -1 and 17
// or last step count 66. A step count of 17 is in range but odd, while 1 << 30 is even and fails
// on size alone. Clip names that contain a path load as empty.
INSTANTIATE_TEST_SUITE_P(
    Store, TamperedValue,
    ::testing::Values(
        TamperCase{"OddStepCount", "9SEQ_QTY3", 17,
                   [](const Session& s) { return s.padStepCounts[3] == 16; }},
        TamperCase{"NegativeStepCount", "9SEQ_QTY5", -4,
                   [](const Session& s) { return s.padStepCounts[5] == 16; }},
        TamperCase{"HugeStepCount", "9SEQ_QTY12", 1 << 30,
                   [](const Session& s) { return s.padStepCounts[12] == 16; }},
        TamperCase{"LastStepCountBeyond64", "9SEQ_STPLST_STP_QTY", 66,
                   [](const Session& s) { return s.lastStepCount == 16; }},
        TamperCase{"TempoZero", "9TMP", 0, [](const Session& s) { return s.tempo == 120; }},
        TamperCase{"TempoTenThousand", "9TMP", 10000, [](const Session& s) { return s.tempo == 120; }},
        TamperCase{"TempoOfAnotherType", "9TMP", std::string("fast"),
                   [](const Session& s) { return s.tempo == 120; }},
        TamperCase{"Pad99", "9LST_ACTV_PAD", 99, [](const Session& s) { return s.currentPad == 0; }},
        TamperCase{"CurrentSet4", "9CURRENT_BASS_SET", 4,
                   [](const Session& s) { return s.CurrentSet(Group::Bass) == 0; }},
        TamperCase{"VolumeMinus1", "9VOL2", -1, [](const Session& s) { return s.volumes[1] == 8; }},
        TamperCase{"Volume17", "9VOL4", 17, [](const Session& s) { return s.volumes[3] == 8; }},
        TamperCase{"ClipNameClimbingOut", "9BTClip2", std::string("../../etc/passwd"),
                   [](const Session& s) { return s.Sound(Group::Drums, 2).empty(); }},
        TamperCase{"ClipNameWithSlash", "9SPClip0", std::string("Bass/Bass 1"),
                   [](const Session& s) { return s.Sound(Group::Samples, 0).empty(); }},
        TamperCase{"NaNPitch", "9PTCH4", kNaN,
                   [](const Session& s) { return s.effects.PiTCH_VALUES[4] == 1.0f; }},
        TamperCase{"InfiniteResonance", "RE9LP19", kInfinity,
                   [](const Session& s) { return s.effects.LOWPASS_RES_VALUES[19] == 1.0f; }},
        TamperCase{"PitchZero", "9PTCH0", 0.0f,
                   [](const Session& s) { return s.effects.PiTCH_VALUES[0] == 1.0f; }},
        TamperCase{"CutoffZero", "CO9HP7", 0,
                   [](const Session& s) { return s.effects.HiGHPASS_CUTOFF_VALUES[7] == 5000; }},
        TamperCase{"Reverb9", "ST9RV8", 9,
                   [](const Session& s) { return s.effects.REVERB_LEVEL_VALUES[8] == 4; }},
        TamperCase{"Reverb0", "ST9RV13", 0,
                   [](const Session& s) { return s.effects.REVERB_LEVEL_VALUES[13] == 4; }},
        TamperCase{"NaNLeadPan", "9STRP", kNaN,
                   [](const Session& s) { return s.effects.STEREO_PAN_VALUES[11] == 0.0f; }}),
    [](const auto& info) { return info.param.name; });

// Shows the difference between a missing value that is playable and one that is not: distortion 0
// and a switch that is off are kept, while tempo 0 becomes 120. However many values are replaced,
// the load writes a single log line.
TEST(SessionStore, ABeatOfManyDamagedValuesSaysSoInOneLine)
{
    // A beat number nothing was saved under: each key reads its missing value, and those the
    // groovebox can not play (tempo 0, pitch 0, cutoff 0, reverb 0) take their defaults.
    MemoryPreferenceStore store;
    test::CapturedLog log;
    const Session loaded = LoadSession(store, 30);
    EXPECT_EQ(loaded.tempo, 120);
    EXPECT_EQ(loaded.effects.PiTCH_VALUES[0], 1.0f);
    EXPECT_EQ(loaded.effects.LOWPASS_CUTOFF_VALUES[23], 5000);
    EXPECT_EQ(loaded.effects.REVERB_LEVEL_VALUES[7], 4);
    EXPECT_EQ(loaded.effects.DiSTORTiON_LEVEL_VALUES[0], 0.0f) << "a missing value that plays stays";
    EXPECT_FALSE(loaded.effects.ECHO_ON_VALUES[3]);
    // Missing volumes load as 8, the same level that a damaged volume gets.
    EXPECT_EQ(loaded.volumes, (std::array<int, 4>{8, 8, 8, 8}));
    EXPECT_EQ(loaded.padStepCounts, Session().padStepCounts);
    EXPECT_EQ(loaded.patterns, Session().patterns);
    EXPECT_EQ(loaded.sounds, Session().sounds);
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Lines()[0].find("and "), std::string::npos) << log.Lines()[0];
}

// 2 and -1 would both count as true if the stored int were simply converted to bool. A step and an
// effect switch are each tried with such a value and with 1, since both kinds must follow the same
// rule.
TEST(SessionStore, AStoredSwitchIsOnOnlyForExactlyOne)
{
    MemoryPreferenceStore store;
    // Saving a default session first gives every other key a valid value, so only the four keys
    // set below differ from a plain beat.
    SaveSession(store, 2, Session());
    store.SetInt("2BT000", 2);
    store.SetInt("2BT001", 1);
    store.SetInt("ON2EC5", -1);
    store.SetInt("ON2CH6", 1);
    const Session loaded = LoadSession(store, 2);
    EXPECT_FALSE(loaded.Steps(Group::Drums)[0][0][0]);
    EXPECT_TRUE(loaded.Steps(Group::Drums)[0][0][1]);
    EXPECT_FALSE(loaded.effects.ECHO_ON_VALUES[5]);
    EXPECT_TRUE(loaded.effects.CHORUS_ON_VALUES[6]);
}
} // namespace
} // namespace wf
