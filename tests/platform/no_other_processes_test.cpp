// A process that forbade itself other processes starts neither a program nor a fork of itself, while it
// still opens files and starts threads; the process that did not forbid it is untouched.
#include "platform/no_other_processes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace wf
{
namespace
{
// The error of starting /bin/true and waiting for it: 0 when it ran and succeeded.
int RunTrue()
{
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ); error != 0) return error;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return errno;
    // A child that could not run its program ends with a failure of its own.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : EPERM;
}

// In a process of its own: forbids other processes, then ends with 0 when neither a program nor a fork
// starts, while files still open and threads still start (and work).
[[noreturn]] void ForbidAndTry()
{
    if (!ForbidOtherProcesses()) std::_Exit(3); // no filter on this system
    if (RunTrue() != EPERM) std::_Exit(1);
    if (::fork() != -1 || errno != EPERM) std::_Exit(2);
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    int sum = 0;
    std::thread([&] { sum = 2 + 2; }).join();
    std::_Exit(fd >= 0 && sum == 4 ? 0 : 4);
}

TEST(NoOtherProcesses, NeitherProgramNorForkStartsButFilesAndThreadsWork)
{
    if (::prctl(PR_GET_SECCOMP) < 0) GTEST_SKIP() << "this system has no system-call filters";
    ASSERT_EQ(RunTrue(), 0) << "this machine runs /bin/true";
    EXPECT_EXIT(ForbidAndTry(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(RunTrue(), 0) << "the test process itself may still start programs";
}
} // namespace
} // namespace wf
