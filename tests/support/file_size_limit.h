// Caps the size of any file this process writes while it lives (a full disk without a disk): a write
// past the cap fails with EFBIG instead of raising SIGXFSZ. The cap is the whole process's.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace wf::test
{
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        rlimit small = _saved;
        small.rlim_cur = bytes;
        std::signal(SIGXFSZ, SIG_IGN);
        _set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the cap took effect.
    bool Set() const { return _set; }
    // Puts the old cap back (before the checks of a test, so they may write again).
    void Lift()
    {
        if (!_set) return;
        ::setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, SIG_DFL);
        _set = false;
    }

  private:
    rlimit _saved{};
    bool _set = false;
};
} // namespace wf::test
