#include "shell/reminders_autostart.h"

#include "platform/files.h"
#include "platform/log.h"

#include <cstdlib>
#include <system_error>

namespace wf
{
namespace
{
// One argument of an Exec line, quoted: the quoting puts a backslash before a double quote, backtick,
// dollar or backslash, the string value then doubles every backslash, and a percent sign is doubled
// so it is not read as a field code.
std::string ExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument)
    {
        if (c == '\\')
            quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            (quoted += "\\\\") += c;
        else if (c == '%')
            quoted += "%%";
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Texts of the entry can not span lines.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}
} // namespace

std::filesystem::path AutostartFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / "autostart";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "autostart";
    return {};
}

std::string AutostartEntryText(const std::filesystem::path& executable,
                               const std::filesystem::path& dataFolder)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Wubforge reminders\n"
           "Comment=Shows the groovebox's reminders when they are due\n"
           "Exec=" +
           OneLine(ExecArgument(executable.string()) + " --data-dir " + ExecArgument(dataFolder.string()) +
                   " --deliver-reminders") +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool InstallAutostartEntry(const std::filesystem::path& folder, const std::filesystem::path& executable,
                           const std::filesystem::path& dataFolder)
{
    if (folder.empty())
    {
        Log::Warning("No autostart folder (neither XDG_CONFIG_HOME nor HOME is set): reminders can not "
                     "be shown at login");
        return false;
    }
    const std::string text = AutostartEntryText(executable, dataFolder);
    const std::filesystem::path file = folder / kReminderAutostartName;
    // Left alone when it already says the same (a missing file is no problem worth a log line).
    if (const auto present = Files::Exists(file) ? Files::ReadAll(file) : std::nullopt;
        present && std::string(present->begin(), present->end()) == text)
        return true;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        Log::Warning("Autostart folder " + folder.string() + " can not be made: " + error.message());
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!Files::WriteAll(file, std::span<const std::uint8_t>(bytes, text.size()))) return false;
    Log::Info("Reminders at login: " + file.string());
    return true;
}

bool RemoveAutostartEntry(const std::filesystem::path& folder)
{
    if (folder.empty()) return true;
    const std::filesystem::path file = folder / kReminderAutostartName;
    if (!Files::Exists(file)) return true;
    return Files::Delete(file);
}
} // namespace wf
