// Device services of the running app: open a web address in the system's browser, ask for a store
// review, keep the screen awake, quit (message thread only).
//
// Addresses are handed to the browser launcher as one argument of a direct program start, never
// through a shell, and only http and https addresses with printable characters are opened.
#pragma once

#include <string>
#include <string_view>

namespace wf
{
class DeviceServices
{
public:
    virtual ~DeviceServices() = default;

    // Opens address in the system's browser; false (with a log line) when it is refused or no
    // launcher could be started.
    virtual bool OpenUrl(std::string_view address);
    // Shows the store's review prompt; on the desktop that is the review page in the browser.
    virtual bool RequestReview(std::string_view reviewAddress);
    // Keeps the screen from sleeping for as long as the app runs.
    virtual void KeepScreenAwake();
    // Asks the application to quit (does nothing when no JUCE application runs).
    virtual void Quit();

    // True for an address the service will open: "http://" or "https://" followed by a host and
    // only printable, non-space ASCII characters without quotes, backslashes, backticks or dollars. Any thread.
    static bool IsOpenableAddress(std::string_view address);
};

// The app's device services (a process-wide instance; tests pass their own to the controller).
DeviceServices& SystemDeviceServices();
} // namespace wf
