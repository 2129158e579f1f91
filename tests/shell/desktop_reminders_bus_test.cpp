// `wubforge --deliver-reminders` against a private session bus: a bus daemon of the test's own and a
// small notification service on it that records every Notify call. Due reminders reach the service
// once, with their words intact, and none while the groovebox holds its data folder. Skipped with a
// message when dbus-daemon is not installed.
#include "platform/preferences.h"
#include "shell/reminders_guard.h"
#include "shell/reminders_schedule.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace wf
{
namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
constexpr int kExitMs = 60000; // sanitizer builds start slowly

std::string Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Done> bool WaitFor(std::chrono::milliseconds limit, Done&& done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A child process started without a shell; its output goes to `output` (when given), what it says on
// stderr nowhere (the groovebox's log lines land in its data folder's log as well).
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            int output = -1)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child to end; its exit code, or -1 when it had to be killed or did not exit.
int Reap(pid_t pid, std::chrono::milliseconds limit)
{
    int status = 0;
    if (!WaitFor(limit, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A session bus of the test's own: a dbus-daemon that allows everything on a socket in a temp folder.
class PrivateBus
{
  public:
    explicit PrivateBus(const fs::path& folder)
    {
        const fs::path config = folder / "bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << folder.string()
            << "</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
               "<allow own=\"*\"/>"
               "</policy></busconfig>\n";
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        _pid = Spawn(
            {kDaemon, "--config-file=" + config.string(), "--nofork", "--print-address=1", "--nopidfile"}, {},
            pipe[1]);
        ::close(pipe[1]);
        char buffer[512];
        std::string line;
        for (ssize_t n;
             line.find('\n') == std::string::npos && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, static_cast<std::size_t>(n));
        ::close(pipe[0]);
        address = line.substr(0, line.find('\n'));
    }
    ~PrivateBus()
    {
        if (_pid > 0)
        {
            ::kill(_pid, SIGTERM);
            Reap(_pid, 5000ms);
        }
    }
    std::string address;

  private:
    pid_t _pid = -1;
};

// A notification service on the bus that answers Notify and GetServerInformation and records each
// notification's app name, title and text.
class NotificationListener
{
  public:
    struct Call
    {
        std::string app, title, text;
    };

    explicit NotificationListener(const std::string& address)
    {
        if (sd_bus_new(&_bus) < 0 || sd_bus_set_address(_bus, address.c_str()) < 0 ||
            sd_bus_set_bus_client(_bus, 1) < 0 || sd_bus_start(_bus) < 0 ||
            sd_bus_add_object_vtable(_bus, nullptr, "/org/freedesktop/Notifications",
                                     "org.freedesktop.Notifications", kTable, this) < 0 ||
            sd_bus_request_name(_bus, "org.freedesktop.Notifications", 0) < 0)
            return;
        _ready = true;
        _thread = std::thread(
            [this]
            {
                while (!_stop)
                {
                    while (sd_bus_process(_bus, nullptr) > 0)
                    {
                    }
                    sd_bus_wait(_bus, 50'000);
                }
            });
    }
    ~NotificationListener()
    {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        sd_bus_flush_close_unref(_bus);
    }
    bool Ready() const { return _ready; }
    std::vector<Call> Calls()
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }

  private:
    static int Notify(sd_bus_message* m, void* self, sd_bus_error*)
    {
        const char *app = nullptr, *icon = nullptr, *title = nullptr, *text = nullptr;
        std::uint32_t replaces = 0;
        if (const int rc = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &text); rc < 0)
            return rc;
        auto* listener = static_cast<NotificationListener*>(self);
        std::lock_guard lock(listener->_mutex);
        listener->_calls.push_back({app, title, text});
        return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(listener->_calls.size()));
    }
    static int Information(sd_bus_message* m, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return(m, "ssss", "listener", "wubforge tests", "1", "1.2");
    }
    static constexpr sd_bus_vtable kTable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetServerInformation", "", "ssss", Information, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};

    sd_bus* _bus = nullptr;
    bool _ready = false;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::mutex _mutex;
    std::vector<Call> _calls;
};

class DesktopRemindersOnABus : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::access(kDaemon, X_OK) != 0)
            GTEST_SKIP() << "dbus-daemon is missing (install dbus-daemon): reminders over the bus not tried";
        fs::create_directories(data);
        bus = std::make_unique<PrivateBus>(folder.Path());
        ASSERT_FALSE(bus->address.empty()) << "the private bus did not start";
        listener = std::make_unique<NotificationListener>(bus->address);
        ASSERT_TRUE(listener->Ready()) << "the listener could not take the notification service's name";
    }

    // Three reminders of an earlier start, all due now, in Turkish.
    void ScheduleDueReminders()
    {
        Preferences store(data / "preferences.db");
        const int order[] = {0, 5, 6};
        ReminderSchedule(store).ScheduleThree(1'700'000'000, MessagesTurkish, order);
        ASSERT_TRUE(store.Save());
    }
    pid_t StartDelivery()
    {
        return Spawn({WUBFORGE_TEST_EXECUTABLE, "--data-dir", data.string(), "--deliver-reminders"},
                     {"DBUS_SESSION_BUS_ADDRESS=" + bus->address});
    }
    std::size_t Waiting()
    {
        Preferences store(data / "preferences.db");
        return ReminderSchedule(store).Pending().size();
    }

    test::TempFolder folder;
    fs::path data = folder / "data";
    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<NotificationListener> listener;
};

