#include "app/application.h"

#include "app/app_shell.h"
#include "platform/device_services.h"
#include "app/audio_setup.h"
#include "platform/screen/theme.h"
#include "platform/juce_pch.h"
#include "platform/log.h"

namespace wf
{
namespace
{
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
    }
    void systemRequestedQuit() override { quit(); }

private:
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
