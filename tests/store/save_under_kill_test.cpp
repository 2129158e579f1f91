// A save killed at any moment: a child process saves beats into the slots of a real store file without
// pause and is killed with SIGKILL at a random moment, again and again; after every kill each slot holds
// either nothing or one whole beat, the one its date line names.
#include "platform/preferences.h"
#include "store/beat_slots.h"
#include "store/sample_sessions.h"
#include "store/session_io.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace wf
{
namespace
{
constexpr const char* kStoreVariable = "WUBFORGE_KILLED_SAVE_STORE";
constexpr const char* kFirstVersionVariable = "WUBFORGE_KILLED_SAVE_FROM";
// The child creates this file once its first save is on disk.
constexpr const char* kSavingVariable = "WUBFORGE_KILLED_SAVE_SAVING";

// The date line carries the version, so the check knows which beat the slot must hold.
std::string DateOf(int version)
{
    return "version " + std::to_string(version);
}
int SlotOf(int version)
{
    return version % beat_slots::kLast + 1;
}

// The child: saves version after version until it is killed. Runs only when the parent asks for it.
TEST(KilledSave, DISABLED_ChildSavesUntilKilled)
{
    const char* file = std::getenv(kStoreVariable);
    const char* from = std::getenv(kFirstVersionVariable);
    if (file == nullptr || from == nullptr)
        GTEST_SKIP() << "run by KilledSave.EverySlotHoldsItsOldOrItsNewBeat";
    const char* saving = std::getenv(kSavingVariable);
    Preferences store{std::filesystem::path(file)};
    for (int version = std::atoi(from);; ++version)
    {
        ASSERT_TRUE(beat_slots::Save(store, SlotOf(version), test::FullSession(version), DateOf(version)));
        if (saving != nullptr && version == std::atoi(from)) std::ofstream{saving};
    }
}

pid_t SpawnChild(const std::filesystem::path& store, int firstVersion, const std::filesystem::path& saving)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> arguments = {self, "--gtest_filter=KilledSave.DISABLED_ChildSavesUntilKilled",
                                          "--gtest_also_run_disabled_tests"};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // A sharded run's settings would leave the child's one case to some other shard.
        if (std::string(*e).rfind("GTEST_", 0) != 0)
            environment.emplace_back(*e);
    }
    environment.push_back(std::string(kStoreVariable) + "=" + store.string());
    environment.push_back(std::string(kFirstVersionVariable) + "=" + std::to_string(firstVersion));
    environment.push_back(std::string(kSavingVariable) + "=" + saving.string());
    auto pointers = [](std::vector<std::string>& strings)
    {
        std::vector<char*> out;
        for (auto& s : strings)
            out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    };
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int rc = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : -1;
}

TEST(KilledSave, EverySlotHoldsItsOldOrItsNewBeat)
{
    test::TempFolder folder;
    const auto file = folder / "preferences.db";
    std::mt19937 random(20250303);
    std::uniform_int_distribution<int> delay(0, 120);
    int firstVersion = 1;
    int newest = 0;
    for (int round = 0; round < 16; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto saving = folder / "saving";
        std::filesystem::remove(saving);
        const pid_t child = SpawnChild(file, firstVersion, saving);
        ASSERT_GT(child, 0);
        // Once its first save is on disk it saves without pause: kill it mid-way through whatever it
        // is doing then.
        for (int wait = 0; wait < 6000 && !std::filesystem::exists(saving); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(saving)) << "the child never saved";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

        Preferences store(file);
        ASSERT_TRUE(store.IsPersistent());
        for (int slot = beat_slots::kFirst; slot <= beat_slots::kLast; ++slot)
        {
            SCOPED_TRACE("slot " + std::to_string(slot));
            if (!beat_slots::HoldsBeat(store, slot))
            {
                EXPECT_EQ(beat_slots::Date(store, slot), "");
                continue;
            }
            const std::string date = beat_slots::Date(store, slot);
            ASSERT_EQ(date.rfind("version ", 0), 0u) << date;
            const int version = std::stoi(date.substr(8));
            EXPECT_EQ(SlotOf(version), slot);
            EXPECT_TRUE(LoadSession(store, slot) == test::FullSession(version)) << "a mixed or half beat";
            newest = std::max(newest, version);
        }
        // The next child goes on after the newest beat, so every version names one beat.
        firstVersion = newest + 1;
    }
    EXPECT_GE(newest, 16) << "a round without a save";
}
} // namespace
} // namespace wf
