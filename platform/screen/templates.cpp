/*
 * Looks up a factory by name in one shared table, runs it and hands the new subtree to the parent,
 * which owns it from then on.
 */
#include "platform/screen/templates.h"

#include "platform/log.h"
#include "platform/screen/screen_object.h"

namespace wf
{
Templates& Templates::Shared()
{
    static Templates templates;
    return templates;
}

void Templates::Register(const std::string& name, Factory factory) { _factories[name] = std::move(factory); }

ScreenObject* Templates::Instantiate(const std::string& name, ScreenObject& parent)
{
    auto it = _factories.find(name);
    // An empty factory counts as unknown, though Has reports its name, because calling it would
    // throw.
    if (it == _factories.end() || !it->second)
    {
        Log::Warning("No screen template named \"" + name + "\"");
        return nullptr;
    }
    std::unique_ptr<ScreenObject> copy = it->second();
    if (copy == nullptr)
    {
        Log::Warning("Screen template \"" + name + "\" built nothing");
        return nullptr;
    }
    return &parent.AdoptChild(std::move(copy));
}
} // namespace wf
