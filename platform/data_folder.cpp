/*
 * Keeps one process-wide folder path in a function-local static: Use creates the folder and stores
 * its path, and Path hands it out, first running Resolve and Use itself while none is stored.
 */
#include "platform/data_folder.h"

#include "platform/log.h"

#include <cstdlib>
#include <system_error>

namespace wf
{
namespace
{
std::filesystem::path& Current()
{
    static std::filesystem::path current;
    return current;
}

std::filesystem::path FromEnvironment(const char* name)
{
    // A variable set to nothing counts as unset, so Resolve moves on to its next choice.
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? std::filesystem::path(value) : std::filesystem::path();
}
} // namespace

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& commandLineDir)
{
    if (commandLineDir)
        return *commandLineDir; // even when empty: Use refuses it rather than quietly choosing another
    // Taken whole, while the shared places below get a subfolder: XDG_DATA_HOME=/srv/data gives
    // /srv/data/wubforge.
    if (auto dir = FromEnvironment("WUBFORGE_DATA_DIR"); !dir.empty())
        return dir;
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty())
        return xdg / "wubforge";
    if (auto home = FromEnvironment("HOME"); !home.empty())
        return home / ".local" / "share" / "wubforge";
    return std::filesystem::temp_directory_path() / "wubforge";
}

bool DataFolder::Use(const std::filesystem::path& folder)
{
    if (folder.empty())
    {
        Log::Error("Data folder can not be used: no folder name was given");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
    {
        Log::Error("Data folder can not be created: " + folder.string() + " (" + error.message() + ")");
        return false;
    }
    // Stored as absolute, so a later change of working directory does not move it.
    Current() = std::filesystem::absolute(folder, error);
    if (error)
        Current() = folder;
    return true;
}

const std::filesystem::path& DataFolder::Path()
{
    // After a failed Use the path is still empty, so the next call tries again.
    if (Current().empty())
        Use(Resolve(std::nullopt));
    return Current();
}
} // namespace wf
