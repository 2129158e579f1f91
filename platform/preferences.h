// The key-value preference store: ints, floats and strings under string keys, kept in one SQLite file
// of the data folder ("preferences.db"). Writes wait in memory until Save() commits them all as one
// transaction, so a saved beat is never half on disk; closing without Save() drops them.
// A save that finds the store busy (another program holds its write lock) waits for a few
// milliseconds at most, keeps its writes and is retried by RetrySave(); a read-only store is read
// and keeps nothing.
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

    // Commits every write since the last save as one transaction; false when the store can not be
    // written, in which case the writes stay pending. A busy or failing store delays the save (said
    // once in the log): its writes wait, as one transaction, for RetrySave().
    bool Save() override;
    // Tries a delayed save again without blocking; true once nothing waits (the log says when a
    // delayed save lands). The app calls it about once a second while IsSaveDelayed().
    bool RetrySave();
    // True while a Save() has not reached the file yet.
    bool IsSaveDelayed() const { return _saveDelayed; }
    // True when there are writes that Save() has not committed yet.
    bool HasPendingWrites() const
    {
        return _deleteAllPending || !_pending.empty() || _deleteAllSaving || !_saving.empty();
    }
    // True when saves reach the file; false when the store fell back to memory or is read-only.
    bool IsPersistent() const { return _persistent; }
    // True when the store was read from its file but the file or its folder can not be written:
    // changes live in memory only (the log said so once when it opened).
    bool IsReadOnly() const { return _readOnly; }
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
    // Opens the file read-only (when the file or its folder can not be written) and reads it.
    Opened OpenReadOnly(const std::filesystem::path& file);
    // Integrity and shape of the opened file; `ours` tells whether it has the entries table.
    Opened Check(const std::filesystem::path& file, bool& ours, int& rc);
    void Close();
    void SetAside();
    // The pending write under `key`, else the saved value (Deleted when absent).
    Value Lookup(std::string_view key) const;
    Value ReadStored(std::string_view key) const;
    // Reads every saved entry into _stored; an SQLite error code when the file can not be read through.
    int LoadAll();
    // Writes _saving in one transaction; on failure _failure and _failureCode say why.
    bool Commit();
    // Moves the pending writes behind the ones waiting to be saved.
    void QueuePending();
    // Commits the writes waiting to be saved and applies them to _stored, or keeps them and marks
    // the save delayed.
    bool CommitSaving();

    std::filesystem::path _file;
    bool _persistent = false;
    bool _readOnly = false;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::map<std::string, Value, std::less<>> _stored;
    std::map<std::string, Value, std::less<>> _pending;
    bool _deleteAllPending = false;
    // Writes a Save() asked for that have not reached the file yet (a delayed save).
    std::map<std::string, Value, std::less<>> _saving;
    bool _deleteAllSaving = false;
    bool _saveDelayed = false;
    std::string _failure;
    int _failureCode = 0;
};
} // namespace wf
