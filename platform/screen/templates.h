// Templates: named factories that build a subtree, copied under a parent by name (message thread).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace wf
{
class ScreenObject;

class Templates
{
public:
    using Factory = std::function<std::unique_ptr<ScreenObject>()>;

    // The templates of the running app.
    static Templates& Shared();

    // Registers (or replaces) a template.
    void Register(const std::string& name, Factory factory);
    bool Has(const std::string& name) const { return _factories.count(name) != 0; }
    // Builds a copy as the last child of parent and returns it; null with a log line when the name
    // is unknown or the factory builds nothing.
    ScreenObject* Instantiate(const std::string& name, ScreenObject& parent);
    void Clear() { _factories.clear(); }

private:
    std::map<std::string, Factory> _factories;
};
} // namespace wf
