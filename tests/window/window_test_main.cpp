// Window test entry point: a real JUCE application that opens the app shell in its window, runs the
// tests inside the message loop, then closes the window the way a user would and exits.
#include "app/app_shell.h"
#include "platform/data_folder.h"
#include "platform/display.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/theme.h"
#include "window/window_test_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace wf::window_test
{
namespace
{
AppShell* gShell = nullptr;
bool gQuitRequested = false;
int gResult = 1;

class WindowTestApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Wubforge window tests"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        // The same bring-up as the app: one look for everything, the shell in its window, splash first.
        juce::LookAndFeel::setDefaultLookAndFeel(&Theme::Shared());
        _dataFolder = juce::File::createTempFile("wubforge-window-test");
        _dataFolder.createDirectory();
        DataFolder::Use(_dataFolder.getFullPathName().toStdString());
        _shell = std::make_unique<AppShell>();
        gShell = _shell.get();
        _shell->ShowWindow();
        _shell->Open();
        juce::MessageManager::callAsync([this] { RunTests(); });
    }

    void shutdown() override
    {
        gShell = nullptr;
        _shell.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        _dataFolder.deleteRecursively();
        std::printf("window tests: application shut down, exit code %d\n", gResult);
        setApplicationReturnValue(gResult);
    }

    // As in the app: a close of the window (or a signal) quits.
    void systemRequestedQuit() override
    {
        gQuitRequested = true;
        quit();
    }

private:
    void RunTests()
    {
        gResult = RUN_ALL_TESTS() == 0 ? 0 : 1;
        if (!gQuitRequested)
        {
            // A filtered run may skip the close test: quit anyway, and fail if closing was tested.
            quit();
        }
    }

    juce::File _dataFolder;
    std::unique_ptr<AppShell> _shell;
};

juce::JUCEApplicationBase* CreateApplication() { return new WindowTestApplication(); }
} // namespace

AppShell& Shell() { return *gShell; }
bool QuitRequested() { return gQuitRequested; }
bool Pump(int ms) { return PumpUntil(ms, [] { return false; }); }
} // namespace wf::window_test

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    wf::Log::SetQuiet(std::getenv("WUBFORGE_TEST_LOG") == nullptr);
    if (!wf::HasDisplay())
    {
        std::fputs("window tests: no display; run them under a virtual display (xvfb-run -a)\n", stderr);
        return 77;
    }
    juce::JUCEApplicationBase::createInstance = &wf::window_test::CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
