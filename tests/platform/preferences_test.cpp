/*
 * Exercises the SQLite-backed preferences store through its public calls and, where needed,
 * through raw SQLite connections, file modes and child processes. Writes stay pending in the
 * object, where reads already see them, until Save puts them on disk; most tests therefore save,
 * close the store by leaving a scope, and check what a new object on the same file reads. The
 * later tests bring in damaged files, locks held by others and read-only folders. Several suites
 * run one test body over a table of cases, with function pointers or modes setting up the
 * situation.
 */
#include "platform/log.h"
#include "platform/preferences.h"
#include "support/case_name.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <limits>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test
{
protected:
    fs::path File() const { return _folder / "preferences.db"; }
    bool Logged(std::string_view part) const { return _log.Count(part) > 0; }
    static std::string Slurp(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::TempFolder _temp;
    // Initialised from the member above, so the declaration order of the two matters.
    const fs::path _folder = _temp.Path();
    test::CapturedLog _log;
};

enum class Type
{
    Int,
    Float,
    String
};

// Together with the two readers below this fixes one value per type. None equals the default that
// the readers pass, so a stored value and a default can't be confused.
void Write(Preferences& p, const std::string& key, Type type)
{
    switch (type)
    {
    case Type::Int: p.SetInt(key, 42); break;
    case Type::Float: p.SetFloat(key, 4.25f); break;
    case Type::String: p.SetString(key, "forty-two"); break;
    }
}

// Reads `key` as `type` and says whether the written value (true) or the default (false) came back.
bool ReadsValue(const Preferences& p, const std::string& key, Type type)
{
    switch (type)
    {
    case Type::Int: return p.GetInt(key, -7) == 42;
    case Type::Float: return p.GetFloat(key, -7.0f) == 4.25f;
    case Type::String: return p.GetString(key, "def") == "forty-two";
    }
    return false;
}

// Not simply the opposite of ReadsValue: a converted value, such as 42 read back as the text
// \"42\", fails both checks.
bool ReadsDefault(const Preferences& p, const std::string& key, Type type)
{
    switch (type)
    {
    case Type::Int: return p.GetInt(key, -7) == -7;
    case Type::Float: return p.GetFloat(key, -7.0f) == -7.0f;
    case Type::String: return p.GetString(key, "def") == "def";
    }
    return false;
}

// The first store is closed before the second opens, so the values must come from the file and not
// from memory.
TEST_F(PreferencesTest, ValuesSurviveSaveAndReopenBitForBit)
{
    const std::vector<int> ints = {0, 1, -1, 16, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -123.456f, 1e-42f /* denormal */,
                                       std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    // The string with a zero byte is built with an explicit length of 10, as a plain literal would
    // stop after \"nul\".
    const std::vector<std::string> strings = {"", "Kick 808", "äöü ✓ 音", std::string("nul\0inside", 10),
                                              std::string(100000, 'x'), "line\nbreak\ttab"};
    {
        Preferences p(File());
        ASSERT_TRUE(p.IsPersistent());
        for (size_t i = 0; i < ints.size(); ++i)
            p.SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i)
            p.SetFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < strings.size(); ++i)
            p.SetString("s" + std::to_string(i), strings[i]);
        ASSERT_TRUE(p.Save());
        EXPECT_FALSE(p.HasPendingWrites());
    }
    Preferences p(File());
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(p.GetInt("i" + std::to_string(i), 99), ints[i]) << i;
    for (size_t i = 0; i < floats.size(); ++i)
    {
        const float read = p.GetFloat("f" + std::to_string(i), 99.0f);
        // NaN never equals itself, so it is checked by kind. The others are compared as bits
        // because -0.0f == 0.0f would hide a lost sign.
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(read)) << i;
        else
            EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(floats[i])) << i;
    }
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(p.GetString("s" + std::to_string(i), "?"), strings[i]) << i;
}

