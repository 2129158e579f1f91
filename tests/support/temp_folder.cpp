/*
 * Makes a uniquely named folder under the system's temp folder and, on destruction, gives the
 * owner back access to its directories before deleting the tree.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>

namespace wf::test
{
namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    std::random_device random;
    _path = fs::temp_directory_path() / ("wubforge-test-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++) + "-" + std::to_string(random()));
    fs::create_directories(_path);
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, error);
    // The iterator opens a directory only when it steps on from it, so permissions added in the
    // body come in time for the descent.
    for (auto it = fs::recursive_directory_iterator(_path, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_directory(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(_path, error);
}
} // namespace wf::test
