// Beat files: a full beat written and read back exactly, the core alone as a whole beat, and damaged or
// foreign documents refused with a message naming the field.
#include "platform/preference_store.h"
#include "store/beat_file.h"
#include "store/beat_slots.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace wf
{
namespace
{
using nlohmann::json;

TEST(BeatFile, AFullBeatComesBackExactly)
{
    // Several seeds give several different beats, and the trace names the seed that failed.
    for (int seed : {1, 2, 7, 23})
    {
        SCOPED_TRACE(seed);
        const Session session = test::FullSession(seed);
        const beat_file::ReadResult read = beat_file::Read(beat_file::Write(session));
        // The session is optional and may be dereferenced only after this check; on a refusal the
        // error text is printed.
        ASSERT_TRUE(read.session) << read.error;
        EXPECT_TRUE(*read.session == session);
    }
}

TEST(BeatFile, ItReadsAsTheFormatSaysWithStepsAsListsAndCutoffsInHertz)
{
    Session session;
    // Sets steps 0 and 12 of the same row; the file must list exactly these two numbers.
    session.Steps(Group::Drums)[0][0][0] = session.Steps(Group::Drums)[0][0][12] = true;
    session.Steps(Group::Samples)[3][5][63] = true;
    // Cutoffs are held in tenths of a hertz, so 12345 is written as 1234.5. Index 6 is the first
    // row of the bass.
    session.effects.LOWPASS_CUTOFF_VALUES[6] = 12345;
    // Index 20 is the third row of the samples, whose effects begin at index 18.
    session.effects.CHORUS_DEPTH_VALUES[20] = 0.03f;
    const json document = json::parse(beat_file::Write(session));
    EXPECT_EQ(document["format"], "wubforge-beat");
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["tempo"], 120);
    EXPECT_EQ(document["drums"]["sets"][0]["rows"][0], json::array({0, 12}));
    EXPECT_EQ(document["drums"]["sets"][0]["steps"], 16);
    EXPECT_EQ(document["samples"]["sets"][3]["rows"][5], json::array({63}));
    EXPECT_EQ(document["bass"]["effects"][0]["low_pass"]["cutoff"], 1234.5);
    // Compares the written text, not the number. As a double, 0.03f is about 0.0299999993, so the
    // writer must shorten it to the digits that matter.
    EXPECT_EQ(document["samples"]["effects"][2]["chorus"]["depth"].dump(), "0.03");
    EXPECT_EQ(document["leads"]["volume"], 8);
}

// Leaves out the leads, the effects and the current pad. It also holds fewer than four sets, an
// empty set, a set with a single row and a group with no sets, so a reader has to fill each of
// these gaps with a default.
const char* const kCoreOnly = R"({
  "format": "wubforge-beat", "version": 1,
  "tempo": 120,
  "drums":   { "current_set": 0, "sounds": ["Kick", "Snare", "HH 1", "Tom", "Cymbal", "Rim Shot 1"],
               "sets": [ { "steps": 16, "rows": [ [0, 4, 8, 12], [4, 12], [], [], [], [] ] } ] },
  "bass":    { "current_set": 1, "sounds": ["Bass 1", "Bass 5", "Bass 2", "Bass 3", "Bass 6", "Bass 9"],
               "sets": [ {}, { "steps": 32, "rows": [ [0, 31] ] } ] },
  "samples": { "current_set": 0, "sounds": ["Piano 1", "Piano 5", "Piano 2", "Piano 6", "Sample A", "Vocal A"],
               "sets": [] }
})";

TEST(BeatFile, TheCoreAloneIsAWholeBeat)
{
    const beat_file::ReadResult read = beat_file::Read(kCoreOnly);
    ASSERT_TRUE(read.session) << read.error;
    const Session& s = *read.session;
    EXPECT_EQ(s.tempo, 120);
    EXPECT_TRUE(s.Steps(Group::Drums)[0][0][8]);
    EXPECT_TRUE(s.Steps(Group::Drums)[0][1][12]);
    // Steps not listed are off: the snare row names 4 and 12 only.
    EXPECT_FALSE(s.Steps(Group::Drums)[0][1][0]);
    EXPECT_TRUE(s.Steps(Group::Bass)[1][0][31]);
    EXPECT_EQ(s.CurrentSet(Group::Bass), 1);
    // Step counts are kept for each pad, a pad being one set of one group. Set 1 of the bass
    // brings its own 32, while set 2 is not in the file.
    EXPECT_EQ(s.padStepCounts[PadOf(Group::Bass, 1)], 32);
    EXPECT_EQ(s.padStepCounts[PadOf(Group::Bass, 2)], 16) << "a missing set has 16 steps";
    EXPECT_EQ(s.Sound(Group::Samples, 5), "Vocal A");
    // No current pad is given, so it is pad 0, although the bass has set 1 selected.
    EXPECT_EQ(s.currentPad, 0);
    EXPECT_EQ(s.lastStepCount, 16);
    // Whatever the document leaves out must equal a freshly built session, so a changed default is
    // followed here without new numbers.
    Session defaults;
    EXPECT_TRUE(s.effects.PiTCH_VALUES == defaults.effects.PiTCH_VALUES);
    EXPECT_TRUE(s.effects.ECHO_DELAY_VALUES == defaults.effects.ECHO_DELAY_VALUES);
    EXPECT_EQ(s.volumes, defaults.volumes);
}

