/*
 * Keeps typed settings in memory and mirrors them to one SQLite table. Opening checks the file and
 * loads its readable entries into _stored; after that, reads are answered from memory alone.
 * Writes gather in _pending, Save moves them to _saving and commits them in one transaction, and
 * only a successful commit folds them into _stored; after a failure they stay in _saving for a
 * later try. Lookups go through these layers from newest to oldest. A file that is no store of
 * this kind is renamed away and a new one started, while one that can not be written is opened for
 * reading.
 */
#include "platform/preferences.h"

#include "platform/data_folder.h"
#include "platform/log.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace wf
{
namespace
{
// Stored type of an entry; a read of another type answers the caller's default.
enum Kind : int
{
    // These numbers are written into the file with each entry, so changing one would make existing
    // stores read wrongly.
    KindInt = 1,
    KindFloat = 2,
    KindString = 3
};

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries (key BLOB PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// How long a call may wait for another program's lock: opening happens once before the window shows,
// a save happens in a frame and must not hold it up, closing happens after the window has gone.
constexpr int kOpenBusyMs = 1000;
constexpr int kSaveBusyMs = 5;
constexpr int kCloseBusyMs = 1000;

bool MeansNotAStore(int rc)
{
    // The low byte of an SQLite result is the primary code and the bits above it are detail: 267 &
    // 0xff is 11, SQLITE_CORRUPT. Comparing the whole value would miss such extended codes.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The file or its folder can not be written, so the store can at best be read.
bool MeansReadOnly(int rc)
{
    // SQLITE_CANTOPEN belongs here because SQLite also gives it when a readable file's journal can
    // not be created beside it.
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// A read-only URI for the file, every byte outside the plain path characters escaped.
std::string ReadOnlyUri(const std::filesystem::path& file, bool immutable)
{
    std::error_code error;
    const std::string path = std::filesystem::absolute(file, error).string();
    std::string uri = "file:";
    for (const char c : path)
    {
        // char may be signed, while isalnum needs a non-negative value and the shift below must
        // give 0 to 15. A '?' in a folder name becomes %3F; left plain, it would start the URI's
        // parameters.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            uri += c;
        else
        {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    // Immutable: no journal can be read or made beside the file, so read the file as it is.
    return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

std::string ErrorText(sqlite3* db, int rc)
{
    // The handle's message is more specific than the general text for the code, but there is no
    // handle when SQLite could not allocate one.
    if (db != nullptr)
        return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

// Keys and string values are stored as blobs, byte for byte (quotes, SQL text, NUL bytes and all).
int BindBytes(sqlite3_stmt* statement, int index, std::string_view bytes)
{
    // A null pointer would bind SQL NULL; an empty text must stay an empty value.
    const char* data = bytes.empty() ? "" : bytes.data();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view need not outlive
    // it.
    return sqlite3_bind_blob(statement, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

std::string Printable(std::string_view key)
{
    std::string out;
    // For log lines only: a line break or other control character in a key would otherwise split
    // or garble the line. The stored key is not changed.
    for (const char c : key)
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return out;
}

// Exact to the second only, which is why SetAside adds a number when a name is already taken.
std::string Timestamp()
{
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix)
{
    // Appends to the full name instead of replacing the extension: preferences.db becomes
    // preferences.db-wal, the name SQLite itself gives the journal.
    return std::filesystem::path(file.string() + std::string(suffix));
}
} // namespace

Preferences::Preferences(std::filesystem::path file)
    : _file(file.empty() ? DataFolder::File("preferences.db") : std::move(file))
{
    Opened opened = Open(_file);
    // Only a file whose content was rejected is moved away. One that is merely unavailable, for
    // instance locked by another program, stays where it is.
    if (opened == Opened::NotAStore)
    {
        Close();
        SetAside();
        // SetAside returns nothing; the file still being there is the sign that the move failed.
        // Opening again would then meet the same rejected file.
        if (!std::filesystem::exists(_file))
            opened = Open(_file);
        else
            opened = Opened::Unavailable;
    }
    if (opened != Opened::Ok)
    {
        Close();
        Log::Error("Preference store " + _file.string() +
                   " can not be opened; settings and beats live in memory only and will not be saved.");
        return;
    }
    if (_readOnly)
        Log::Warning("Preference store " + _file.string() +
                     " is read-only: settings and beats are read from it, but changes will not be kept.");
    _persistent = !_readOnly;
}

Preferences::~Preferences()
{
    // Only writes that a Save already took over get this last try; those still in _pending were
    // never saved and are dropped below.
    if (_saveDelayed)
    {
        // The window is gone: waiting a moment for the other program now costs no frame.
        sqlite3_busy_timeout(_db, kCloseBusyMs);
        const size_t waiting = _saving.size();
        if (!CommitSaving())
            Log::Error("Preference store " + _file.string() + " could still not be written at close (" + _failure +
                       "); " + std::to_string(waiting) + " saved writes are lost.");
    }
    if (_deleteAllPending || !_pending.empty())
        Log::Info("Preference store closed with " + std::to_string(_pending.size()) +
                  " unsaved writes; they are discarded.");
    Close();
}

Preferences::Opened Preferences::Open(const std::filesystem::path& file)
{
    std::error_code error;
    // Has to be asked before the open below, which creates a missing file. Without an earlier file
    // there is nothing to fall back to reading.
    const bool exists = std::filesystem::exists(file, error);
    // A file that can not be written is still worth reading.
    auto readOnlyInstead = [&](int code) { return exists && MeansReadOnly(code); };

    int rc = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite may open a write-protected file for reading only and still return SQLITE_OK, so
    // success alone does not prove that the store can be written.
    if (rc != SQLITE_OK || sqlite3_db_readonly(_db, "main") == 1)
    {
        if (rc == SQLITE_OK || readOnlyInstead(rc))
            return OpenReadOnly(file);
        Log::Error("Preference store " + file.string() + ": " + ErrorText(_db, rc));
        return Opened::Unavailable;
    }
    sqlite3_busy_timeout(_db, kOpenBusyMs);

    // Sorts the failure of any later step in one order: first try reading only, then report a
    // rejected file, else an unavailable one.
    auto fail = [&](int code, std::string_view what) {
        if (readOnlyInstead(code))
            return OpenReadOnly(file);
        Log::Warning("Preference store " + file.string() + ": " + std::string(what) + ": " + ErrorText(_db, code));
        return MeansNotAStore(code) ? Opened::NotAStore : Opened::Unavailable;
    };

    bool ours = false;
    // Runs before the statements below, which change the file. NotAStore is returned directly
    // because `rc` need not show it: a failed integrity check leaves SQLITE_DONE there, which
    // `fail` would turn into Unavailable.
    if (const Opened checked = Check(file, ours, rc); checked != Opened::Ok)
        return checked == Opened::NotAStore ? checked : fail(rc, "integrity check");

    // WAL keeps the last committed save intact when the process dies mid-way; FULL makes Save() durable.
    if (rc = sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc, "journal mode");
    if (rc = sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc, "synchronous mode");
    if (rc = sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc, "table");

    const struct
    {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&_upsert, "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&_delete, "DELETE FROM entries WHERE key = ?1"},
    };
    for (const auto& s : statements)
    {
        // Each statement goes straight into its member, so when a later step fails, Close still
        // finds and finalizes those already prepared.
        rc = sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.statement, nullptr);
        if (rc != SQLITE_OK)
            return fail(rc, "statements");
    }
    if (rc = LoadAll(); rc != SQLITE_OK)
        return fail(rc, "entries");
    // From now on a save in a frame must never hold the frame up for long.
    sqlite3_busy_timeout(_db, kSaveBusyMs);
    return Opened::Ok;
}

Preferences::Opened Preferences::OpenReadOnly(const std::filesystem::path& file)
{
    // First with the journal beside the file (a run that died may have left saves in it), then, when
    // no journal can be made there and none was left, the file alone.
    const auto wal = WithSuffix(file, "-wal");
    for (const bool immutable : {false, true})
    {
        std::error_code error;
        // An immutable open ignores the journal. If that holds bytes, it may contain newer saves,
        // so the store is refused rather than shown with older values.
        if (immutable && std::filesystem::exists(wal, error) && std::filesystem::file_size(wal, error) > 0)
            break;
        // Releases the handle left by Open or by the first round before `_db` is overwritten.
        Close();
        const std::string uri = ReadOnlyUri(file, immutable);
        int rc = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK)
        {
            sqlite3_busy_timeout(_db, kOpenBusyMs);
            bool ours = false;
            const Opened checked = Check(file, ours, rc);
            if (checked == Opened::NotAStore)
                return checked;
            // A database without tables passes the check with `ours` false. It has nothing to
            // select from, so loading is skipped and it counts as an empty store.
            if (checked == Opened::Ok && ours)
                rc = LoadAll();
            if (checked == Opened::Ok && rc == SQLITE_OK)
            {
                _readOnly = true;
                return Opened::Ok;
            }
        }
        // Only errors that a missing or unwritable journal can cause are worth the second,
        // immutable round; anything else would fail there too or hide a real problem.
        if (!MeansReadOnly(rc))
        {
            Log::Warning("Preference store " + file.string() + " can not be read: " + ErrorText(_db, rc));
            return Opened::Unavailable;
        }
    }
    Log::Warning("Preference store " + file.string() + " can not be read: its folder allows no journal beside it.");
    return Opened::Unavailable;
}

// Answers whether the file may be used as a store. `ours` tells whether the entries table already
// exists, and `rc` keeps the last SQLite code for the caller's message. A new, empty database is
// accepted with `ours` false.
Preferences::Opened Preferences::Check(const std::filesystem::path& file, bool& ours, int& rc)
{
    // A damaged file is found now, before any beat is read from or written into it.
    sqlite3_stmt* check = nullptr;
    // The full check: the quick one passes a file whose keys are out of order, which then reads stale
    // values or can not be written.
    rc = sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK)
        return MeansNotAStore(rc) ? Opened::NotAStore : Opened::Unavailable;
    bool healthy = true;
    // A sound file gives the single row "ok", a damaged one a row for each problem found. The loop
    // runs to the end so that each of them reaches the log.
    while ((rc = sqlite3_step(check)) == SQLITE_ROW)
    {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (line == nullptr || std::string_view(line) != "ok")
        {
            healthy = false;
            Log::Warning("Preference store " + file.string() + " is damaged: " + (line ? line : "?"));
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE)
        return MeansNotAStore(rc) ? Opened::NotAStore : Opened::Unavailable;
    if (!healthy)
        return Opened::NotAStore;

    // Someone else's database under our name is set aside, not changed: look before writing anything.
    sqlite3_stmt* tables = nullptr;
    rc = sqlite3_prepare_v2(_db, "SELECT count(*), sum(name = 'entries') FROM sqlite_master WHERE type = 'table'", -1,
                            &tables, nullptr);
    if (rc != SQLITE_OK)
        return MeansNotAStore(rc) ? Opened::NotAStore : Opened::Unavailable;
    rc = sqlite3_step(tables);
    // In a database without tables the sum is NULL, which reads as 0, so the result is tableCount
    // 0 and `ours` false. Further tables beside entries do no harm: 3 tables with entries among
    // them still pass.
    const int tableCount = rc == SQLITE_ROW ? sqlite3_column_int(tables, 0) : 0;
    ours = rc == SQLITE_ROW && sqlite3_column_int(tables, 1) == 1;
    sqlite3_finalize(tables);
    if (rc != SQLITE_ROW)
        return MeansNotAStore(rc) ? Opened::NotAStore : Opened::Unavailable;
    // The step left SQLITE_ROW here, which OpenReadOnly would take for a failure when there is no
    // table to load.
    rc = SQLITE_OK;
    if (tableCount > 0 && !ours)
    {
        Log::Warning("Preference store " + file.string() + " is a database of another kind (it has no entries table).");
        return Opened::NotAStore;
    }
    if (ours)
    {
        // The table must be exactly the store's own: a look-alike (other column types or constraints)
        // opens, but every save into it fails or reads back wrong.
        sqlite3_stmt* columns = nullptr;
        rc = sqlite3_prepare_v2(_db, "PRAGMA table_info(entries)", -1, &columns, nullptr);
        if (rc != SQLITE_OK)
            return MeansNotAStore(rc) ? Opened::NotAStore : Opened::Unavailable;
        // Each column adds its name, declared type, not-null flag and place in the primary key, so
        // the key column gives "key BLOB 1 1;". The value column has no declared type, hence the
        // two spaces in the expected text. A change to kSchema has to be matched there, or
        // existing stores are set aside.
        std::string shape;
        while ((rc = sqlite3_step(columns)) == SQLITE_ROW)
        {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns, 2));
            shape += std::string(name ? name : "") + " " + (type ? type : "") + " " +
                     std::to_string(sqlite3_column_int(columns, 3)) + " " + std::to_string(sqlite3_column_int(columns, 5)) + ";";
        }
        sqlite3_finalize(columns);
        if (rc != SQLITE_DONE)
            return MeansNotAStore(rc) ? Opened::NotAStore : Opened::Unavailable;
        rc = SQLITE_OK;
        if (shape != "key BLOB 1 1;kind INTEGER 1 0;value  0 0;")
        {
            Log::Warning("Preference store " + file.string() + " holds an entries table of another shape (" + shape + ")");
            return Opened::NotAStore;
        }
    }
    return Opened::Ok;
}

void Preferences::Close()
{
    // Statements go first, because sqlite3_close refuses to close a connection that still has any.
    // Finalizing null does nothing, so Close also works after an open that failed halfway and when
    // called twice.
    for (sqlite3_stmt** statement : {&_upsert, &_delete})
    {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db != nullptr)
        sqlite3_close(_db);
    _db = nullptr;
}

void Preferences::SetAside()
{
    // Keep the damaged bytes for inspection or rescue; never write over them.
    std::filesystem::path aside = WithSuffix(_file, ".corrupt-" + Timestamp());
    // A rename onto an existing file would replace it, so a second set-aside within the same
    // second takes "-2", then "-3" and so on.
    for (int n = 2; std::filesystem::exists(aside); ++n)
        aside = WithSuffix(_file, ".corrupt-" + Timestamp() + "-" + std::to_string(n));

    std::error_code error;
    std::filesystem::rename(_file, aside, error);
    if (error)
    {
        Log::Error("Preference store " + _file.string() + " is not a valid database and can not be moved aside (" +
                   error.message() + "); it is left untouched.");
        return;
    }
    // Its journal belongs to it: a fresh store must not replay it.
    const auto wal = WithSuffix(_file, "-wal");
    // The journal takes the new name of its database plus "-wal", so SQLite still finds it when
    // the moved file is opened.
    if (std::filesystem::exists(wal, error))
        std::filesystem::rename(wal, WithSuffix(aside, "-wal"), error);
    // This file is only an index over the journal, which SQLite can rebuild, so it is deleted and
    // not kept.
    std::filesystem::remove(WithSuffix(_file, "-shm"), error);
    Log::Warning("Preference store " + _file.string() + " is not a valid database; moved it to " + aside.string() +
                 " and started a fresh store.");
}

Preferences::Value Preferences::ReadStored(std::string_view key) const
{
    const auto stored = _stored.find(key);
    // A missing key answers Deleted, the same value that marks a removed one, so callers need only
    // one test for both.
    return stored != _stored.end() ? stored->second : Value{Deleted{}};
}

// Fills _stored from the table. An entry that can not be read is skipped with a warning, but its
// row stays in the file until something overwrites or deletes it.
int Preferences::LoadAll()
{
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM entries", -1, &all, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW)
    {
        // SQLite returns null for an empty blob, which std::string must not be given, hence the
        // fallback. The length comes from SQLite, so NUL bytes inside a key survive.
        const auto* keyBytes = static_cast<const char*>(sqlite3_column_blob(all, 0));
        std::string key(keyBytes != nullptr ? keyBytes : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        const int kind = sqlite3_column_int(all, 1);
        const int type = sqlite3_column_type(all, 2);
        Value value = Deleted{};
        // The kind column and the type SQLite really holds must agree; a row marked as an int but
        // holding text ends up in the last branch.
        if (kind == KindInt && type == SQLITE_INTEGER)
        {
            // Taken as 64 bits first: 3000000000 does not fit an int and would turn into another
            // number, so it is skipped instead.
            const sqlite3_int64 stored = sqlite3_column_int64(all, 2);
            if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max())
                value = static_cast<int>(stored);
            else
                Log::Warning("Preference \"" + Printable(key) + "\" holds an out-of-range int; it reads as the default.");
        }
        else if (kind == KindFloat && type == SQLITE_FLOAT)
            value = static_cast<float>(sqlite3_column_double(all, 2));
        else if (kind == KindFloat && type == SQLITE_NULL)
            value = std::numeric_limits<float>::quiet_NaN(); // SQLite keeps NaN as NULL
        else if (kind == KindString && (type == SQLITE_BLOB || type == SQLITE_TEXT))
        {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(all, 2));
            value = std::string(bytes != nullptr ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        }
        else
            Log::Warning("Preference \"" + Printable(key) + "\" holds an unreadable value; it reads as the default.");
        if (!std::holds_alternative<Deleted>(value))
            _stored.insert_or_assign(std::move(key), std::move(value));
    }
    sqlite3_finalize(all);
    // A read that broke off leaves no half-filled map that could pass for the whole store.
    if (rc != SQLITE_DONE)
        _stored.clear();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first layer that knows the key decides, and a Deleted entry is an answer too, so an older
// value does not show through. After DeleteAll and SetInt("a", 1), "a" is found in _pending, while
// "b" stops at the flag even if _stored still holds it.
Preferences::Value Preferences::Lookup(std::string_view key) const
{
    if (const auto pending = _pending.find(key); pending != _pending.end())
        return pending->second;
    if (_deleteAllPending)
        return Deleted{};
    if (const auto saving = _saving.find(key); saving != _saving.end())
        return saving->second;
    if (_deleteAllSaving)
        return Deleted{};
    return ReadStored(key);
}

int Preferences::GetInt(std::string_view key, int def) const
{
    const Value value = Lookup(key);
    // No conversion between types: a key set with SetFloat reads as `def` here.
    const int* found = std::get_if<int>(&value);
    return found != nullptr ? *found : def;
}

float Preferences::GetFloat(std::string_view key, float def) const
{
    const Value value = Lookup(key);
    const float* found = std::get_if<float>(&value);
    return found != nullptr ? *found : def;
}

std::string Preferences::GetString(std::string_view key, std::string_view def) const
{
    Value value = Lookup(key);
    if (std::string* found = std::get_if<std::string>(&value))
        return std::move(*found);
    return std::string(def);
}

bool Preferences::HasKey(std::string_view key) const
{
    return !std::holds_alternative<Deleted>(Lookup(key));
}

void Preferences::SetInt(std::string_view key, int value) { _pending.insert_or_assign(std::string(key), value); }

void Preferences::SetFloat(std::string_view key, float value)
{
    _pending.insert_or_assign(std::string(key), value);
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    _pending.insert_or_assign(std::string(key), std::string(value));
}

// Recorded as a write like any other, so the row leaves the file only with the next successful
// save.
void Preferences::DeleteKey(std::string_view key) { _pending.insert_or_assign(std::string(key), Deleted{}); }

void Preferences::DeleteAll()
{
    // Earlier unsaved writes would be wiped by the delete anyway. What is set afterwards gathers
    // in the emptied map and so counts as newer than the flag.
    _pending.clear();
    _deleteAllPending = true;
}

bool Preferences::Save()
{
    if (!HasPendingWrites())
        return true;
    // Tested before _persistent, which is false for a read-only store too and would log that it
    // could not be opened. On both refusals the writes stay in _pending, so reads still see them.
    if (_readOnly)
        return false; // said once when the store opened
    if (!_persistent)
    {
        Log::Error("Preferences are not saved: the store " + _file.string() + " could not be opened.");
        return false;
    }
    QueuePending();
    return CommitSaving();
}

// Retries only what an earlier Save handed over; writes made since then wait in _pending for the
// next Save.
bool Preferences::RetrySave() { return !_saveDelayed || CommitSaving(); }

void Preferences::QueuePending()
{
    // A delete-all also voids writes still waiting from a delayed save. Without one,
    // _deleteAllSaving is left as it is, because a delayed delete-all still has to reach the file.
    if (_deleteAllPending)
    {
        _saving.clear();
        _deleteAllSaving = true;
    }
    // The newer value wins: if a delayed save holds 1 for a key and _pending holds 2, only 2 is
    // written.
    for (auto& [key, value] : _pending)
        _saving.insert_or_assign(key, std::move(value));
    _pending.clear();
    _deleteAllPending = false;
}

bool Preferences::CommitSaving()
{
    if (!Commit())
    {
        // Ends a transaction that failed midway, so the next BEGIN can work. If BEGIN itself
        // failed there is none, and the error of this call is ignored. Commit has already copied
        // its error text, which this call could replace.
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Said once per delay, not at every retry.
        if (!_saveDelayed)
        {
            if ((_failureCode & 0xff) == SQLITE_BUSY || (_failureCode & 0xff) == SQLITE_LOCKED)
                Log::Warning("Preference save delayed: the store " + _file.string() +
                             " is locked by another program; the save is kept and retried.");
            else
                Log::Error("Preference save delayed (" + _failure + "); the save is kept and retried.");
        }
        _saveDelayed = true;
        return false;
    }
    // _stored changes only after the commit succeeded, in the same order as the file: first the
    // delete-all, then the single entries. The values are moved out, so _saving has to be cleared
    // afterwards.
    if (_deleteAllSaving)
        _stored.clear();
    for (auto& [key, value] : _saving)
    {
        if (std::holds_alternative<Deleted>(value))
            _stored.erase(key);
        else
            _stored.insert_or_assign(key, std::move(value));
    }
    _saving.clear();
    _deleteAllSaving = false;
    if (_saveDelayed)
        Log::Info("Delayed preference save has landed in " + _file.string() + ".");
    _saveDelayed = false;
    return true;
}

bool Preferences::Commit()
{
    auto failed = [&](int rc, std::string_view what) {
        _failureCode = rc;
        _failure = std::string(what) + ": " + ErrorText(_db, rc);
        return false;
    };
    // IMMEDIATE takes the write lock at once, so a lock held by another program shows up here,
    // after at most the busy timeout, and not after some rows were written.
    int rc = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return failed(rc, "begin");
    // Comes before the entries, since those still in _saving are newer than the delete and must
    // survive it.
    if (_deleteAllSaving)
        if (rc = sqlite3_exec(_db, "DELETE FROM entries", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return failed(rc, "delete all");

    for (const auto& [key, value] : _saving)
    {
        // A Deleted value matches none of the type tests below, so only the key is bound, which is
        // all the delete statement takes.
        sqlite3_stmt* statement = std::holds_alternative<Deleted>(value) ? _delete : _upsert;
        sqlite3_reset(statement);
        BindBytes(statement, 1, key);
        if (const int* i = std::get_if<int>(&value))
        {
            sqlite3_bind_int(statement, 2, KindInt);
            sqlite3_bind_int64(statement, 3, *i);
        }
        else if (const float* f = std::get_if<float>(&value))
        {
            sqlite3_bind_int(statement, 2, KindFloat);
            sqlite3_bind_double(statement, 3, static_cast<double>(*f));
        }
        else if (const std::string* s = std::get_if<std::string>(&value))
        {
            sqlite3_bind_int(statement, 2, KindString);
            BindBytes(statement, 3, *s);
        }
        // The result is kept before the reset, whose own code is ignored. The reset makes the
        // statement ready for the next entry, and clearing the bindings frees the copied bytes.
        rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc != SQLITE_DONE)
            return failed(rc, "write \"" + Printable(key) + "\"");
    }
    if (rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return failed(rc, "commit");
    return true;
}
} // namespace wf
