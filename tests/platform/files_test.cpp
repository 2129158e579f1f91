/*
 * Exercises file access against a real temporary folder: name matching, listing, whole-file reads
 * and writes, and the streaming writer. The thread through it is that a write either replaces the
 * target completely or leaves it as it was, with no temporary file beside it. Most failure tests
 * therefore put an old file in place, provoke a failure, then compare content, folder entries and
 * log lines. The log is cleared just before the call under test, so that lines from the setup do
 * not count. Cases that need special rights skip themselves where the user lacks them.
 */
#include "platform/files.h"
#include "platform/log.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

// Every entry of a folder, sorted, so a temporary file left behind shows.
std::vector<std::string> EntryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FilesTest : public ::testing::Test
{
protected:
    // The "-outside" folder lies beside the temporary folder, not in it, so it is removed
    // separately. remove_all accepts a missing path, which is the usual case here.
    void TearDown() override { fs::remove_all(_folder.parent_path() / (_folder.filename().string() + "-outside")); }
    static Bytes B(std::string_view text) { return Bytes(text.begin(), text.end()); }
    // A failed ASSERT_TRUE returns from Put only; the calling test is marked as failed but runs
    // on.
    void Put(const fs::path& file, std::string_view text) { ASSERT_TRUE(Files::WriteAll(file, B(text))); }
    std::vector<std::string> Names() const { return EntryNames(_folder); }

    test::TempFolder _temp;
    // Initialised from _temp, so it must stay declared after it.
    const fs::path _folder = _temp.Path();
    test::CapturedLog _log;
};

TEST(FilesMatch, PatternsMatchLikeAShell)
{
    // Case counts, '*' may stand for nothing (".wav") and '?' needs exactly one character ("ac"
    // fails "a?c"). "mississippi" needs a matcher that goes back: "*sip*" fails at the earlier 's'
    // positions and fits only from index 6.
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
    // A folder whose name fits the pattern must still be left out.
    fs::create_directory(_folder / "folder.wav");

    std::vector<std::string> names;
    for (const auto& file : Files::List(_folder, "*.wav"))
    {
        EXPECT_EQ(file.parent_path(), _folder);
        names.push_back(file.filename().string());
    }
    // The order is by character, not by number: "(10)" comes before "(2)" because '1' sorts before
    // '2'.
    EXPECT_EQ(names, (std::vector<std::string>{"Audio Recording (10).wav", "Audio Recording (2).wav", "b.wav"}));

    _log.Clear();
    EXPECT_TRUE(Files::List(_folder / "missing", "*").empty());
    EXPECT_NE(_log.Size(), 0u);
}

TEST_F(FilesTest, WriteReadAndReplaceLeaveNoTemporaryFiles)
{
    const fs::path file = _folder / "thumb";
    Bytes big(3'000'000);
    // The first term repeats every 256 bytes; the shift adds one for every 2048 bytes, so byte 0
    // is 0 and byte 2048 is 1. A block of that size written twice or swapped with its neighbour
    // therefore shows.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
    // The order matters: empty content has to replace "first", and "last" after three million
    // bytes shows that no tail of the longer file remains.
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
    // Delete removes files only; even an empty folder is refused and stays.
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
    // Also called when arrange answered false, so it has to undo an arrangement that took no
    // effect.
    void (*restore)(const fs::path& folder);
};

bool ReadOnlyFolder(const fs::path& folder)
{
    // Reading and entering stay allowed, so the old file can be reached, but no entry can be
    // created or renamed in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    return ::access(folder.c_str(), W_OK) != 0; // root writes anyway
}
void WritableAgain(const fs::path& folder) { fs::permissions(folder, fs::perms::owner_all); }

// Global because arrange and restore are plain function pointers and can carry no state between
// them.
rlimit savedLimit{};
bool FileSizeLimit(const fs::path&)
{
    // By default this signal ends the process when a write crosses the limit. Ignored, it lets the
    // write fail with an error instead, which is what the test needs.
    std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &savedLimit);
    rlimit small = savedLimit;
    // Only the soft limit is lowered; the hard one stays, so an ordinary user can raise the limit
    // again. The test writes 5000 bytes, well past 1000, while the old file is far below it.
    small.rlim_cur = 1000;
    return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}
