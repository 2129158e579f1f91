// The few key-value store operations the splash and the start-up hint need (message thread).
// The app hands in its preference store; tests use MemoryKeyStore.
#pragma once

#include <map>
#include <string>

namespace wf
{
class KeyStore
{
public:
    virtual ~KeyStore() = default;
    virtual int GetInt(const std::string& key, int fallback) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    // Makes the writes so far permanent.
    virtual void Save() = 0;
};

class MemoryKeyStore final : public KeyStore
{
public:
    int GetInt(const std::string& key, int fallback) override
    {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    void SetInt(const std::string& key, int value) override { values[key] = value; }
    void Save() override { ++saves; }

    std::map<std::string, int> values;
    int saves = 0;
};
} // namespace wf
