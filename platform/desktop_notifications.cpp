#include "platform/desktop_notifications.h"

#include "platform/log.h"

#include <cstring>
#include <string>
#include <systemd/sd-bus.h>

namespace wf
{
namespace
{
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// How long a call may wait for the service.
constexpr std::uint64_t kTimeoutMicroseconds = 5'000'000;

std::string ErrorText(const sd_bus_error& error, int code)
{
    if (error.message != nullptr) return error.message;
    return std::strerror(code < 0 ? -code : code);
}

struct Message
{
    sd_bus_message* message = nullptr;
    ~Message() { sd_bus_message_unref(message); }
};
struct Error
{
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~Error() { sd_bus_error_free(&error); }
};
} // namespace

DesktopNotifications::DesktopNotifications()
{
    if (const int rc = sd_bus_open_user(&_bus); rc < 0)
    {
        Log::Warning(std::string("No session bus for desktop notifications: ") + std::strerror(-rc));
        _bus = nullptr;
    }
}

DesktopNotifications::~DesktopNotifications()
{
    if (_bus != nullptr) sd_bus_flush_close_unref(_bus);
}

bool DesktopNotifications::ServiceAvailable()
{
    if (_bus == nullptr) return false;
    Message call, reply;
    Error error;
    int rc = sd_bus_message_new_method_call(_bus, &call.message, kService, kPath, kInterface,
                                            "GetServerInformation");
    if (rc >= 0) rc = sd_bus_call(_bus, call.message, kTimeoutMicroseconds, &error.error, &reply.message);
    if (rc < 0)
    {
        Log::Warning("No desktop notification service answers: " + ErrorText(error.error, rc));
        return false;
    }
    return true;
}

std::optional<std::uint32_t> DesktopNotifications::Notify(std::string_view appName, std::string_view title,
                                                          std::string_view text, std::string_view icon)
{
    if (_bus == nullptr) return std::nullopt;
    const std::string app(appName), summary(title), body(text), iconName(icon);
    Message call, reply;
    Error error;
    int rc = sd_bus_message_new_method_call(_bus, &call.message, kService, kPath, kInterface, "Notify");
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout): no
    // actions, normal urgency, the service's own expiry.
    if (rc >= 0)
        rc = sd_bus_message_append(call.message, "susss", app.c_str(), 0u, iconName.c_str(), summary.c_str(),
                                   body.c_str());
    if (rc >= 0) rc = sd_bus_message_append(call.message, "as", 0);
    if (rc >= 0)
        rc = sd_bus_message_append(call.message, "a{sv}", 1, "urgency", "y", static_cast<std::uint8_t>(1));
    if (rc >= 0) rc = sd_bus_message_append(call.message, "i", -1);
    if (rc >= 0) rc = sd_bus_call(_bus, call.message, kTimeoutMicroseconds, &error.error, &reply.message);
    std::uint32_t id = 0;
    if (rc >= 0) rc = sd_bus_message_read(reply.message, "u", &id);
    if (rc < 0)
    {
        Log::Warning("Desktop notification \"" + summary + "\" was not shown: " + ErrorText(error.error, rc));
        return std::nullopt;
    }
    return id;
}
} // namespace wf
