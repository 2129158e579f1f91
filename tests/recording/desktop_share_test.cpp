/*
 * Checks how a finished recording is shown to the desktop: which programs are asked, in what
 * order, and how the file's path is written for them. The command lists and file addresses are
 * compared as plain data. The fallback is driven through a fake runner that fails a chosen number
 * of times, and one test starts real programs to check the status that comes back. A share does
 * its work apart from the call to Share(), so Wait() has to come before its results are read.
 */
#include "recording/desktop_share.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>
#include <mutex>

namespace wf
{
namespace
{
using Arguments = DesktopShare::Arguments;

// Records the programs a share runs; the first `failures` of them fail.
struct FakePrograms
{
    int failures = 0;
    std::mutex mutex;
    std::vector<Arguments> runs;
    DesktopShare::Runner Runner()
    {
        // The function keeps a pointer to this object, which must therefore outlive the share that
        // calls it.
        return [this](const Arguments& a)
        {
            std::lock_guard lock(mutex);
            runs.push_back(a);
            // The run is already counted here: with failures = 1 the first run compares 1 <= 1 and
            // fails, the second 2 <= 1 and succeeds.
            return static_cast<int>(runs.size()) <= failures ? 1 : 0;
        };
    }
};

const std::filesystem::path kFile = "/home/u/.local/share/wubforge/Audio Recording (1).wav";

TEST(DesktopShare, AsksTheFileManagerOnTheSessionBusWithOneArgumentPerWord)
{
    const auto commands = DesktopShare::Commands(kFile);
    ASSERT_EQ(commands.size(), 3u);
    const std::string uri = "file:///home/u/.local/share/wubforge/Audio%20Recording%20%281%29.wav";
    // The address sits inside a quoted list that gdbus parses, so a bare quote in a file name
    // would end the string early.
    EXPECT_EQ(commands[0],
              (Arguments{"gdbus", "call", "--session", "--timeout", "5", "--dest",
                         "org.freedesktop.FileManager1", "--object-path", "/org/freedesktop/FileManager1",
                         "--method", "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", "''"}));
    EXPECT_EQ(commands[1],
              (Arguments{"dbus-send", "--session", "--print-reply", "--reply-timeout=5000",
                         "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"}));
    // The last resort gets the folder as a plain path, so the file itself is not pointed out.
    EXPECT_EQ(commands[2], (Arguments{"xdg-open", "/home/u/.local/share/wubforge"}));
}

TEST(DesktopShare, FileAddressesCarryNoCharacterTheBusSyntaxWouldRead)
{
    EXPECT_EQ(DesktopShare::FileUri("/a/it's, \"x\" [1]; $y.wav"),
              "file:///a/it%27s%2C%20%22x%22%20%5B1%5D%3B%20%24y.wav");
    // Letters outside ASCII are escaped byte by byte from their UTF-8 form, so one é becomes two
    // escapes.
    EXPECT_EQ(DesktopShare::FileUri("/a/\xc3\xa9t\xc3\xa9.wav"), "file:///a/%C3%A9t%C3%A9.wav");
}

TEST(DesktopShare, FallsBackInOrderUntilAProgramSucceeds)
{
    // Each row gives the failures, the runs that must follow and the log text. Three failures
    // still mean three runs, since there is no fourth program to try.
    const struct
    {
        int failures;
        std::size_t runs;
        const char* logged;
    } cases[] = {{0, 1, "through gdbus"},
                 {1, 2, "through dbus-send"},
                 {2, 3, "through xdg-open"},
                 {3, 3, "no file manager could show"}};
    for (const auto& c : cases)
    {
        test::CapturedLog log;
        FakePrograms programs;
        programs.failures = c.failures;
        std::vector<std::string> clipboard;
        // Declared after the log, the fake and the clipboard, so it is destroyed before the things
        // its callbacks use.
        DesktopShare share(programs.Runner(), [&](const std::string& text) { clipboard.push_back(text); });
        share.Share(kFile, "Audio Recording (1)");
        share.Wait();
        EXPECT_EQ(programs.runs.size(), c.runs) << c.failures;
        EXPECT_EQ(log.Count(c.logged), 1) << c.failures;
        // The path is copied exactly once however the programs fare, so even the row where all of
        // them fail leaves the user something to paste.
        EXPECT_EQ(clipboard, std::vector<std::string>{kFile.string()});
        EXPECT_EQ(
            log.Count("Share request: subject \"Audio Recording (1)\", text \"Song created by me!\", title "
                      "\"Wubforge\", file " +
                      kFile.string()),
            1);
    }
}

TEST(DesktopShare, RunsProgramsDirectlyAndReportsTheirStatus)
{
    EXPECT_EQ(DesktopShare::RunProgram({"true"}), 0);
    EXPECT_EQ(DesktopShare::RunProgram({"false"}), 1);
    // A program that can not be started gives -1, which keeps it apart from one that ran and
    // returned 1. An empty argument list counts as not started.
    EXPECT_EQ(DesktopShare::RunProgram({"wubforge-test-program-that-is-not-installed"}), -1);
    EXPECT_EQ(DesktopShare::RunProgram({}), -1);
}
} // namespace
} // namespace wf