void NoFileSizeLimit(const fs::path&)
{
    ::setrlimit(RLIMIT_FSIZE, &savedLimit);
    std::signal(SIGXFSZ, SIG_DFL);
}

// Found by GoogleTest when it prints a parameter; without it the struct would appear as raw bytes.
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
        // GTEST_SKIP returns at once, so the restore has to come first, or the limit or the
        // permissions would stay changed for later tests.
        GetParam().restore(_folder);
        GTEST_SKIP() << "this user can not make " << GetParam().name << " fail";
    }
    _log.Clear();
    const bool written = Files::WriteAll(file, Bytes(5000, 0xab));
    // Undone before any check, so that a failing expectation can not leave the process limited and
    // the reads below run under normal conditions.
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
    // Seen from the test folder this leads to the real "victim" file, so a name check that lets it
    // through would read, change or delete something and be noticed.
    const std::string escape = "../" + outside.filename().string() + "/victim";

    // The length 11 keeps the zero byte inside the string: 6 for "inside", 1 for the zero, 4 for
    // ".wav". A system call would stop at the zero and reach the existing file "inside", hence the
    // check on its content below.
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

    // Only the exact names "." and ".." are special; "..." and "..x" are ordinary file names, and
    // so are names with blanks or letters outside ASCII.
    for (const char* name : {"Audio Recording (3).wav", "...", "..x", "a b", "ünï"})
        EXPECT_TRUE(Files::IsSafeName(name)) << name;
}
} // namespace
} // namespace wf

namespace wf
{
namespace
{
namespace fs = std::filesystem;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

class SafeWriterTest : public ::testing::Test
{
protected:
    static std::vector<std::string> Names(const fs::path& folder) { return EntryNames(folder); }