TEST(BeatFile, UnknownFieldsAreIgnored)
{
    // The unknown fields sit at three depths: the top, inside a group and inside a row's effects.
    // The result is compared with the same seed's session, which shows that the neighbouring
    // values were still read.
    json document = json::parse(beat_file::Write(test::FullSession(3)));
    document["made_by"] = "a drum tool";
    document["drums"]["colour"] = "red";
    document["bass"]["effects"][1]["flanger"] = {{"on", true}};
    const beat_file::ReadResult read = beat_file::Read(document.dump());
    ASSERT_TRUE(read.session) << read.error;
    EXPECT_TRUE(*read.session == test::FullSession(3));
}

// A render plays a beat file straight from what it read, as if it had gone through a saved slot:
// every beat a file can hold must come back from the store exactly as it was read.
TEST(BeatFile, WhatAFileHoldsComesBackFromASlotUnchanged)
{
    // Puts values at the ends of their ranges: the highest tempo, volume 0, and the smallest and
    // largest step counts, 2 and 64.
    json edges = json::parse(beat_file::Write(test::FullSession(5)));
    edges["tempo"] = 240;
    edges["leads"]["volume"] = 0;
    edges["drums"]["sets"][0]["steps"] = 2;
    edges["bass"]["sets"][3]["steps"] = 64;
    const std::vector<std::string> documents = {kCoreOnly, beat_file::Write(test::FullSession(2)),
                                                beat_file::Write(test::FullSession(9)), edges.dump()};
    for (std::size_t d = 0; d < documents.size(); ++d)
    {
        SCOPED_TRACE(d);
        const beat_file::ReadResult read = beat_file::Read(documents[d]);
        ASSERT_TRUE(read.session) << read.error;
        // A new store for each document, so that no key from the beat before can fill in one that
        // Save left out.
        MemoryPreferenceStore store;
        ASSERT_TRUE(beat_slots::Save(store, beat_slots::kFirst, *read.session, ""));
        // Compared with what was read, not with the text, because the defaults filled in by Read
        // have to survive the slot as well.
        EXPECT_TRUE(LoadSession(store, beat_slots::kFirst) == *read.session);
    }
}

// A damaged or foreign document and the field its refusal must name.
struct RefusalCase
{
    std::string name;
    std::function<void(json&)> damage; // applied to a valid full beat; null: `text` is the document
    // A part of the expected message, usually the path of the field; positions in lists count from
    // 0.
    std::string says;
    // Has a default so that cases with a damage function can leave it out.
    std::string text = {};
};

class RefusedBeatFile : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusedBeatFile, IsRefusedNamingTheField)
{
    const RefusalCase& c = GetParam();
    std::string text = c.text;
    // An empty function means the text is used as it stands. Otherwise the damage is done to a
    // valid beat, so the one changed field is the reason for the refusal.
    if (c.damage)
    {
        json document = json::parse(beat_file::Write(test::FullSession(4)));
        c.damage(document);
        text = document.dump();
    }
    const beat_file::ReadResult read = beat_file::Read(text);
    EXPECT_FALSE(read.session);
    // Searches for a part of the message, so a case may give just the path and leave the rest of
    // the wording free.
    EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
}

