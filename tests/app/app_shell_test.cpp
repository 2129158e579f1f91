// The app shell keeps the consent flags and the start count in the preference file of the data
// folder: each start of the app sees what the previous ones stored.
#include "app/app_shell.h"
#include "platform/data_folder.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/screen/theme.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

// Gives each test its own data folder, named after the process and the test so that parallel runs
// do not share a store.
class AppShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _folder = fs::temp_directory_path() / ("wf-shell-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process number may have left a folder behind, and its start
        // count would spoil the test.
        fs::remove_all(_folder);
        // A fatal failure in SetUp skips the test body, so no test starts the app without its own
        // data folder.
        ASSERT_TRUE(DataFolder::Use(_folder));
        juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
    }
    void TearDown() override
    {
        // JUCE keeps a plain pointer to the default look, so it is reset rather than left pointing
        // at the theme.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        fs::remove_all(_folder);
    }

    struct Start
    {
        bool hintShown; // the start-up hint is on the main screen two seconds in
        bool mainShown;
    };
    // One start of the app: two seconds of frames at 60 per second, then it closes.
    static Start RunOnce()
    {
        AppShell shell(std::make_unique<ManualClock>(1.0 / 60.0));
        shell.Open();
        shell.Loop().RunFrames(120);
        auto* main = shell.ScreenList().Find(1);
        // Both answers are read while the shell still lives. A missing screen 1 makes both false,
        // and mainShown also needs screen 0 to be gone.
        return {main != nullptr && main->FindByName("StartInfo") != nullptr,
                main != nullptr && main->ShownInHierarchy() && shell.ScreenList().Find(0) == nullptr};
    }
    fs::path File() const { return _folder / "preferences.db"; }

    fs::path _folder;
};

TEST_F(AppShellTest, FlagsAndStartCountSurviveRestarts)
{
    // Start 4 finds 3 stored and shows no hint, yet still stores 4: the count goes on past the
    // last hint.
    for (int start = 1; start <= 5; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        const Start seen = RunOnce();
        EXPECT_TRUE(seen.mainShown);
        EXPECT_EQ(seen.hintShown, start < 4) << "the hint shows on the first three starts only";
        // RunOnce has destroyed its shell by now, so this fresh store sees what that start left in
        // the file.
        Preferences stored(File());
        EXPECT_TRUE(stored.IsPersistent());
        EXPECT_EQ(stored.GetInt("allowConsent", 0), 1);
        EXPECT_EQ(stored.GetInt("termsAndPolicy", 0), 1);
        EXPECT_EQ(stored.GetInt("startinfo", 0), start);
    }
}

TEST_F(AppShellTest, OddOrDamagedStoresStartAfresh)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They return
        // void, as ASSERT_TRUE requires.
        void (*prepare)(const fs::path& file);
    };
    // The first case is a readable store with a wrong type and an odd flag value, the second a
    // file that cannot be read as a store. Both must end like a first start: count 1, flags 1.
    const Case cases[] = {
        {"start count stored as text",
         [](const fs::path& file) {
             Preferences p(file);
             p.SetString("startinfo", "many");
             p.SetInt("allowConsent", 7);
             ASSERT_TRUE(p.Save());
         }},
        {"file that is no store", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "not a store"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share the fixture's folder, so each begins by wiping what the previous one
        // stored.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        c.prepare(File());
        const Start seen = RunOnce();
        EXPECT_TRUE(seen.mainShown);
        EXPECT_TRUE(seen.hintShown);
        Preferences stored(File());
        EXPECT_EQ(stored.GetInt("startinfo", 0), 1);
        EXPECT_EQ(stored.GetInt("allowConsent", 0), 1);
        EXPECT_EQ(stored.GetInt("termsAndPolicy", 0), 1);
    }
}
TEST_F(AppShellTest, SavesWhileAnotherProgramLocksTheStoreLandOnceItLetsGo)
{
    {
        // Seeds a valid store with count 1, so the locked start below should bring it to 2.
        Preferences p(File());
        p.SetInt("startinfo", 1);
        ASSERT_TRUE(p.Save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // Holds SQLite's exclusive lock until the COMMIT below, so the shell's saves cannot be written
    // meanwhile.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto storedFlag = [&] {
        sqlite3_stmt* read = nullptr;
        // Reads through the connection that owns the lock, which its own lock does not block.
        // SQLite never treats text as equal to a blob, hence the cast of the key. A missing row
        // reads as 0.
        sqlite3_prepare_v2(other, "SELECT value FROM entries WHERE key = CAST('allowConsent' AS BLOB)", -1, &read,
                           nullptr);
        const int value = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : 0;
        sqlite3_finalize(read);
        return value;
    };

    // Set up before the shell so that its log lines are captured from the start.
    test::CapturedLog log;
    {
        AppShell shell(std::make_unique<ManualClock>(1.0 / 60.0));
        shell.Open();
        // The splash stores the consent flags and the hint its start count; both saves wait.
        shell.Loop().RunFrames(150);
        EXPECT_NE(shell.ScreenList().Find(1), nullptr);
        EXPECT_EQ(shell.ScreenList().Find(0), nullptr) << "the locked store held up the hand-over";
        // Two saves wait, but the delay is logged once.
        EXPECT_EQ(log.Count("delayed"), 1);
        EXPECT_EQ(storedFlag(), 0);

        ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        // Releasing the lock stores nothing by itself. No frame has run since, so the flag is
        // still missing; the 60 frames below, one second, give the retry its chance.
        EXPECT_EQ(storedFlag(), 0) << "the save landed before its retry";
        shell.Loop().RunFrames(60);
        EXPECT_EQ(log.Count("landed"), 1);
        EXPECT_EQ(storedFlag(), 1);
    }
    sqlite3_close(other);
    // Read after the shell and the other connection have closed, so the values come from the file.
    Preferences stored(File());
    EXPECT_EQ(stored.GetInt("allowConsent", 0), 1);
    EXPECT_EQ(stored.GetInt("termsAndPolicy", 0), 1);
    EXPECT_EQ(stored.GetInt("startinfo", 0), 2);
}
} // namespace
} // namespace wf