TEST_F(DesktopRemindersOnABus, DueRemindersReachTheServiceOnceWithTheirLetters)
{
    ScheduleDueReminders();
    ASSERT_EQ(Reap(StartDelivery(), std::chrono::milliseconds(kExitMs)), 0);
    const auto calls = listener->Calls();
    ASSERT_EQ(calls.size(), 3u);
    const int rows[] = {0, 5, 6};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(calls[k].app, "Wubforge");
        EXPECT_EQ(calls[k].title, MessagesTurkish[static_cast<std::size_t>(rows[k])].title);
        EXPECT_EQ(calls[k].text, MessagesTurkish[static_cast<std::size_t>(rows[k])].text);
    }
    EXPECT_EQ(Waiting(), 0u);

    ASSERT_EQ(Reap(StartDelivery(), std::chrono::milliseconds(kExitMs)), 0);
    EXPECT_EQ(listener->Calls().size(), 3u) << "a second run shows none again";
}

class OpenGroovebox : public DesktopRemindersOnABus, public ::testing::WithParamInterface<const char*>
{
};

// The groovebox holds its folder with one of its two locks (the window's lock on the folder, or the
// reminders' own); the run shows nothing and waits, and a run after it closes shows them.
TEST_P(OpenGroovebox, NoReminderIsShownWhileTheGrooveboxHoldsItsFolder)
{
    ScheduleDueReminders();
    const int lock = ::open((data / GetParam()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    const pid_t run = StartDelivery();
    ASSERT_GT(run, 0);
    EXPECT_TRUE(
        WaitFor(std::chrono::milliseconds(kExitMs),
                [&] { return Slurp(data / "wubforge.log").find("its reminders wait") != std::string::npos; }))
        << "the run never looked";
    EXPECT_TRUE(listener->Calls().empty());
    EXPECT_EQ(Waiting(), 3u);
    ::kill(run, SIGTERM);
    Reap(run, 5000ms);

    ::close(lock); // the groovebox closes
    ASSERT_EQ(Reap(StartDelivery(), std::chrono::milliseconds(kExitMs)), 0);
    EXPECT_EQ(listener->Calls().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Locks, OpenGroovebox, ::testing::Values("wubforge.lock", "reminders.lock"),
                         [](const auto& info) { return test::CaseName(info.param); });
} // namespace
} // namespace wf