TEST_F(PreferencesTest, KeyReadAsAnotherTypeAnswersTheDefault)
{
    const Type types[] = {Type::Int, Type::Float, Type::String};
    // Tries all nine pairs of written and read type. Keys carry the written type's number, so the
    // float is under \"k1\" and reading it as int or string must give the default. The same check
    // runs on pending, saved and reopened data, since those reads may take different paths.
    auto check = [&](const Preferences& p, const char* when) {
        for (const Type written : types)
            for (const Type read : types)
            {
                const std::string key = "k" + std::to_string(int(written));
                if (written == read)
                    EXPECT_TRUE(ReadsValue(p, key, read)) << when << " " << int(written);
                else
                    EXPECT_TRUE(ReadsDefault(p, key, read)) << when << " " << int(written) << " as " << int(read);
            }
        for (const Type read : types)
            EXPECT_TRUE(ReadsDefault(p, "missing", read)) << when;
    };
    {
        Preferences p(File());
        for (const Type written : types)
            Write(p, "k" + std::to_string(int(written)), written);
        check(p, "pending");
        ASSERT_TRUE(p.Save());
        check(p, "saved");
    }
    check(Preferences(File()), "reopened");

    // Rewriting a key with another type replaces the old value entirely.
    Preferences p(File());
    // \"k0\" held the int 42 until now. An int read must miss at once, even before the save,
    // rather than fall through to the stored number.
    p.SetString("k0", "now text");
    EXPECT_EQ(p.GetInt("k0", -1), -1);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Preferences(File()).GetString("k0"), "now text");
}

// Leaving the scope without Save must drop changes of all three kinds: an overwrite, a deletion
// and a new key.
TEST_F(PreferencesTest, ClosingWithoutSaveDiscardsEveryPendingWrite)
{
    {
        Preferences p(File());
        p.SetInt("kept", 1);
        p.SetString("name", "Kick");
        ASSERT_TRUE(p.Save());
    }
    {
        Preferences p(File());
        p.SetInt("kept", 2);
        p.DeleteKey("name");
        p.SetFloat("new", 1.5f);
        // Reads see the pending writes.
        EXPECT_EQ(p.GetInt("kept"), 2);
        EXPECT_FALSE(p.HasKey("name"));
        EXPECT_TRUE(p.HasKey("new"));
        EXPECT_TRUE(p.HasPendingWrites());
    }
    Preferences p(File());
    EXPECT_EQ(p.GetInt("kept"), 1);
    EXPECT_EQ(p.GetString("name"), "Kick");
    EXPECT_FALSE(p.HasKey("new"));
}

// A deletion is a pending write like any other. The second half also checks order: a key set after
// DeleteAll must survive the save that carries out the deletion.
TEST_F(PreferencesTest, DeleteKeyAndDeleteAllTakeEffectOnSave)
{
    {
        Preferences p(File());
        for (int i = 0; i < 10; ++i)
            p.SetInt("k" + std::to_string(i), i);
        ASSERT_TRUE(p.Save());
        p.DeleteKey("k3");
        ASSERT_TRUE(p.Save());
    }
    {
        Preferences p(File());
        EXPECT_FALSE(p.HasKey("k3"));
        EXPECT_EQ(p.GetInt("k4", -1), 4);
        // Nothing has reached the file yet, so the next check shows that reads honour the pending
        // deletion.
        p.DeleteAll();
        EXPECT_FALSE(p.HasKey("k4")) << "a pending DeleteAll hides stored keys";
        // Written after DeleteAll, so it must not be swept away with the ten older keys.
        p.SetInt("after", 5);
        EXPECT_EQ(p.GetInt("after"), 5);
        ASSERT_TRUE(p.Save());
    }
    Preferences p(File());
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(p.HasKey("k" + std::to_string(i))) << i;
    EXPECT_EQ(p.GetInt("after"), 5);
}

class PreferencesKeyTest : public PreferencesTest, public ::testing::WithParamInterface<std::string>
{
};

// Key and value both carry text that would end a quoted SQL literal. If either were pasted into a
// statement, the neighbour entry could vanish or the save fail.
TEST_P(PreferencesKeyTest, KeyHoldingSqlTextIsStoredVerbatim)
{
    const std::string key = GetParam();
    const std::string value = "'); DELETE FROM entries; --" + key;
    {
        Preferences p(File());
        p.SetString("neighbour", "untouched");
        p.SetString(key, value);
        // A key that differs in its last character alone. If the key with a zero byte were cut at
        // that byte, this write would replace the string above.
        p.SetInt(key + "#", 7);
        ASSERT_TRUE(p.Save());
    }
    Preferences p(File());
    EXPECT_EQ(p.GetString(key, "missing"), value);
    EXPECT_EQ(p.GetInt(key + "#", -1), 7);
    EXPECT_EQ(p.GetString("neighbour"), "untouched");
    // No pattern matching: a near key is another key.
    EXPECT_FALSE(p.HasKey(key + "x"));
}

