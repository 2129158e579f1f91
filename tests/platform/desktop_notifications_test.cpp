// Desktop notifications where the session bus can not be reached: the library loads on first use, the
// missing bus is said once, and nothing is shown, without a wait or a crash.
#include "platform/desktop_notifications.h"
#include "platform/log.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wf
{
namespace
{
struct UnreachableBus
{
    const char* name;
    std::string address; // what DBUS_SESSION_BUS_ADDRESS says; a leading '/' is inside the temp folder
};

class DesktopNotificationsWithoutABus : public ::testing::TestWithParam<UnreachableBus>
{
  protected:
    // Runs before the test body makes its DesktopNotifications, so the object finds the changed
    // address already in the environment.
    void SetUp() override
    {
        // Left empty when the variable was not set at all, so TearDown can tell "unset it" from
        // "put back an empty value".
        if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) _saved = address;
        std::string address = GetParam().address;
        // For "unix:path=/missing/bus" the folder goes in between '=' and '/', giving
        // "unix:path=<folder>/missing/bus"; "unix:path=/" becomes the folder itself. "nonsense"
        // has no "=/" and stays as it is.
        if (const auto slash = address.find("=/"); slash != std::string::npos)
            address.insert(slash + 1, folder.Path().string());
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        Log::SetObserver([this](LogLevel level, std::string_view line) { lines.emplace_back(level, line); });
    }
    void TearDown() override
    {
        // The observer holds `this` and writes to `lines`, so it has to go before the fixture is
        // destroyed.
        Log::SetObserver({});
        if (_saved)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", _saved->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    test::TempFolder folder;
    std::vector<std::pair<LogLevel, std::string>> lines;

  private:
    std::optional<std::string> _saved;
};

TEST_P(DesktopNotificationsWithoutABus, NothingIsShownAndTheMissingBusIsSaidOnce)
{
    DesktopNotifications notifications;
    EXPECT_FALSE(notifications.Connected());
    EXPECT_FALSE(notifications.ServiceAvailable());
    EXPECT_EQ(notifications.Notify("Wubforge", "Beat of the day", "Come back and play", "audio-x-generic"),
              std::nullopt);
    // Three calls on the object came before this, and together they may log only one line.
    ASSERT_EQ(lines.size(), 1u) << "one line for the missing bus, none for each call after it";
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    // Only the start of the line is fixed: rfind with position 0 can match nowhere else, so 0
    // means "begins with". The text after the colon may differ for each address.
    EXPECT_EQ(lines[0].second.rfind("No session bus for desktop notifications: ", 0), 0u) << lines[0].second;
}

INSTANTIATE_TEST_SUITE_P(Addresses, DesktopNotificationsWithoutABus,
                         ::testing::Values(UnreachableBus{"NoSocketAtThePath", "unix:path=/missing/bus"},
                                           UnreachableBus{"SocketFolderWithoutABus", "unix:path=/"},
                                           UnreachableBus{"NotAnAddress", "nonsense"}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace wf
