// One window per data folder: the lock on the folder refuses a second holder, in this process or
// another, and lets go whenever its holder ends, however it ends.
#include "platform/instance_lock.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wf
{
namespace
{
namespace fs = std::filesystem;

TEST(InstanceLock, SecondLockOnOneFolderIsRefusedUntilTheFirstGoes)
{
    test::TempFolder folder;
    fs::create_directory(folder / "other");
    fs::create_directory_symlink(folder.Path(), folder / "other" / "link");
    {
        InstanceLock first(folder.Path());
        ASSERT_TRUE(first.Held());
        EXPECT_TRUE(InstanceLock(folder.Path()).HeldElsewhere());
        // The same folder under other spellings is the same folder.
        EXPECT_TRUE(InstanceLock(folder / "other" / "..").HeldElsewhere());
        EXPECT_TRUE(InstanceLock(folder / "other" / "link").HeldElsewhere());
        // Another folder is free.
        EXPECT_TRUE(InstanceLock(folder / "other").Held());
    }
    EXPECT_TRUE(fs::exists(folder / "wubforge.lock"));
    EXPECT_TRUE(InstanceLock(folder.Path()).Held()) << "the lock file left behind blocks a new start";
}

TEST(InstanceLock, LockOfAKilledProcessIsFreeAtOnce)
{
    test::TempFolder folder;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        InstanceLock lock(folder.Path());
        const char answer = lock.Held() ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_TRUE(InstanceLock(folder.Path()).HeldElsewhere()) << "a live process's lock was not seen";

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(folder / "wubforge.lock"));
    EXPECT_TRUE(InstanceLock(folder.Path()).Held()) << "a dead process's lock file still blocks";
}

TEST(InstanceLock, ProgramsStartedWhileHoldingItDoNotKeepIt)
{
    test::TempFolder folder;
    pid_t sleeper = 0;
    {
        InstanceLock lock(folder.Path());
        ASSERT_TRUE(lock.Held());
        // Like a browser opened for a link: it lives on after the lock's holder lets go.
        const char* argv[] = {"sleep", "30", nullptr};
        ASSERT_EQ(::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    }
    EXPECT_TRUE(InstanceLock(folder.Path()).Held()) << "a started program inherited the lock";
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

TEST(InstanceLock, FolderWithoutRoomForTheLockIsUnguardedWithALogLine)
{
    test::TempFolder folder;
    test::CapturedLog log;
    InstanceLock lock(folder / "missing");
    EXPECT_EQ(lock.Result(), InstanceLock::State::Unavailable);
    EXPECT_EQ(log.Count("wubforge.lock"), 1);
}
} // namespace
} // namespace wf
