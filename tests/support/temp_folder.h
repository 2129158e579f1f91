// A fresh folder for one test's files, removed with everything in it when the test is done.
// Test thread only.
#pragma once

#include <filesystem>

namespace wf::test
{
// A new, empty folder under the system's temp folder with a name no other test (or run) shares.
// Removal restores owner permissions first, so a test may leave read-only folders behind.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};
} // namespace wf::test
