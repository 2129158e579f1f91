#include "platform/device_services.h"
#include "platform/juce_pch.h"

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
    ASSERT_TRUE(juce::Desktop::isScreenSaverEnabled());
    wf::SystemDeviceServices().KeepScreenAwake();
    const bool stillEnabled = juce::Desktop::isScreenSaverEnabled();
    if (saved)
        setenv("DISPLAY", saved->c_str(), 1);
    EXPECT_TRUE(stillEnabled) << "without a display the screen saver must not be touched";
}
