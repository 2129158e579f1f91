#include "app/application.h"

#include "app/app_shell.h"
#include "platform/device_services.h"
#include "platform/display.h"
#include "app/audio_setup.h"
#include "platform/screen/theme.h"
#include "platform/juce_pch.h"
#include "platform/log.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

namespace wf
{
namespace
{
// The quit signals' pipe (read end, write end) and whether one has come already.
int gQuitPipe[2] = {-1, -1};
volatile std::sig_atomic_t gQuitAsked = 0;

// SIGTERM, SIGINT and SIGHUP end the app the way the window's close button does, so the store is
// closed properly. The handler only writes the signal's number into a pipe; the message loop reads
// it and asks the app to quit. A second signal while quitting ends the process at once.
class QuitSignals
{
public:
    // quit runs on the message thread once a signal has come.
    explicit QuitSignals(std::function<void()> quit)
    {
#if JUCE_LINUX || JUCE_BSD
        if (::pipe2(gQuitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        {
            Log::Warning(std::string("Quit signals can not be watched: ") + std::strerror(errno));
            return;
        }
        juce::LinuxEventLoop::registerFdCallback(gQuitPipe[0], [quit = std::move(quit)](int fd) {
            unsigned char number = 0;
            bool came = false;
            while (::read(fd, &number, 1) == 1)
                came = true;
            if (!came)
                return;
            Log::Info(std::string("Quit asked by signal SIG") + sigabbrev_np(number));
            quit();
        });
        struct sigaction action = {};
        action.sa_handler = &QuitSignals::Handle;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &action, &_previous[i]);
        _installed = true;
#else
        juce::ignoreUnused(quit);
#endif
    }

    ~QuitSignals()
    {
#if JUCE_LINUX || JUCE_BSD
        if (!_installed)
            return;
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &_previous[i], nullptr);
        juce::LinuxEventLoop::unregisterFdCallback(gQuitPipe[0]);
        ::close(gQuitPipe[0]);
        ::close(gQuitPipe[1]);
        gQuitPipe[0] = gQuitPipe[1] = -1;
        gQuitAsked = 0;
#endif
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

    // Async-signal-safe: a flag, a write and, the second time, the default action.
    static void Handle(int number)
    {
        const int saved = errno;
        if (gQuitAsked != 0)
        {
            ::signal(number, SIG_DFL);
            ::raise(number);
        }
        gQuitAsked = 1;
        const auto byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const auto written = ::write(gQuitPipe[1], &byte, 1);
        errno = saved;
    }

    std::array<struct sigaction, kSignals.size()> _previous = {};
    bool _installed = false;
};

CommandLine& AppCommandLine()
{
    static CommandLine commandLine;
    return commandLine;
}

class WubforgeApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Wubforge"; }
    const juce::String getApplicationVersion() override { return WUBFORGE_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        Log::Info("Wubforge " WUBFORGE_VERSION " starting");
        MakeDesktopBeforeAnyFile(); // before the audio device's threads and the first file
        _signals = std::make_unique<QuitSignals>([this] { systemRequestedQuit(); });
        // Sound first: clips are converted to the output's rate when they load.
        OpenAppAudio(AppCommandLine().audioDriver);
        juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
        _shell = std::make_unique<AppShell>(nullptr, AppMixer(), &SystemDeviceServices());
        _shell->ShowWindow();
        _shell->Open();
    }

    void shutdown() override
    {
        _shell.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        CloseAppAudio();
        _signals.reset();
    }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<QuitSignals> _signals;
    std::unique_ptr<AppShell> _shell;
};

juce::JUCEApplicationBase* CreateApplication() { return new WubforgeApplication(); }
} // namespace

int RunWindowedApp(int argc, const char* argv[], const CommandLine& commandLine)
{
    AppCommandLine() = commandLine;
    juce::JUCEApplicationBase::createInstance = &CreateApplication;
    return juce::JUCEApplicationBase::main(argc, argv);
}
} // namespace wf
