// The real wubforge executable, started as a user would on a temporary data folder under a virtual
// display: one window per data folder, and the quit signals end it like the close button, with
// the store saved and closed.
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace wf
{
namespace
{
namespace fs = std::filesystem;

// Generous: sanitizer builds start many times slower.
constexpr int kStartMs = 60000;
constexpr int kExitMs = 30000;

std::string Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Done>
bool WaitFor(int ms, Done&& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The int stored under key in the app's store, read through a connection of its own that is closed
// again at once (an open reader would keep the journal beside the file).
std::optional<int> StoredInt(const fs::path& file, const std::string& key)
{
    if (!fs::exists(file))
        return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<int> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &read, nullptr) == SQLITE_OK)
        {
            sqlite3_bind_blob(read, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(read) == SQLITE_ROW)
                value = sqlite3_column_int(read, 0);
        }
        sqlite3_finalize(read);
    }
    sqlite3_close(db);
    return value;
}

// One run of wubforge with the given arguments; its output goes to a file beside the data folder.
class AppRun
{
public:
    AppRun(const fs::path& output, const std::vector<std::string>& arguments) : _output(output)
    {
        std::vector<std::string> words = {WUBFORGE_TEST_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~AppRun()
    {
        if (_pid > 0 && !_status)
        {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }

    bool Started() const { return _pid > 0; }
    void Signal(int number) const { ::kill(_pid, number); }
    // True once the process has ended (within ms).
    bool Ended(int ms = 0)
    {
        if (_status)
            return true;
        return WaitFor(ms, [this] {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid)
                _status = status;
            return _status.has_value();
        });
    }
    // The exit code, or -1 when it did not end by exiting.
    int ExitCode() const { return _status && WIFEXITED(*_status) ? WEXITSTATUS(*_status) : -1; }
    bool KilledBy(int number) const { return _status && WIFSIGNALED(*_status) && WTERMSIG(*_status) == number; }
    std::string Output() const { return Slurp(_output); }

private:
    fs::path _output;
    pid_t _pid = -1;
    std::optional<int> _status;
};

class ProcessTest : public ::testing::Test
{
protected:
    fs::path Data() const { return _temp / "data"; }
    fs::path Store() const { return Data() / "preferences.db"; }
    // Opens the groovebox's window on the data folder.
    std::unique_ptr<AppRun> OpenWindow(const std::string& name)
    {
        return std::make_unique<AppRun>(_temp / (name + ".out"), std::vector<std::string>{"--data-dir", Data().string()});
    }
    // True once the window's main screen has counted the given start in the store.
    bool StartCounted(AppRun& run, int start)
    {
        return WaitFor(kStartMs, [&] { return run.Ended() || StoredInt(Store(), "startinfo") == start; }) &&
               !run.Ended();
    }

    test::TempFolder _temp;
};

TEST_F(ProcessTest, SecondWindowOnOneDataFolderSaysSoAndExits)
{
    auto first = OpenWindow("first");
    ASSERT_TRUE(first->Started());
    ASSERT_TRUE(StartCounted(*first, 1)) << first->Output();

    auto second = OpenWindow("second");
    ASSERT_TRUE(second->Ended(kExitMs)) << "the second window stayed open";
    EXPECT_EQ(second->ExitCode(), 1);
    const std::string said = "Wubforge is already running on " + Data().string();
    EXPECT_NE(second->Output().find(said), std::string::npos) << second->Output();
    EXPECT_NE(Slurp(Data() / "wubforge.log").find(said), std::string::npos);
    EXPECT_EQ(StoredInt(Store(), "startinfo"), 1) << "the refused window counted a start";

    // The headless commands do not need the window's folder to themselves.
    AppRun shot(_temp / "shot.out",
             {"--data-dir", Data().string(), "--screenshot", (_temp / "shot.png").string(), "--frames", "2"});
    ASSERT_TRUE(shot.Ended(kExitMs));
    EXPECT_EQ(shot.ExitCode(), 0) << shot.Output();

    // A window that dies leaves its lock file behind, but not its lock.
    first->Signal(SIGKILL);
    ASSERT_TRUE(first->Ended(kExitMs));
    ASSERT_TRUE(first->KilledBy(SIGKILL));
    ASSERT_TRUE(fs::exists(Data() / "wubforge.lock"));
    auto third = OpenWindow("third");
    EXPECT_TRUE(StartCounted(*third, 2)) << third->Output();
    third->Signal(SIGTERM);
    ASSERT_TRUE(third->Ended(kExitMs));
    EXPECT_EQ(third->ExitCode(), 0) << third->Output();
}

struct SignalCase
{
    const char* name;
    int number;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class QuitSignalTest : public ProcessTest, public ::testing::WithParamInterface<SignalCase>
{
};

TEST_P(QuitSignalTest, EndsTheAppLikeTheCloseButton)
{
    auto app = OpenWindow("app");
    ASSERT_TRUE(app->Started());
    ASSERT_TRUE(StartCounted(*app, 1)) << app->Output();

    app->Signal(GetParam().number);
    ASSERT_TRUE(app->Ended(kExitMs)) << "the app did not end on the signal";
    EXPECT_EQ(app->ExitCode(), 0) << app->Output();
    EXPECT_NE(Slurp(Data() / "wubforge.log").find(std::string("Quit asked by signal ") + GetParam().name),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Data() / "preferences.db-wal")) << "the store was not closed";
    EXPECT_EQ(StoredInt(Store(), "startinfo"), 1);
    EXPECT_EQ(StoredInt(Store(), "allowConsent"), 1);
    EXPECT_EQ(StoredInt(Store(), "termsAndPolicy"), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