// Many numbers lie just past a limit: set 4 where 0 to 3 are allowed, 66 steps where 64 is the
// most, preset 8 where 7 is the last. 17 steps are within the range but odd. "Snare" is a sound
// the drums accept, yet the bass must refuse it, so names are checked group by group. A null pitch
// is covered because the JSON library writes NaN as null.
INSTANTIATE_TEST_SUITE_P(
    Documents, RefusedBeatFile,
    ::testing::Values(
        RefusalCase{"NotJson", nullptr, "not a JSON document", "{\"format\": \"wubforge-beat\", "},
        RefusalCase{"Empty", nullptr, "not a JSON document", ""},
        RefusalCase{"AList", nullptr, "the beat: expected an object", "[1, 2, 3]"},
        RefusalCase{"ForeignDocument", nullptr, "format: is missing", R"({"name": "my song", "bpm": 120})"},
        RefusalCase{"OtherFormat", [](json& d) { d["format"] = "drum-kit"; },
                    "format: this is not a Wubforge beat"},
        RefusalCase{"NewerVersion", [](json& d) { d["version"] = 2; }, "version: 2 is newer"},
        RefusalCase{"TempoAsText", [](json& d) { d["tempo"] = "fast"; }, "tempo: expected a whole number"},
        RefusalCase{"FractionalTempo", [](json& d) { d["tempo"] = 120.5; }, "tempo: expected a whole number"},
        RefusalCase{"TempoTooHigh", [](json& d) { d["tempo"] = 500; }, "tempo: 500 is outside 10 to 240"},
        RefusalCase{"NoBass", [](json& d) { d.erase("bass"); }, "bass: is missing"},
        RefusalCase{"CurrentSetFour", [](json& d) { d["samples"]["current_set"] = 4; },
                    "samples.current_set: 4 is outside 0 to 3"},
        RefusalCase{"OddStepCount", [](json& d) { d["drums"]["sets"][2]["steps"] = 17; },
                    "drums.sets[2].steps: 17 is odd"},
        RefusalCase{"StepCountBeyond64", [](json& d) { d["bass"]["sets"][0]["steps"] = 66; },
                    "bass.sets[0].steps: 66 is outside 2 to 64"},
        RefusalCase{"Step64",
                    [](json& d) {
                        // Step 3 is valid and 64 is the first beyond the last step, 63. The
                        // message must therefore point to the second entry, [1].
                        d["bass"]["sets"][1]["rows"][2] = json::array({3, 64});
                    },
                    "bass.sets[1].rows[2][1]: 64 is outside 0 to 63"},
        RefusalCase{"NegativeStep", [](json& d) { d["drums"]["sets"][0]["rows"][0] = json::array({-1}); },
                    "drums.sets[0].rows[0][0]: -1 is outside"},
        RefusalCase{"FiveSets", [](json& d) { d["drums"]["sets"].push_back(json::object()); },
                    "drums.sets: holds 5 entries, at most 4"},
        RefusalCase{"SevenRows", [](json& d) { d["samples"]["sets"][0]["rows"].push_back(json::array()); },
                    "samples.sets[0].rows: holds 7 entries"},
        RefusalCase{"UnknownSound", [](json& d) { d["samples"]["sounds"][3] = "Didgeridoo 9"; },
                    "samples.sounds[3]: \"Didgeridoo 9\" is not a sound"},
        RefusalCase{"SoundClimbingOut", [](json& d) { d["drums"]["sounds"][0] = "../../etc/passwd"; },
                    "drums.sounds[0]"},
        RefusalCase{"DrumSoundOnBass", [](json& d) { d["bass"]["sounds"][0] = "Snare"; }, "bass.sounds[0]"},
        RefusalCase{"FiveSounds", [](json& d) { d["drums"]["sounds"].erase(5); },
                    "drums.sounds: holds 5 names"},
        RefusalCase{"SoundAsNumber", [](json& d) { d["drums"]["sounds"][1] = 7; },
                    "drums.sounds[1]: expected a sound name"},
        RefusalCase{"CutoffBelow20Hertz",
                    [](json& d) { d["drums"]["effects"][0]["high_pass"]["cutoff"] = 5; },
                    "drums.effects[0].high_pass.cutoff: 5 is outside 20 to 20000"},
        RefusalCase{"ReverbPreset8", [](json& d) { d["bass"]["effects"][5]["reverb"]["preset"] = 8; },
                    "bass.effects[5].reverb.preset: 8 is outside 1 to 7"},
        RefusalCase{"SwitchAsText", [](json& d) { d["samples"]["effects"][2]["echo"]["on"] = "yes"; },
                    "samples.effects[2].echo.on: expected true or false"},
        RefusalCase{"NaNLikePitch", [](json& d) { d["drums"]["effects"][1]["pitch"] = nullptr; },
                    "drums.effects[1].pitch: expected a number"},
        RefusalCase{"VolumeSeventeen", [](json& d) { d["leads"]["volume"] = 17; },
                    "leads.volume: 17 is outside"},
        RefusalCase{"PanBeyondRight", [](json& d) { d["leads"]["pan"] = 1.5; },
                    "leads.pan: 1.5 is outside -1 to 1"},
        RefusalCase{"PadOfAnotherSet",
                    [](json& d)
                    {
                        // Four pads belong to each group, so pad 6 = 1 * 4 + 2 is set 2 of the
                        // bass. Both values are allowed on their own and only their combination is
                        // refused; setting the bass to 0 here makes sure that they disagree.
                        d["bass"]["current_set"] = 0;
                        d["current_pad"] = 6;
                    },
                    "current_pad: pad 6 is set 2 of bass, whose current_set is 0"}),
    [](const auto& info) { return info.param.name; });
} // namespace
} // namespace wf
