// The key-value preference store: ints, floats and strings under string keys, kept in one SQLite file
// of the data folder ("preferences.db"). Writes wait in memory until Save() commits them all as one
// transaction, so a saved beat is never half on disk; closing without Save() drops them.
// UI thread only: every function here does file I/O and must never be called from the audio thread.
#pragma once

#include "platform/preference_store.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace wf
{
class Preferences final : public PreferenceStore
{
public:
    // Opens (or creates) the store at `file`; an empty path means "preferences.db" in the data folder.
    // A file that is not a valid store is moved aside with a log line and a fresh store starts.
    explicit Preferences(std::filesystem::path file = {});
    // Closes the store; writes not yet saved are discarded.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The value under `key`, or `def` when the key is missing or holds another type.
    int GetInt(std::string_view key, int def = 0) const override;
    float GetFloat(std::string_view key, float def = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view def = {}) const override;

    // Writes a value (replacing any value and type the key had); held until Save().
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    // True when the key holds a value of any type (pending writes included).
    bool HasKey(std::string_view key) const override;
    // Removes one key / every key; held until Save() like a write.
    void DeleteKey(std::string_view key) override;
    void DeleteAll();

    // Commits every write since the last save as one transaction; false (with a log line) when the
    // store can not be written, in which case the writes stay pending.
    bool Save() override;
    // True when there are writes that Save() has not committed yet.
    bool HasPendingWrites() const { return _deleteAllPending || !_pending.empty(); }
    // True when the store lives in its file; false when it fell back to memory (nothing can be saved).
    bool IsPersistent() const { return _persistent; }
    // The file of the store.
    const std::filesystem::path& File() const { return _file; }

private:
    struct Deleted
    {
    };
    using Value = std::variant<Deleted, int, float, std::string>;
    enum class Opened
    {
        Ok,
        NotAStore,
        Unavailable
    };

    Opened Open(const std::filesystem::path& file);
    void Close();
    void SetAside();
    // The pending write under `key`, else the saved value (Deleted when absent).
    Value Lookup(std::string_view key) const;
    Value ReadStored(std::string_view key) const;
    // Reads every saved entry into _stored; an SQLite error code when the file can not be read through.
    int LoadAll();
    bool Commit();

    std::filesystem::path _file;
    bool _persistent = false;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::map<std::string, Value, std::less<>> _stored;
    std::map<std::string, Value, std::less<>> _pending;
    bool _deleteAllPending = false;
};
} // namespace wf
