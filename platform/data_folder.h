// The app's data folder: recordings, thumbnails, the preference store and the log live here.
// Chosen once at start-up (UI thread): --data-dir, else WUBFORGE_DATA_DIR, else $XDG_DATA_HOME/wubforge,
// else ~/.local/share/wubforge.
#pragma once

#include <filesystem>
#include <optional>

namespace wf
{
class DataFolder
{
public:
    // The folder the rules above pick, without touching the disk; a folder given on the command line
    // is taken as it is, even empty (which Use refuses).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& commandLineDir);
    // Makes `folder` the data folder of this process and creates it if missing; false (with a log line)
    // when it is empty or can't be made.
    static bool Use(const std::filesystem::path& folder);
    // The data folder in use (created on first use from the environment if none was chosen).
    static const std::filesystem::path& Path();
    // A file inside the data folder.
    static std::filesystem::path File(const std::filesystem::path& name) { return Path() / name; }
};
} // namespace wf
