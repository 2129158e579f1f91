// Sets the locale variables (LC_ALL, LC_MESSAGES, LANG) for as long as it lives and puts back what
// was there; a null value unsets one. Test thread only.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace wf::test
{
class LocaleEnvironment
{
  public:
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang)
    {
        for (const char* name : kVariables)
            if (const char* value = std::getenv(name)) _saved.emplace_back(name, value);
        Set(lcAll, lcMessages, lang);
    }
    ~LocaleEnvironment()
    {
        Set(nullptr, nullptr, nullptr);
        for (const auto& [name, value] : _saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    void Set(const char* lcAll, const char* lcMessages, const char* lang)
    {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i)
            if (values[i] == nullptr)
                ::unsetenv(kVariables[i]);
            else
                ::setenv(kVariables[i], values[i], 1);
    }

  private:
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> _saved;
};
} // namespace wf::test
