// Device services on the desktop. The browser is started directly with the address as its one
// argument (posix_spawnp), since JUCE's own launcher builds a shell command line from the address.
#include "platform/device_services.h"

#include "platform/display.h"

#include "platform/juce_pch.h"
#include "platform/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace wf
{
bool DeviceServices::IsOpenableAddress(std::string_view address)
{
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("http://"))
        rest = address.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '-')
        return false;
    for (char c : address)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '$')
            return false;
    }
    return true;
}

bool DeviceServices::OpenUrl(std::string_view address)
{
    if (!IsOpenableAddress(address))
    {
        Log::Warning("Open URL refused, not a web address: \"" + std::string(address.substr(0, 200)) + "\"");
        return false;
    }
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    {
        Log::Warning("Open URL: no browser launcher (xdg-open) could be started");
        return false;
    }
    // Reaps the launcher so it leaves no zombie; it exits as soon as the browser has the address.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    Log::Info("Open URL: " + argument);
    return true;
}

bool DeviceServices::RequestReview(std::string_view reviewAddress) { return OpenUrl(reviewAddress); }

void DeviceServices::KeepScreenAwake()
{
    // JUCE reaches for the X screen saver extension here, which crashes without a display
    // (headless renders and screenshots build the same screen).
    if (!HasDisplay())
        return;
    juce::Desktop::setScreenSaverEnabled(false);
}

void DeviceServices::Quit()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
    else
        Log::Info("Quit asked with no running application");
}

DeviceServices& SystemDeviceServices()
{
    static DeviceServices services;
    return services;
}
} // namespace wf