// gtest allows letters, digits and underscores in case names, which most of these keys break, so
// the names are made by CaseName.
INSTANTIATE_TEST_SUITE_P(Keys, PreferencesKeyTest,
                         ::testing::Values("'; DROP TABLE entries; --", "Robert'); DELETE FROM entries;--",
                                           "a\"b'c`d", "%", "_", "*", "", std::string("nul\0key", 7), "7BS2531",
                                           "?1 ?2", "x' OR '1'='1"),
                         [](const auto& info) { return test::CaseName(info.param); });

// The child saves, makes further changes without saving, and reports through a pipe. The parent
// then kills it with SIGKILL, so no destructor or close runs, and the file must hold exactly the
// saved state.
TEST_F(PreferencesTest, KilledProcessReopensWithTheLastSavedState)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Preferences p(File());
        for (int i = 0; i < 2000; ++i)
            p.SetInt("BT" + std::to_string(i), i % 2);
        p.SetString("name", "saved");
        const bool saved = p.Save();
        p.SetString("name", "unsaved");
        // BT7 was saved as 7 % 2 = 1 and BT8 as 0. Those are the values expected later, not 42 and
        // not a missing key.
        p.SetInt("BT7", 42);
        p.DeleteKey("BT8");
        for (int i = 0; i < 2000; ++i)
            p.SetInt("later" + std::to_string(i), i);
        // Sent after the unsaved writes, so the parent can't kill the child before they were made.
        const char signal = saved ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &signal, 1);
        // The child must never return from here, or it would go on running the rest of the test
        // program beside its parent.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char signal = 0;
    // Blocks until the child has reported. The parent has closed its own write end, so a child
    // that dies early gives end of file here instead of a hang.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Confirms that the child died from the signal and did not exit in an orderly way.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Checked after the kill because a failed ASSERT leaves the test, which would strand the
    // waiting child.
    ASSERT_EQ(signal, 'y') << "the child's save failed";

    Preferences p(File());
    EXPECT_EQ(p.GetString("name"), "saved");
    EXPECT_EQ(p.GetInt("BT7", -1), 1);
    EXPECT_EQ(p.GetInt("BT8", -1), 0);
    EXPECT_EQ(p.GetInt("BT1999", -1), 1);
    EXPECT_FALSE(p.HasKey("later0"));
}

struct DamagedStore
{
    const char* name;
    // Makes the damaged file at `file`.
    void (*make)(const fs::path& file);
};

// The bytes follow a formula, so a failure can be repeated. The first byte is 0, so the file
// doesn't begin with SQLite's header text.
void Garbage(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 8192; ++i)
        out.put(static_cast<char>((i * 7919) ^ (i >> 3)));
}

// Fills the store with about 200000 bytes of values so that it spans many pages, then closes it
// before cutting. The header survives, but half of the pages it counts are gone.
void Truncated(const fs::path& file)
{
    {
        Preferences p(file);
        for (int i = 0; i < 5000; ++i)
            p.SetString("key" + std::to_string(i), std::string(40, char('a' + i % 26)));
        ASSERT_TRUE(p.Save());
    }
    fs::resize_file(file, fs::file_size(file) / 2);
}

