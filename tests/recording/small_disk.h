// A small memory file system mounted for one test, so a recording can run out of disk. Mounting needs
// root; Mounted() is false elsewhere and the test skips. Test thread only.
#pragma once

#include "support/temp_folder.h"

#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace wf::test
{
class SmallDisk
{
  public:
    explicit SmallDisk(const std::string& size = "256k") : _path(_folder / "disk")
    {
        std::filesystem::create_directory(_path);
        _mounted = ::mount("tmpfs", _path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (_mounted) ::umount2(_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return _mounted; }
    const std::filesystem::path& Path() const { return _path; }

  private:
    TempFolder _folder;
    std::filesystem::path _path;
    bool _mounted = false;
};
} // namespace wf::test
