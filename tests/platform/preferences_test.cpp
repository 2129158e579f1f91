#include "platform/log.h"
#include "platform/preferences.h"
#include "support/case_name.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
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
    const fs::path _folder = _temp.Path();
    test::CapturedLog _log;
};

enum class Type
{
    Int,
    Float,
    String
};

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

TEST_F(PreferencesTest, ValuesSurviveSaveAndReopenBitForBit)
{
    const std::vector<int> ints = {0, 1, -1, 16, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, -123.456f, 1e-42f /* denormal */,
                                       std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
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
    p.SetString("k0", "now text");
    EXPECT_EQ(p.GetInt("k0", -1), -1);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Preferences(File()).GetString("k0"), "now text");
}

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
        p.DeleteAll();
        EXPECT_FALSE(p.HasKey("k4")) << "a pending DeleteAll hides stored keys";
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

TEST_P(PreferencesKeyTest, KeyHoldingSqlTextIsStoredVerbatim)
{
    const std::string key = GetParam();
    const std::string value = "'); DELETE FROM entries; --" + key;
    {
        Preferences p(File());
        p.SetString("neighbour", "untouched");
        p.SetString(key, value);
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

INSTANTIATE_TEST_SUITE_P(Keys, PreferencesKeyTest,
                         ::testing::Values("'; DROP TABLE entries; --", "Robert'); DELETE FROM entries;--",
                                           "a\"b'c`d", "%", "_", "*", "", std::string("nul\0key", 7), "7BS2531",
                                           "?1 ?2", "x' OR '1'='1"),
                         [](const auto& info) { return test::CaseName(info.param); });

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
        p.SetInt("BT7", 42);
        p.DeleteKey("BT8");
        for (int i = 0; i < 2000; ++i)
            p.SetInt("later" + std::to_string(i), i);
        const char signal = saved ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &signal, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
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

void Garbage(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 8192; ++i)
        out.put(static_cast<char>((i * 7919) ^ (i >> 3)));
}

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

void ForeignDatabase(const fs::path& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE entries (name TEXT); INSERT INTO entries VALUES ('x');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

void HeaderOnly(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "SQLite format 3" << '\0' << std::string(84, '\x7f');
}

void PrintTo(const DamagedStore& store, std::ostream* out) { *out << store.name; }

class PreferencesDamagedTest : public PreferencesTest, public ::testing::WithParamInterface<DamagedStore>
{
};

TEST_P(PreferencesDamagedTest, DamagedFileIsSetAsideWithItsBytesAndAFreshStoreStarts)
{
    GetParam().make(File());
    const std::string original = Slurp(File());
    ASSERT_FALSE(original.empty());
    _log.Clear();
    {
        Preferences p(File());
        EXPECT_TRUE(p.IsPersistent());
        EXPECT_FALSE(p.HasKey("key1"));
        p.SetInt("fresh", 1);
        EXPECT_TRUE(p.Save());
    }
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
                                           DamagedStore{"HeaderOnly", HeaderOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, OddStoredValuesReadAsDefaultsWithALogLine)
{
    {
        Preferences p(File());
        p.SetInt("good", 3);
        ASSERT_TRUE(p.Save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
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
    Preferences p(_folder / "missing-folder" / "preferences.db");
    EXPECT_FALSE(p.IsPersistent());
    p.SetInt("tempo", 120);
    EXPECT_EQ(p.GetInt("tempo"), 120);
    _log.Clear();
    EXPECT_FALSE(p.Save()) << "a save that reached no disk must not report success";
    EXPECT_TRUE(p.HasPendingWrites());
    EXPECT_NE(_log.Size(), 0u);
}
} // namespace
} // namespace wf
