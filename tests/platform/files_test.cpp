#include "platform/files.h"
#include "platform/log.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test
{
protected:
    void TearDown() override { fs::remove_all(_folder.parent_path() / (_folder.filename().string() + "-outside")); }
    static Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }
    void Put(const fs::path& file, std::string_view text) { ASSERT_TRUE(Files::WriteAll(file, B(text))); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder _temp;
    const fs::path _folder = _temp.Path();
    test::CapturedLog _log;
};

TEST(FilesMatch, PatternsMatchLikeAShell)
{
    const struct
    {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Audio Recording (1).wav", "*.wav", true},
        {"a.wav", "*.wav", true},
        {".wav", "*.wav", true},
        {"a.WAV", "*.wav", false},
        {"a.wav.tmp", "*.wav", false},
        {"a.wa", "*.wav", false},
        {"wav", "*.wav", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"aXbXc", "a*b*c", true},
        {"abcbd", "a*b*c", false},
        {"anything", "*", true},
        {"", "*", true},
        {"", "", true},
        {"x", "", false},
        {"mississippi", "*sip*", true},
        {"aaaaaaaaab", "*a*a*a*b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Files::Matches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(FilesTest, ListGivesMatchingRegularFilesSortedByName)
{
    for (const char* name : {"b.wav", "Audio Recording (10).wav", "Audio Recording (2).wav", "a.WAV", "notes.txt",
                             ".a.wav.tmp-123456", "Audio Recording (2)"})
        Put(_folder / name, "x");
    fs::create_directory(_folder / "folder.wav");

    std::vector<std::string> names;
    for (const auto& file : Files::List(_folder, "*.wav"))
    {
        EXPECT_EQ(file.parent_path(), _folder);
        names.push_back(file.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Audio Recording (10).wav", "Audio Recording (2).wav", "b.wav"}));

    _log.Clear();
    EXPECT_TRUE(Files::List(_folder / "missing", "*").empty());
    EXPECT_NE(_log.Size(), 0u);
}

TEST_F(FilesTest, WriteReadAndReplaceLeaveNoTemporaryFiles)
{
    const fs::path file = _folder / "thumb";
    Bytes big(3'000'000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
    for (const Bytes& content : {B("first"), Bytes{}, big, B("last")})
    {
        ASSERT_TRUE(Files::WriteAll(file, content));
        const auto read = Files::ReadAll(file);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == content) << content.size() << " bytes";
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"thumb"});
    EXPECT_TRUE(Files::Exists(file));
    EXPECT_TRUE(Files::Exists(_folder, "thumb"));

    EXPECT_TRUE(Files::Delete(_folder, "thumb"));
    EXPECT_FALSE(Files::Exists(file));
    _log.Clear();
    EXPECT_FALSE(Files::Delete(file)) << "nothing left to remove";
    EXPECT_EQ(_log.Size(), 0u) << "a file already gone is not a failure worth a line";
    EXPECT_FALSE(Files::ReadAll(file).has_value());
    EXPECT_NE(_log.Size(), 0u);

    fs::create_directory(_folder / "dir");
    EXPECT_FALSE(Files::Delete(_folder, "dir"));
    EXPECT_FALSE(Files::ReadAll(_folder / "dir").has_value());
    EXPECT_TRUE(fs::is_directory(_folder / "dir"));
}

// Ways a write can fail half-way; each must keep the old file exactly as it was.
struct WriteFailure
{
    const char* name;
    // Arranges the failure; answers false when this machine can not produce it.
    bool (*arrange)(const fs::path& folder);
    void (*restore)(const fs::path& folder);
};

bool ReadOnlyFolder(const fs::path& folder)
{
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    return ::access(folder.c_str(), W_OK) != 0; // root writes anyway
}
void WritableAgain(const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); }

rlimit savedLimit{};
bool FileSizeLimit(const fs::path&)
{
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &savedLimit);
    rlimit small = savedLimit;
    small.rlim_cur = 1000;
    return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}
void NoFileSizeLimit(const fs::path&)
{
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    std::signal(SIGXFSZ, SIG_DFL);
}

void PrintTo(const WriteFailure& failure, std::ostream* out) { *out << failure.name; }

class FilesWriteFailureTest : public FilesTest, public ::testing::WithParamInterface<WriteFailure>
{
};

TEST_P(FilesWriteFailureTest, FailedWriteKeepsTheOldFileAndSaysSo)
{
    const fs::path file = _folder / "Audio Recording (1)";
    Put(file, "old thumbnail");
    if (!GetParam().arrange(_folder))
    {
        GetParam().restore(_folder);
        GTEST_SKIP() << "this user can not make " << GetParam().name << " fail";
    }
    _log.Clear();
    const bool written = Files::WriteAll(file, Bytes(5000, 0xab));
    GetParam().restore(_folder);

    EXPECT_FALSE(written);
    EXPECT_NE(_log.Size(), 0u);
    EXPECT_EQ(Files::ReadAll(file), B("old thumbnail"));
    EXPECT_EQ(Names(), std::vector<std::string>{"Audio Recording (1)"}) << "no temporary file stays behind";
}

INSTANTIATE_TEST_SUITE_P(Failures, FilesWriteFailureTest,
                         ::testing::Values(WriteFailure{"ReadOnlyFolder", ReadOnlyFolder, WritableAgain},
                                           WriteFailure{"FileSizeLimit", FileSizeLimit, NoFileSizeLimit}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, NamesThatWouldLeaveTheFolderAreRefused)
{
    const fs::path outside = _folder.parent_path() / (_folder.filename().string() + "-outside");
    fs::create_directories(outside);
    Put(outside / "victim", "keep me");
    Put(_folder / "inside", "in");
    const std::string escape = "../" + outside.filename().string() + "/victim";

    const std::vector<std::string> refused = {"..", ".", "", escape, "sub/file", "/etc/passwd", "a\\b",
                                              std::string("inside\0.wav", 11), "../inside"};
    for (const auto& name : refused)
    {
        _log.Clear();
        EXPECT_FALSE(Files::IsSafeName(name)) << name;
        EXPECT_FALSE(Files::Join(_folder, name).has_value()) << name;
        EXPECT_NE(_log.Size(), 0u) << "refusal of " << name << " is logged";
        EXPECT_FALSE(Files::WriteAll(_folder, name, B("evil"))) << name;
        EXPECT_FALSE(Files::ReadAll(_folder, name).has_value()) << name;
        EXPECT_FALSE(Files::Delete(_folder, name)) << name;
        EXPECT_FALSE(Files::Exists(_folder, name)) << name;
    }
    EXPECT_EQ(Files::ReadAll(outside / "victim"), B("keep me"));
    EXPECT_EQ(Files::ReadAll(_folder / "inside"), B("in"));

    for (const char* name : {"Audio Recording (3).wav", "...", "..x", "a b", "ünï"})
        EXPECT_TRUE(Files::IsSafeName(name)) << name;
}
} // namespace
} // namespace wf
