// A start-up service of the platform that reports once that it is ready (message thread).
// The desktop has no such services: the app makes them ready at once.
#pragma once

#include <functional>
#include <vector>

namespace wf
{
class StartupService
{
public:
    // Calls handler once the service is ready: at once when it already is. Each handler is
    // called once and then dropped.
    void OnReady(std::function<void()> handler);
    // Reports readiness; a second report does nothing.
    void ReportReady();
    bool Ready() const { return _ready; }

private:
    bool _ready = false;
    std::vector<std::function<void()>> _handlers;
};

// A one-shot completion signal; completing it twice has no further effect.
class ReadySignal
{
public:
    void Complete() { _complete = true; }
    bool IsComplete() const { return _complete; }

private:
    bool _complete = false;
};
} // namespace wf
