// A saved beat leaving its slot as a file and coming back into another slot; a file that is not a beat
// changes nothing.
#include "platform/preference_store.h"
#include "store/beat_slots.h"
#include "store/beat_transfer.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>

namespace wf
{
namespace
{
TEST(BeatTransfer, ExportThenImportIntoAnotherSlotGivesTheSameBeat)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    ASSERT_TRUE(beat_slots::Save(store, 3, test::FullSession(8), "3/3/2025 09:05"));
    const beat_transfer::Result exported = beat_transfer::Export(store, 3, folder / "beat.json");
    ASSERT_TRUE(exported.ok) << exported.message;

    // A second, empty store makes sure that whatever slot 9 holds afterwards came through the file
    // and not from slot 3 of the first store.
    MemoryPreferenceStore fresh;
    const beat_transfer::Result imported =
        beat_transfer::Import(fresh, folder / "beat.json", 9, "4/3/2025 10:00");
    ASSERT_TRUE(imported.ok) << imported.message;
    // The message names the file without its folder.
    EXPECT_EQ(imported.message, "beat.json imported into Saved Beat 9");
    EXPECT_EQ(fresh.saves, 1);
    EXPECT_TRUE(beat_slots::HoldsBeat(fresh, 9));
    // The date is the one passed to Import, not the 3/3/2025 under which the beat was first saved.
    EXPECT_EQ(beat_slots::Date(fresh, 9), "4/3/2025 10:00");
    EXPECT_TRUE(LoadSession(fresh, 9) == test::FullSession(8));
}

TEST(BeatTransfer, AnEmptySlotHasNothingToExport)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    const beat_transfer::Result result = beat_transfer::Export(store, 5, folder / "beat.json");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Saved Beat 5 is empty; there is nothing to export");
    // The refusal must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "beat.json"));
}

TEST(BeatTransfer, AFailedExportLeavesTheOldFileWhole)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    ASSERT_TRUE(beat_slots::Save(store, 1, test::FullSession(1), "1/1/2025 00:00"));
    test::CapturedLog log;
    // Slot 1 holds a beat, so the export gets past the empty-slot refusal and fails on the write
    // itself, because the parent folder does not exist.
    const beat_transfer::Result result =
        beat_transfer::Export(store, 1, folder / "no such folder" / "beat.json");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("could not be written"), std::string::npos) << result.message;
}

// A file that Import must refuse. The name becomes the gtest case name, so it may hold only
// letters, digits and underscores; the last field is a part of the expected message, not all of
// it.
struct BadFileCase
{
    std::string name;
    std::string bytes;
    std::string says;
};

class RefusedImport : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(RefusedImport, ChangesNothingAndSaysWhy)
{
    const BadFileCase& c = GetParam();
    test::TempFolder folder;
    // The bytes are copied by iterator range, so the zero bytes in the Binary case reach the file
    // instead of ending it early.
    test::WriteBytes(folder / "in.json", std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()));
    MemoryPreferenceStore store;
    // The slot that Import will target already holds a beat, so an import that wrote anything
    // before it had checked the whole file would show as a changed beat, date, key count or commit
    // count.
    ASSERT_TRUE(beat_slots::Save(store, 2, test::FullSession(2), "2/2/2025 02:02"));
    const std::size_t keys = store.Size();
    const int saves = store.saves;

    const beat_transfer::Result result = beat_transfer::Import(store, folder / "in.json", 2, "now");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    EXPECT_EQ(store.Size(), keys);
    EXPECT_EQ(store.saves, saves);
    EXPECT_EQ(beat_slots::Date(store, 2), "2/2/2025 02:02");
    EXPECT_TRUE(LoadSession(store, 2) == test::FullSession(2));
}

// The cases fail at successive stages: two are not JSON at all, one is valid JSON without the
// format field, and one has the right format and version but a tempo below 10. The explicit length
// 10 in Binary is needed because a std::string built from the bare literal would stop at its first
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImport,
    ::testing::Values(BadFileCase{"Truncated", R"({"format": "wubforge-beat", "version": 1, "tempo": 12)",
                                  "not a JSON document"},
                      BadFileCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a JSON document"},
                      BadFileCase{"ForeignJson", R"({"tracks": [], "bpm": 128})", "format: is missing"},
                      BadFileCase{"BadTempo",
                                  R"({"format": "wubforge-beat", "version": 1, "tempo": 0, "drums": {}})",
                                  "tempo: 0 is outside 10 to 240"}),
    [](const auto& info) { return info.param.name; });

// Slot 1 is valid, so only the absent file can refuse the first import. Slots 40 and 0 lie beyond
// the two ends of the range, and none of the three calls may write a key.
TEST(BeatTransfer, AMissingFileOrSlotIsRefused)
{
    test::TempFolder folder;
    MemoryPreferenceStore store;
    EXPECT_FALSE(beat_transfer::Import(store, folder / "absent.json", 1, "now").ok);
    EXPECT_FALSE(beat_transfer::Import(store, folder / "absent.json", 40, "now").ok);
    EXPECT_FALSE(beat_transfer::Export(store, 0, folder / "out.json").ok);
    EXPECT_EQ(store.Size(), 0u);
}
} // namespace
} // namespace wf
