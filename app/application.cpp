#include "app/application.h"

#include "app/main_window.h"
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
        _window = OpenMainWindow();
    }

    void shutdown() override { _window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<juce::DocumentWindow> _window;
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
