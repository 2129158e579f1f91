// Plain log lines ("Audio Clip can not be null.") to stderr and to the log file of the data folder.
// Any thread but the audio thread may log; the audio thread never does.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace wf
{
enum class LogLevel
{
    Info,
    Warning,
    Error
};

class Log
{
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Also append every line to this file (created if missing). An empty path stops file logging.
    static void SetFile(const std::filesystem::path& file);
    // Silences stderr (tests keep their output readable); the file and the observer still get lines.
    static void SetQuiet(bool quiet);
    // Lets a test see every line written; pass an empty function to stop.
    using Observer = std::function<void(LogLevel, std::string_view)>;
    static void SetObserver(Observer observer);
};
} // namespace wf
