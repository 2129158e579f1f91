/*
 * Sends each log line to up to three places: stderr, an append-only file and an observer callback.
 * The three level functions all end in Write, which shares one mutex-guarded state with the
 * setters. A setter called from another thread therefore takes effect between lines, never inside
 * one.
 */
#include "platform/log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

namespace wf
{
namespace
{
struct LogState
{
    std::mutex mutex;
    std::ofstream file;
    bool quiet = false;
    Log::Observer observer;
};

// Built on first use, so logging already works while other static objects are being constructed.
LogState& State()
{
    static LogState state;
    return state;
}

const char* LevelWord(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}
} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Quiet silences stderr only; the file and the observer still get the line. The explicit
    // length is needed because a string_view need not end in a null.
    if (!state.quiet)
        std::fprintf(stderr, "wubforge %s: %.*s\n", LevelWord(level), static_cast<int>(line.size()), line.data());
    if (state.file.is_open())
    {
        char stamp[32] = {};
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        state.file << stamp << ' ' << LevelWord(level) << ": " << line << '\n';
        // Flushed per line, so what was logged before a crash is already out of the stream's
        // buffer.
        state.file.flush();
    }
    // Runs with the mutex held, and that mutex is not recursive: an observer must not call Log
    // itself.
    if (state.observer)
        state.observer(level, line);
}

void Log::SetFile(const std::filesystem::path& file)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Closed first because opening a stream that is already open fails; an empty path then just
    // leaves file logging off.
    state.file.close();
    if (!file.empty())
        state.file.open(file, std::ios::app);
}

void Log::SetQuiet(bool quiet)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.quiet = quiet;
}

void Log::SetObserver(Observer observer)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.observer = std::move(observer);
}
} // namespace wf
