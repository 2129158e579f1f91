#include "platform/no_other_processes.h"

#if defined(__linux__)
#include <cerrno>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace wf
{
bool ForbidOtherProcesses() noexcept
{
#if defined(__linux__) && defined(SECCOMP_MODE_FILTER) && (defined(__x86_64__) || defined(__aarch64__))
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
    constexpr unsigned kOtherNumbering = 0x40000000; // x32 calls, whose numbers mean other calls
    constexpr unsigned kFork = __NR_fork, kVfork = __NR_vfork;
#else
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
    constexpr unsigned kOtherNumbering = 0xffffffff;
    constexpr unsigned kFork = __NR_execve, kVfork = __NR_execve; // no such calls there
#endif
    constexpr unsigned kRefuse = SECCOMP_RET_ERRNO | EPERM;
    // A clone that makes a thread goes through; any other new process, and any program, is refused.
    // clone3, whose flags the filter cannot read, answers "not there", so the C library makes its
    // threads with clone instead. A call of another numbering (another architecture's, or x32's) is
    // refused outright: this process makes none.
    sock_filter filter[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        /* 2 */ BPF_STMT(BPF_RET | BPF_K, kRefuse),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kOtherNumbering, 8, 0),
        /* 5 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execve, 7, 0),
        /* 6 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_execveat, 6, 0),
        /* 7 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kFork, 5, 0),
        /* 8 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kVfork, 4, 0),
        /* 9 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 4, 0),
        /* 10 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 4),
        /* 11 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])), // its flags' low half
        /* 12 */ BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 2, 0),
        /* 13 */ BPF_STMT(BPF_RET | BPF_K, kRefuse),
        /* 14 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        /* 15 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // Without this a process that may not gain privileges could not install a filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}
} // namespace wf