    test::TempFolder _temp;
    const fs::path _file = _temp / "Render.wav";
    test::CapturedLog _log;
};

// Follows one streamed file through Open, Write, WriteAt and Commit, reading the target after each
// block to see that the old content stays until the commit.
TEST_F(SafeWriterTest, StreamedFileReplacesTheOldOneOnlyWhenCommitted)
{
    ASSERT_TRUE(Files::WriteAll(_file, Text("old render")));
    // Set to owner-only on purpose, so that a replacement created with ordinary default
    // permissions would be noticed at the end.
    fs::permissions(_file, fs::perms::owner_read | fs::perms::owner_write);

    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(_file));
    // Holds the place of a header that is known only at the end; WriteAt puts "SIZE" over these
    // four bytes later.
    ASSERT_TRUE(writer.Write(Text("size")));
    std::string expected = "SIZE";
    for (int block = 0; block < 200; ++block)
    {
        const std::string text = "block " + std::to_string(block) + ";";
        ASSERT_TRUE(writer.Write(Text(text)));
        expected += text;
        ASSERT_EQ(Files::ReadAll(_file), Text("old render")) << "after block " << block;
    }
    ASSERT_TRUE(writer.WriteAt(0, Text("SIZE")));
    // Overwriting does not lengthen the file. The blocks take 10 * 8 + 90 * 9 + 100 * 10 = 1890
    // bytes, which with the four header bytes makes 1894.
    EXPECT_EQ(writer.Size(), expected.size());
    const auto during = Names(_temp.Path());
    ASSERT_EQ(during.size(), 2u);
    // The names are sorted and '.' comes before 'R', so the temporary file is the first of the
    // two.
    EXPECT_EQ(during[0][0], '.') << "the temporary file is hidden beside the target: " << during[0];

    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Files::ReadAll(_file), Text(expected));
    EXPECT_EQ(Names(_temp.Path()), std::vector<std::string>{"Render.wav"});
    EXPECT_EQ(fs::status(_file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a replaced file keeps its permissions";
    EXPECT_EQ(_log.Size(), 0u);
}

// A long render is synced now and then as it grows; none of that may show before the commit, and the
// committed file is every piece in order with the header written last.
TEST_F(SafeWriterTest, LongFileSyncedAsItGrowsIsWholeAndAppearsOnlyWhenCommitted)
{
    ASSERT_TRUE(Files::WriteAll(_file, Text("old render")));
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(_file));
    constexpr std::size_t kPiece = 256 * 1024;
    // 41 pieces of 256 KiB make 10.25 MiB.
    constexpr int kPieces = 41; // past two of the syncs along the way, ending inside a third stretch
    Bytes expected;
    for (int piece = 0; piece < kPieces; ++piece)
    {
        // The value wraps at 256 but differs for each of the 41 pieces and is zero for none, so a
        // swapped piece or a hole of zeros shows in the comparison.
        const Bytes bytes(kPiece, static_cast<uint8_t>(piece * 7 + 1));
        ASSERT_TRUE(writer.Write(bytes)) << "piece " << piece;
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(Files::ReadAll(_file), Text("old render"));
    ASSERT_TRUE(writer.WriteAt(0, Text("RIFF")));
    std::copy_n("RIFF", 4, expected.begin());
    ASSERT_TRUE(writer.Commit());
    EXPECT_TRUE(Files::ReadAll(_file) == expected);
    EXPECT_EQ(Names(_temp.Path()), std::vector<std::string>{"Render.wav"});
    EXPECT_EQ(_log.Size(), 0u);
}

TEST_F(SafeWriterTest, FileNotCommittedLeavesTheOldOneAndNoTemporaryFile)
{
    ASSERT_TRUE(Files::WriteAll(_file, Text("old render")));
    {
        // Leaving the scope without Commit must discard the data: the destructor is the only
        // cleanup here.
        SafeFileWriter dropped;
        ASSERT_TRUE(dropped.Open(_file));
        ASSERT_TRUE(dropped.Write(Bytes(100000, 7)));
    }
    EXPECT_EQ(Files::ReadAll(_file), Text("old render"));
    EXPECT_EQ(Names(_temp.Path()), std::vector<std::string>{"Render.wav"});

    SafeFileWriter abandoned;
    ASSERT_TRUE(abandoned.Open(_file));
    // Nothing has been written yet, so even offset 0 lies past the end. The refusal also closes
    // the writer, and the calls after it must fail until it is opened again.
    EXPECT_FALSE(abandoned.WriteAt(0, Text("past the end")))
        << "only bytes already written may be overwritten";
    EXPECT_FALSE(abandoned.IsOpen());
    EXPECT_FALSE(abandoned.Write(Text("more")));
    EXPECT_FALSE(abandoned.Commit());
    ASSERT_TRUE(abandoned.Open(_file)) << "a writer opens again after a failure";
    abandoned.Abandon();
    // Abandon gives the file up for good; a later Commit has nothing to put in place.
    EXPECT_FALSE(abandoned.Commit());
    EXPECT_EQ(Files::ReadAll(_file), Text("old render"));
    EXPECT_EQ(Names(_temp.Path()), std::vector<std::string>{"Render.wav"});
}

TEST_F(SafeWriterTest, LinkToAFileWritesThatFileAndStaysALink)
{
    fs::create_directory(_temp / "renders");
    ASSERT_TRUE(Files::WriteAll(_temp / "renders" / "real.wav", Text("old")));
    // The link is relative and resolves from the folder it lies in. A rename straight onto _file
    // would replace the link with a regular file, so the writer has to work on the file it points
    // to.
    fs::create_symlink("renders/real.wav", _file);
    ASSERT_TRUE(Files::WriteAll(_file, Text("new")));
    EXPECT_TRUE(fs::is_symlink(_file));
    EXPECT_EQ(Files::ReadAll(_temp / "renders" / "real.wav"), Text("new"));
    EXPECT_EQ(Names(_temp / "renders"), std::vector<std::string>{"real.wav"});
}

TEST_F(SafeWriterTest, NoFileNameOrNoFolderIsRefusedWithAReason)
{
    for (const fs::path& target : {fs::path(), _temp / "", _temp / "missing folder" / "x.wav"})
    {
        _log.Clear();
        SafeFileWriter writer;
        EXPECT_FALSE(writer.Open(target)) << target;
        EXPECT_FALSE(writer.Problem().empty()) << target;
        // Counted before WriteAll runs, because that call is a second attempt and may log as well.
        EXPECT_EQ(_log.Size(), 1u) << target;
        EXPECT_FALSE(Files::WriteAll(target, Text("x"))) << target;
    }
    // The refused "missing folder" must not have been created on the way either.
    EXPECT_TRUE(Names(_temp.Path()).empty());
}

// Targets that exist but must not be replaced: each is left exactly as it was.
struct RefusedTarget
{
    const char* name;
    // Makes the target; false when this user can not make it here.
    bool (*make)(const fs::path& file);
    // True when the target is still what make() made.
    bool (*intact)(const fs::path& file);
    const char* reason; // words of the log line
};

bool MakeFolder(const fs::path& file)
{
    // The file inside shows whether the folder was emptied or replaced by another one of the same
    // name.
    return fs::create_directory(file) && Files::WriteAll(file / "kept", Text("kept"));
}
bool FolderIntact(const fs::path& file)
{
    return fs::is_directory(file) && Files::ReadAll(file / "kept") == Text("kept");
}
bool MakeFifo(const fs::path& file)
{
    // Opening a FIFO in the ordinary way waits until the other end is opened too, so a careless
    // open of this target would hang the test instead of failing it.
    return ::mkfifo(file.c_str(), 0644) == 0;
}
bool FifoIntact(const fs::path& file)
{
    return fs::is_fifo(file);
}
// A node of the null device, made only where this user may (an administrator).
bool MakeDevice(const fs::path& file)
{
    return ::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}
bool DeviceIntact(const fs::path& file)
{
    return fs::is_character_file(file);
}
bool MakeDanglingLink(const fs::path& file)
{
    // Throws when the link can not be made, so reaching the return means it exists.
    fs::create_symlink("nowhere.wav", file);
    return true;
}
bool LinkIntact(const fs::path& file)
{
    // is_symlink looks at the link itself. The second check makes sure that nothing was written
    // through it, which would have created "nowhere.wav".
    return fs::is_symlink(file) && !fs::exists(file.parent_path() / "nowhere.wav");
}

void PrintTo(const RefusedTarget& target, std::ostream* out)
{
    *out << target.name;
}

class RefusedTargetTest : public SafeWriterTest, public ::testing::WithParamInterface<RefusedTarget>
{
};

// Tries both ways of writing, Files::WriteAll and SafeFileWriter, on the same target; each must
// give the reason, and the refused writer must stay unusable afterwards.
TEST_P(RefusedTargetTest, IsLeftAsItWasWithAReason)
{
    const auto& c = GetParam();
    if (!c.make(_file)) GTEST_SKIP() << "this user can not make a " << c.name;
    // Taken after make(), so the target itself is part of the list and only leftovers of the
    // refused writes would change it.
    const auto before = Names(_temp.Path());

    _log.Clear();
    EXPECT_FALSE(Files::WriteAll(_file, Text("new")));
    ASSERT_EQ(_log.Size(), 1u);
    EXPECT_NE(_log.Lines()[0].find(c.reason), std::string::npos) << _log.Lines()[0];
    EXPECT_NE(_log.Lines()[0].find("Render.wav"), std::string::npos) << _log.Lines()[0];

    SafeFileWriter writer;
    EXPECT_FALSE(writer.Open(_file));
    EXPECT_NE(writer.Problem().find(c.reason), std::string::npos) << writer.Problem();
    EXPECT_FALSE(writer.Write(Text("new")));
    EXPECT_FALSE(writer.Commit());

    EXPECT_FALSE(Files::ReadAll(_file).has_value()) << "reading one gives nothing at once, never waits";
    EXPECT_TRUE(c.intact(_file));
    EXPECT_EQ(Names(_temp.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargetTest,
                         ::testing::Values(RefusedTarget{"Folder", MakeFolder, FolderIntact, "folder"},
                                           RefusedTarget{"Fifo", MakeFifo, FifoIntact, "FIFO"},
                                           RefusedTarget{"Device", MakeDevice, DeviceIntact, "device"},
                                           RefusedTarget{"DanglingLink", MakeDanglingLink, LinkIntact,
                                                         "link"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs `write` in a child process with the rights of the unprivileged user "nobody"; nothing when
// this process may not change its user.
std::optional<bool> AsNobody(const std::function<bool()>& write)
{
    // Only root can switch to another user, so others are sent back before a child is started.
    if (::geteuid() != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Exit code 2 is kept for a failed switch, apart from 1 for "written" and 0 for
        // "refused". _exit skips the exit handlers and stream buffers copied from the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(write() ? 1 : 0);
    }
    int status = 0;
    // A failed fork or wait, a child ended by a signal and a failed switch all say nothing about
    // the write, so they give no answer rather than "refused".
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return std::nullopt;
    return WEXITSTATUS(status) == 1;
}

TEST_F(SafeWriterTest, ReadOnlyFileIsRefusedForAUserWhoMayNotWriteIt)
{
    ASSERT_TRUE(Files::WriteAll(_file, Text("old")));
    fs::permissions(_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder is open to all, so only the file's own protection stands in the way of a rename.
    fs::permissions(_temp.Path(), fs::perms::all);
    const auto write = [this] { return Files::WriteAll(_file, Text("new")); };
    bool written = false;
    // Root passes over permission bits, so as root the attempt has to be made by the child; any
    // other user can try directly.
    if (::geteuid() != 0)
        written = write();
    else if (const auto asNobody = AsNobody(write))
        written = *asNobody;
    else
        GTEST_SKIP()
            << "run as an administrator that can not act as another user: read-only files are writable";
    EXPECT_FALSE(written);
    EXPECT_EQ(Files::ReadAll(_file), Text("old"));
    EXPECT_EQ(Names(_temp.Path()), std::vector<std::string>{"Render.wav"});
}

// A disk with 64 KiB of room: a tmpfs mounted over a folder of the test (administrators only).
class FullDiskTest : public SafeWriterTest
{
protected:
    // Skipping here keeps the test body from running, but TearDown still runs; _mounted tells it
    // whether there is anything to unmount.
    void SetUp() override
    {
        fs::create_directory(_disk);
        if (::mount("tmpfs", _disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
            GTEST_SKIP() << "a small disk can not be mounted here (" << std::strerror(errno) << ")";
        // Set before the assertion below, so the disk is unmounted even if the first file can not
        // be written.
        _mounted = true;
        ASSERT_TRUE(Files::WriteAll(_old, Text("old render")));
    }
    void TearDown() override
    {
        // A lazy unmount succeeds even while a file on the disk is still open. It runs before the
        // fixture's members are destroyed, so _temp no longer has a mount inside it by then.
        if (_mounted) ::umount2(_disk.c_str(), MNT_DETACH);
    }

    const fs::path _disk = _temp / "disk";
    const fs::path _old = _disk / "Render.wav";
    bool _mounted = false;
};

TEST_F(FullDiskTest, WritesThatDoNotFitFailAndKeepTheOldFile)
{
    _log.Clear();
    // 200000 bytes are about three times the 65536 the disk holds.
    EXPECT_FALSE(Files::WriteAll(_old, Bytes(200000, 1)));
    EXPECT_EQ(_log.Count("No space left"), 1) << (_log.Size() ? _log.Lines()[0] : "");

    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(_old));
    int blocks = 0;
    // Sixteen blocks of 4096 bytes already make 64 KiB, so a write has to fail long before the
    // bound of 100, which only keeps the loop from running on.
    while (blocks < 100 && writer.Write(Bytes(4096, 2)))
        ++blocks;
    EXPECT_LT(blocks, 100) << "a 64 KiB disk takes no 400 KiB";
    EXPECT_NE(writer.Problem().find("No space left"), std::string::npos) << writer.Problem();
    EXPECT_FALSE(writer.Commit());

    EXPECT_EQ(Files::ReadAll(_old), Text("old render"));
    EXPECT_EQ(Names(_disk), std::vector<std::string>{"Render.wav"}) << "the room is given back";
    // The old file and its replacement lie on the disk together until the swap, so this also needs
    // the space of both failed attempts to be free again.
    EXPECT_TRUE(Files::WriteAll(_old, Bytes(30000, 3))) << "a file that fits is written";
}
} // namespace
} // namespace wf
