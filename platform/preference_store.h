// The one typed interface of the key-value preference store: ints, floats and strings under string
// keys, read with a default, written until an explicit Save(). The app uses the SQLite store
// (Preferences); tests and the headless commands use MemoryPreferenceStore. Message thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace wf
{
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    // The value under `key`, or `def` when the key is missing or holds another type.
    virtual int GetInt(std::string_view key, int def = 0) const = 0;
    virtual float GetFloat(std::string_view key, float def = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
    // Writes a value, replacing any value and type the key had.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // True when the key holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Makes the writes so far permanent; false when they could not be kept.
    virtual bool Save() = 0;
};

// A store that lives in memory only; Save() counts the saves.
class MemoryPreferenceStore final : public PreferenceStore
{
public:
    int GetInt(std::string_view key, int def = 0) const override { return Get<int>(key, def); }
    float GetFloat(std::string_view key, float def = 0.0f) const override { return Get<float>(key, def); }
    std::string GetString(std::string_view key, std::string_view def = {}) const override
    {
        return Get<std::string>(key, std::string(def));
    }
    void SetInt(std::string_view key, int value) override { _values[std::string(key)] = value; }
    void SetFloat(std::string_view key, float value) override { _values[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override
    {
        _values[std::string(key)] = std::string(value);
    }
    bool HasKey(std::string_view key) const override { return _values.find(key) != _values.end(); }
    void DeleteKey(std::string_view key) override
    {
        if (auto it = _values.find(key); it != _values.end())
            _values.erase(it);
    }
    bool Save() override
    {
        ++saves;
        return true;
    }
    // Keys held, of any type.
    std::size_t Size() const { return _values.size(); }

    int saves = 0;

private:
    template <typename T>
    T Get(std::string_view key, T def) const
    {
        auto it = _values.find(key);
        if (it == _values.end())
            return def;
        const T* value = std::get_if<T>(&it->second);
        return value != nullptr ? *value : def;
    }

    // Looked up by any string view, without making a string of it first.
    struct KeyHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    std::unordered_map<std::string, std::variant<int, float, std::string>, KeyHash, std::equal_to<>> _values;
};
} // namespace wf
