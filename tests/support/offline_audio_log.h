// Collects the log lines written while it lives, so a test can check what was said (and how often).
#pragma once

#include "platform/log.h"

#include <mutex>
#include <string>
#include <vector>

namespace wf::test
{
class CapturedLog
{
public:
    CapturedLog()
    {
        Log::SetObserver([this](LogLevel, std::string_view line) {
            std::lock_guard lock(_mutex);
            _lines.emplace_back(line);
        });
    }
    ~CapturedLog() { Log::SetObserver({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    // Lines that contain `part`.
    int Count(std::string_view part) const
    {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& line : _lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::size_t Size() const
    {
        std::lock_guard lock(_mutex);
        return _lines.size();
    }
    // Forgets what was said so far, so a test can check what one step says.
    void Clear()
    {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};
} // namespace wf::test
