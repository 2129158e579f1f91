#include "platform/desktop_notifications.h"

#include "platform/log.h"

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <systemd/sd-bus.h>

namespace wf
{
// The sd-bus calls the notifications make, looked up in the library.
struct SdBus
{
    decltype(&::sd_bus_open_user) openUser = nullptr;
    decltype(&::sd_bus_flush_close_unref) flushCloseUnref = nullptr;
    decltype(&::sd_bus_message_new_method_call) newMethodCall = nullptr;
    decltype(&::sd_bus_message_append) append = nullptr;
    decltype(&::sd_bus_message_read) read = nullptr;
    decltype(&::sd_bus_message_unref) messageUnref = nullptr;
    decltype(&::sd_bus_call) call = nullptr;
    decltype(&::sd_bus_error_free) errorFree = nullptr;
};

namespace
{
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// How long a call may wait for the service.
constexpr std::uint64_t kTimeoutMicroseconds = 5'000'000;
// sd-bus and the half-dozen libraries it needs cost every start of the groovebox, the render and the
// headless commands about a millisecond, for a notification that a few runs show: it is loaded when the
// first one is.
constexpr const char* kLibrary = "libsystemd.so.0";

template <class Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr)
        Log::Warning(std::string("Desktop notifications are off: no ") + name + " in " + kLibrary);
    return function != nullptr;
}

// Opens the library and looks its calls up, the first time only; null (said once) when it is missing.
const SdBus* LoadSdBus()
{
    static const SdBus* const loaded = []() -> const SdBus*
    {
        // Never closed: a process that showed one notification may show another.
        void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            Log::Warning(std::string("Desktop notifications are off: ") + ::dlerror());
            return nullptr;
        }
        static SdBus bus;
        if (!Find(library, "sd_bus_open_user", bus.openUser) ||
            !Find(library, "sd_bus_flush_close_unref", bus.flushCloseUnref) ||
            !Find(library, "sd_bus_message_new_method_call", bus.newMethodCall) ||
            !Find(library, "sd_bus_message_append", bus.append) ||
            !Find(library, "sd_bus_message_read", bus.read) ||
            !Find(library, "sd_bus_message_unref", bus.messageUnref) ||
            !Find(library, "sd_bus_call", bus.call) || !Find(library, "sd_bus_error_free", bus.errorFree))
            return nullptr;
        return &bus;
    }();
    return loaded;
}

std::string ErrorText(const sd_bus_error& error, int code)
{
    if (error.message != nullptr) return error.message;
    return std::strerror(code < 0 ? -code : code);
}

struct Message
{
    const SdBus& bus;
    sd_bus_message* message = nullptr;
    ~Message() { bus.messageUnref(message); }
};
struct Error
{
    const SdBus& bus;
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    ~Error() { bus.errorFree(&error); }
};
} // namespace

DesktopNotifications::DesktopNotifications() : _sdBus(LoadSdBus())
{
    if (_sdBus == nullptr) return;
    if (const int rc = _sdBus->openUser(&_bus); rc < 0)
    {
        Log::Warning(std::string("No session bus for desktop notifications: ") + std::strerror(-rc));
        _bus = nullptr;
    }
}

DesktopNotifications::~DesktopNotifications()
{
    if (_bus != nullptr) _sdBus->flushCloseUnref(_bus);
}

bool DesktopNotifications::ServiceAvailable()
{
    if (_bus == nullptr) return false;
    const SdBus& bus = *_sdBus;
    Message call{bus}, reply{bus};
    Error error{bus};
    int rc = bus.newMethodCall(_bus, &call.message, kService, kPath, kInterface, "GetServerInformation");
    if (rc >= 0) rc = bus.call(_bus, call.message, kTimeoutMicroseconds, &error.error, &reply.message);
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
    const SdBus& bus = *_sdBus;
    const std::string app(appName), summary(title), body(text), iconName(icon);
    Message call{bus}, reply{bus};
    Error error{bus};
    int rc = bus.newMethodCall(_bus, &call.message, kService, kPath, kInterface, "Notify");
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout): no
    // actions, normal urgency, the service's own expiry.
    if (rc >= 0)
        rc = bus.append(call.message, "susss", app.c_str(), 0u, iconName.c_str(), summary.c_str(),
                        body.c_str());
    if (rc >= 0) rc = bus.append(call.message, "as", 0);
    if (rc >= 0) rc = bus.append(call.message, "a{sv}", 1, "urgency", "y", static_cast<std::uint8_t>(1));
    if (rc >= 0) rc = bus.append(call.message, "i", -1);
    if (rc >= 0) rc = bus.call(_bus, call.message, kTimeoutMicroseconds, &error.error, &reply.message);
    std::uint32_t id = 0;
    if (rc >= 0) rc = bus.read(reply.message, "u", &id);
    if (rc < 0)
    {
        Log::Warning("Desktop notification \"" + summary + "\" was not shown: " + ErrorText(error.error, rc));
        return std::nullopt;
    }
    return id;
}
} // namespace wf
