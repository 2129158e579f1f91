/*
 * Holds handlers until the first readiness report, then runs them in the order added; a handler
 * that registers another has it run at once.
 */
#include "shell/startup_service.h"

namespace wf
{
void StartupService::OnReady(std::function<void()> handler)
{
    if (!handler)
        return;
    if (_ready)
        handler();
    else
        _handlers.push_back(std::move(handler));
}

void StartupService::ReportReady()
{
    if (_ready)
        return;
    _ready = true;
    std::vector<std::function<void()>> handlers;
    handlers.swap(_handlers);
    for (auto& handler : handlers)
        handler();
}
} // namespace wf
