// Desktop notifications through the freedesktop notification service on the session bus of the
// user's login (DBUS_SESSION_BUS_ADDRESS, else the user bus), over sd-bus, whose library is loaded when
// the first one is made (without it, none is shown). One thread at a time; calls block briefly on the
// bus (a few seconds at most when the service does not answer).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct sd_bus;

namespace wf
{
struct SdBus; // the sd-bus calls, looked up in the library

class DesktopNotifications
{
  public:
    // Loads sd-bus (the first time) and connects to the session bus; without either, every call
    // answers false or nothing (logged once).
    DesktopNotifications();
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    bool Connected() const { return _bus != nullptr; }
    // True when a notification service answers on the bus (starting it when the bus knows how).
    bool ServiceAvailable();
    // Shows one notification from `appName` with a title and a text (valid UTF-8) and a themed icon
    // name (may be empty); it stays until the user dismisses it or the service lets it expire.
    // The service's id for it, or nothing with a log line.
    std::optional<std::uint32_t> Notify(std::string_view appName, std::string_view title,
                                        std::string_view text, std::string_view icon);

  private:
    const SdBus* _sdBus = nullptr;
    sd_bus* _bus = nullptr;
};
} // namespace wf
