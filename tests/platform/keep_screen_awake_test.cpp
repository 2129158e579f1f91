#include "platform/device_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// The main screen keeps the screen awake at start-up; a headless render builds that same screen.
TEST(DeviceServices, KeepScreenAwakeWithoutADisplayDoesNothing)
{
    const char* display = std::getenv("DISPLAY");
    const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
    unsetenv("DISPLAY");
    wf::SystemDeviceServices().KeepScreenAwake();
    if (saved)
        setenv("DISPLAY", saved->c_str(), 1);
    SUCCEED();
}