// A healthy SQLite file whose table shares the store's table name but has other columns. A failed
// ASSERT here leaves just this helper, not the test that called it.
void ForeignDatabase(const fs::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (name TEXT); INSERT INTO entries VALUES ('x');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// An entries table that looks like the store's but is not: every save into it would fail.
void LookAlikeTable(const fs::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The comma inside the type splits it, so the table has four columns: key, kind, GER and
    // value. That is why the row has four values, while rows for the real table have three.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE entries (key BLOB PRIMARY KEY NOT NULL, kind INT,GER NOT NULL, value) "
                           "WITHOUT ROWID; INSERT INTO entries VALUES (CAST('key1' AS BLOB), 1, 0, 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

void HeaderOnly(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    // The text and its zero byte make 16 bytes, and 84 more fill SQLite's 100-byte header. The
    // file passes a look at its first bytes, but the header fields are nonsense and no page
    // follows.
    out << "SQLite format 3" << '\0' << std::string(84, '\x7f');
}

// gtest finds this by argument-dependent lookup and prints the name; without it the struct would
// be shown as raw bytes.
void PrintTo(const DamagedStore& store, std::ostream* out) { *out << store.name; }

class PreferencesDamagedTest : public PreferencesTest, public ::testing::WithParamInterface<DamagedStore>
{
};

// The damaged file must be moved, not altered or deleted, and the store must work at once in its
// place. Its bytes are read before the store opens, to compare with the copy set aside.
TEST_P(PreferencesDamagedTest, DamagedFileIsSetAsideWithItsBytesAndAFreshStoreStarts)
{
    GetParam().make(File());
    const std::string original = Slurp(File());
    ASSERT_FALSE(original.empty());
    _log.Clear();
    {
        Preferences p(File());
        EXPECT_TRUE(p.IsPersistent());
        // Truncated and LookAlikeTable both had a \"key1\", so this shows that nothing of the old
        // content leaks into the fresh store.
        EXPECT_FALSE(p.HasKey("key1"));
        p.SetInt("fresh", 1);
        EXPECT_TRUE(p.Save());
    }
    // Looks for copies by their name prefix and leaves out a journal moved along with them, so
    // exactly one file must remain.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(_folder))
        if (entry.path().filename().string().starts_with("preferences.db.corrupt-") &&
            !entry.path().string().ends_with("-wal"))
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(Slurp(aside[0]) == original) << "the set-aside file holds the original bytes";
    EXPECT_TRUE(Logged(aside[0].string())) << "the log says where the old file went";
    EXPECT_EQ(Preferences(File()).GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, PreferencesDamagedTest,
                         ::testing::Values(DamagedStore{"Garbage", Garbage}, DamagedStore{"Truncated", Truncated},
                                           DamagedStore{"ForeignDatabase", ForeignDatabase},
                                           DamagedStore{"LookAlikeTable", LookAlikeTable},
                                           DamagedStore{"HeaderOnly", HeaderOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds rows through plain SQLite that the setters can't produce: a number beyond the int range, an
// unfamiliar kind and text where an int is read. Bad rows must not spoil good ones.
TEST_F(PreferencesTest, OddStoredValuesReadAsDefaultsWithALogLine)
{
    {
        Preferences p(File());
        p.SetInt("good", 3);
        ASSERT_TRUE(p.Save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // 9000000000 is above the int maximum of 2147483647; a careless cast would return some other
    // number instead of the default.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO entries VALUES (CAST('huge' AS BLOB), 1, 9000000000);"
                           "INSERT INTO entries VALUES (CAST('alien' AS BLOB), 77, 'x');"
                           "INSERT INTO entries VALUES (CAST('textint' AS BLOB), 1, 'twelve');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    _log.Clear();
    Preferences p(File());
    EXPECT_EQ(p.GetInt("huge", -1), -1);
    EXPECT_EQ(p.GetString("alien", "def"), "def");
    EXPECT_EQ(p.GetInt("textint", -1), -1);
    EXPECT_EQ(p.GetInt("good"), 3);
    EXPECT_TRUE(Logged("\"huge\""));
    EXPECT_TRUE(Logged("\"alien\""));
}

TEST_F(PreferencesTest, StoreThatCanNotBeOpenedRefusesToSaveButKeepsWrites)
{
    // The parent folder doesn't exist, so no file can be created. The object must still serve as a
    // store in memory.
    Preferences p(_folder / "missing-folder" / "preferences.db");
    EXPECT_FALSE(p.IsPersistent());
    p.SetInt("tempo", 120);
    EXPECT_EQ(p.GetInt("tempo"), 120);
    _log.Clear();
    EXPECT_FALSE(p.Save()) << "a save that reached no disk must not report success";
    EXPECT_TRUE(p.HasPendingWrites());
    EXPECT_NE(_log.Size(), 0u);
}

// Another program holding the store's write lock, as a user's database tool or a second app would.
class LockHolder
{
public:
    // Holders are owned and deleted through a pointer to this base, so the destructor has to be
    // virtual.
    virtual ~LockHolder() = default;
    // Ends the other program's transaction; the store is free afterwards.
    virtual void Release() = 0;
};

// The sqlite3 command-line tool in its own process, in the middle of an exclusive transaction.
class ToolLock final : public LockHolder
{
public:
    // Starts the tool with its input and output on pipes and waits for its answer, so the
    // constructor returns with the outcome known.
    explicit ToolLock(const fs::path& file)
    {
        int in[2], out[2];
        // Close-on-exec drops the original pipe ends in the tool, while the copies made by dup2
        // stay open. Were the tool to keep a write end of its own input, closing ours would never
        // give it end of file.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        _pid = ::fork();
        if (_pid == 0)
        {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execlp("sqlite3", "sqlite3", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        _in = in[1];
        Say("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        // The tool answers only once it holds the lock.
        std::string heard;
        char c = 0;
        // Reads byte by byte up to the marker. If the tool ends first, read returns 0 and the loop
        // stops without a lock.
        while (heard.find("locked\n") == std::string::npos && ::read(out[0], &c, 1) == 1)
            heard += c;
        ::close(out[0]);
        _locked = heard.find("locked\n") != std::string::npos;
    }
    ~ToolLock() override { Release(); }
    bool Locked() const { return _locked; }
    void Release() override
    {
        // Makes a second call harmless, as the destructor calls this again after a test has
        // released the lock itself.
        if (_in < 0)
            return;
        // Waiting for the process below means that the tool has exited, and its locks with it, by
        // the time this returns.
        Say("COMMIT;\n.quit\n");
        ::close(_in);
        _in = -1;
        ::waitpid(_pid, nullptr, 0);
    }

private:
    void Say(std::string_view text)
    {
        [[maybe_unused]] const auto written = ::write(_in, text.data(), text.size());
    }
    pid_t _pid = -1;
    int _in = -1;
    bool _locked = false;
};

// A second connection of this process in the middle of an exclusive transaction.
class ConnectionLock final : public LockHolder
{
public:
    // File locks under POSIX belong to the process, so a rival connection in the same process is a
    // different case for SQLite than a separate program.
    explicit ConnectionLock(const fs::path& file)
    {
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ConnectionLock() override
    {
        Release();
        sqlite3_close(_db);
    }
    void Release() override
    {
        // Clears the flag as it tests it, so the commit runs once even though the destructor calls
        // Release again.
        if (std::exchange(_held, false))
            sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* _db = nullptr;
    bool _held = true;
};

struct LockCase
{
    const char* name;
    // The holder, or null when it could not take the lock.
    std::unique_ptr<LockHolder> (*hold)(const fs::path& file);
};

std::unique_ptr<LockHolder> HoldWithTool(const fs::path& file)
{
    auto tool = std::make_unique<ToolLock>(file);
    // Without the lock the tool object is destroyed here, which also ends its process; the caller
    // gets null.
    return tool->Locked() ? std::move(tool) : nullptr;
}

std::unique_ptr<LockHolder> HoldWithConnection(const fs::path& file) { return std::make_unique<ConnectionLock>(file); }

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class PreferencesLockedTest : public PreferencesTest, public ::testing::WithParamInterface<LockCase>
{
protected:
    // Leaves a saved and closed store with tempo 120 and name \"Kick\" before any lock is taken. A
    // skip in SetUp keeps the test body from running.
    void SetUp() override
    {
        if (GetParam().hold == HoldWithTool && std::system("command -v sqlite3 >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the sqlite3 tool is missing (scripts/setup.sh installs it)";
        Preferences p(File());
        p.SetInt("tempo", 120);
        p.SetString("name", "Kick");
        ASSERT_TRUE(p.Save());
    }
    std::unique_ptr<LockHolder> Hold()
    {
        auto holder = GetParam().hold(File());
        // ASSERT macros need a void function, so this records the failure and returns null, and
        // the tests stop on that themselves.
        if (holder == nullptr)
            ADD_FAILURE() << "no lock holder";
        return holder;
    }
};

// Follows one delayed save from start to finish. Save fails but remembers what it was asked to
// store, reads keep showing the new values, and RetrySave writes them once the lock is gone.
// Writes made after the last Save must stay out of it.
TEST_P(PreferencesLockedTest, SaveUnderALockWaitsAndLandsOnceTheLockIsGone)
{
    auto lock = Hold();
    ASSERT_NE(lock, nullptr);

    // Opening under the lock still reads the last save.
    Preferences p(File());
    ASSERT_TRUE(p.IsPersistent());
    EXPECT_EQ(p.GetInt("tempo"), 120);

    _log.Clear();
    p.SetInt("tempo", 90);
    p.DeleteKey("name");
    // The time is recorded and printed for information; no limit is enforced on it.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.Save()) << "a save under another program's lock reported success";
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    RecordProperty("save_under_lock_ms", std::to_string(ms));
    std::printf("save under a lock returned after %.1f ms\n", ms);
    EXPECT_TRUE(p.IsSaveDelayed());
    EXPECT_EQ(p.GetInt("tempo"), 90) << "the delayed writes are still what the store reads";
    EXPECT_FALSE(p.HasKey("name"));

    // A second save joins the first; retries while locked stay quiet.
    p.SetInt("steps", 32);
    EXPECT_FALSE(p.Save());
    EXPECT_FALSE(p.RetrySave());
    EXPECT_FALSE(p.RetrySave());
    EXPECT_EQ(_log.Count("delayed"), 1) << "the delay is said once, not at every retry";
    // Written after the last save: not part of it.
    p.SetInt("unsaved", 1);

    lock->Release();
    EXPECT_TRUE(p.RetrySave());
    EXPECT_FALSE(p.IsSaveDelayed());
    EXPECT_EQ(_log.Count("landed"), 1);
    EXPECT_TRUE(p.HasPendingWrites()) << "the write made after the save was saved with it";
    // With no delayed save left the answer is true, although the write to \"unsaved\" is still
    // pending. The result speaks of saves, not of pending writes.
    EXPECT_TRUE(p.RetrySave()) << "nothing waits any more";

    // Opened while the first store is still alive, so what it reads can't come from anything done
    // at closing.
    Preferences reopened(File());
    EXPECT_EQ(reopened.GetInt("tempo"), 90);
    EXPECT_FALSE(reopened.HasKey("name"));
    EXPECT_EQ(reopened.GetInt("steps"), 32);
    EXPECT_FALSE(reopened.HasKey("unsaved"));
}

// Closes the store while the lock is still held, the last moment at which the delayed save could
// land. The loss must be logged, and the file must keep the old tempo.
TEST_P(PreferencesLockedTest, LockHeldPastTheCloseSaysTheSaveIsLost)
{
    auto lock = Hold();
    ASSERT_NE(lock, nullptr);
    {
        Preferences p(File());
        p.SetInt("tempo", 90);
        EXPECT_FALSE(p.Save());
        // Drops the lines about the delay, so the count below covers what closing the store logs.
        _log.Clear();
    }
    EXPECT_EQ(_log.Count("1 saved writes are lost"), 1) << "a save that never landed went unmentioned";
    lock->Release();
    EXPECT_EQ(Preferences(File()).GetInt("tempo"), 120);
}

INSTANTIATE_TEST_SUITE_P(Holders, PreferencesLockedTest,
                         ::testing::Values(LockCase{"SqliteTool", HoldWithTool},
                                           LockCase{"SecondConnection", HoldWithConnection}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs `look` in a child process that the file modes bind: as root (who writes anyway) it first
// becomes the unprivileged user "nobody". Returns what `look` answered, or what went wrong.
std::string InBoundChild(const std::function<std::string()>& look)
{
    int answer[2];
    if (::pipe(answer) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(answer[0]);
        std::string said;
        // Groups go first and the user last, because giving up the root user also gives up the
        // right to change groups.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                                 ::setresuid(65534, 65534, 65534) != 0))
            said = "could not leave root";
        else
            said = look();
        [[maybe_unused]] const auto written = ::write(answer[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[256];
    // Reads to end of file before waiting for the child; the other way round, an answer larger
    // than the pipe's buffer would block both sides.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal may have sent part of its answer, so that text is not passed on.
    return WIFEXITED(status) ? said : "the child died";
}

struct ReadOnlyCase
{
    const char* name;
    // The second mode is applied to everything in the folder, including a journal left there.
    fs::perms folder, files;
    bool killedRun; // a run died after a save, so the last save is still in the journal beside the file
    int tempo;      // what the store reads
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

// In a SQLite URI, ? starts the query, # starts the fragment and %41 decodes to A, so an unescaped
// path would name a different file.
class PreferencesReadOnlyTest : public PreferencesTest, public ::testing::WithParamInterface<ReadOnlyCase>
{
protected:
    // A folder name that must reach SQLite escaped when the store is opened read-only.
    fs::path Dir() const { return _folder / "beats ?#%41 \xC3\xA4"; }
    fs::path Store() const { return Dir() / "preferences.db"; }
    void SetUp() override { fs::create_directory(Dir()); }
    // Files can't be deleted from a folder without write permission, so it is restored even after
    // a failed test. The error code keeps a problem here from throwing.
    void TearDown() override
    {
        std::error_code error;
        fs::permissions(Dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec,
                        error);
    }
};

// Builds the store with normal rights, takes the rights away, and looks at it from a child process
// that they bind. The store must open and read, accept changes in memory, refuse to save them, and
// leave the file as it was.
TEST_P(PreferencesReadOnlyTest, ReadOnlyStoreIsReadAndSaysOnceThatChangesAreNotKept)
{
    const ReadOnlyCase& c = GetParam();
    {
        Preferences p(Store());
        p.SetInt("tempo", 120);
        p.SetString("name", "Kick");
        ASSERT_TRUE(p.Save());
    }
    if (c.killedRun)
    {
        // The child kills itself right after Save, so the store is never closed and its journal is
        // not folded into the main file. The check for the -wal file proves that this happened.
        const pid_t killed = ::fork();
        ASSERT_GE(killed, 0);
        if (killed == 0)
        {
            Preferences p(Store());
            p.SetInt("tempo", 90);
            p.Save();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(killed, &status, 0), killed);
        ASSERT_TRUE(fs::exists(Dir() / "preferences.db-wal"));
    }
    // Taken after the killed run and before the modes change, so the later comparison covers the
    // read-only visit alone.
    const std::string bytes = Slurp(Store());
    for (const auto& entry : fs::directory_iterator(Dir()))
        fs::permissions(entry.path(), c.files);
    fs::permissions(Dir(), c.folder);

    const std::string seen = InBoundChild([&] {
        // The child captures its own log, so the counts cover its own store and nothing from the
        // setup.
        test::CapturedLog log;
        Preferences p(Store());
        std::string said = "readOnly=" + std::to_string(p.IsReadOnly()) +
                           " persistent=" + std::to_string(p.IsPersistent()) +
                           " tempo=" + std::to_string(p.GetInt("tempo")) + " name=" + p.GetString("name") +
                           " notKept=" + std::to_string(log.Count("will not be kept"));
        // The warning belongs to opening the store. Counting from here shows that a refused save
        // adds no further line.
        const size_t lines = log.Size();
        p.SetInt("tempo", 60);
        said += " set=" + std::to_string(p.GetInt("tempo")) + " saved=" + std::to_string(p.Save()) +
                " saveLines=" + std::to_string(log.Size() - lines);
        return said;
    });
    // In the first case this reads: readOnly=1 persistent=0 tempo=120 name=Kick notKept=1 set=60
    // saved=0 saveLines=0.
    EXPECT_EQ(seen, "readOnly=1 persistent=0 tempo=" + std::to_string(c.tempo) +
                        " name=Kick notKept=1 set=60 saved=0 saveLines=0");

    fs::permissions(Dir(), fs::perms::owner_all);
    EXPECT_TRUE(Slurp(Store()) == bytes) << "the read-only file was changed";
}

// The execute bits let the folder be entered, but without a write bit no file can be created in
// it, a new journal included. Group and others get the same rights because the child may run as
// another user.
constexpr auto kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr auto kReadOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// The cases block writing in three ways: by the file, by the folder, and by both with a journal
// present. In the last one the main file alone would miss the newest save, so reading 90 and not
// 120 shows that the journal was read too.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesReadOnlyTest,
    ::testing::Values(ReadOnlyCase{"ReadOnlyFileInAWritableFolder", fs::perms::all, kReadOnlyFile, false, 120},
                      ReadOnlyCase{"FileInAReadOnlyFolder", kReadOnlyFolder, kReadOnlyFile | fs::perms::owner_write,
                                   false, 120},
                      ReadOnlyCase{"ReadOnlyFolderWithTheJournalOfAKilledRun", kReadOnlyFolder, kReadOnlyFile, true,
                                   90}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
