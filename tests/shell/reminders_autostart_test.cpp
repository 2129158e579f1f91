// The login entry that starts the delivery of reminders: its Exec line gives back exactly the
// program and data folder, whatever characters their paths hold, and it is written once, replaced
// when it differs and removed on request.
#include "platform/files.h"
#include "shell/reminders_autostart.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace wf
{
namespace
{
// The value of a key of the entry, with the string escapes (a backslash and s, n, t, r or itself) undone.
std::string Value(const std::string& entry, const std::string& key)
{
    const auto at = entry.find("\n" + key + "=");
    if (at == std::string::npos) return {};
    const auto start = at + key.size() + 2;
    const std::string raw = entry.substr(start, entry.find('\n', start) - start);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] != '\\' || i + 1 == raw.size())
        {
            value += raw[i];
            continue;
        }
        const char next = raw[++i];
        value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return value;
}

// The arguments of an Exec value as a launcher reads them: in quotes a backslash takes the next
// character as it is, bare arguments split at spaces, "%%" is a percent sign.
std::vector<std::string> Arguments(const std::string& exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false, open = false;
    for (std::size_t i = 0; i < exec.size(); ++i)
    {
        const char c = exec[i];
        if (quoted)
        {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else
                current += c;
        }
        else if (c == '"')
            quoted = open = true;
        else if (c == ' ')
        {
            if (open) arguments.push_back(current);
            current.clear();
            open = false;
        }
        else
        {
            current += c;
            open = true;
        }
    }
    if (open) arguments.push_back(current);
    for (std::string& argument : arguments)
        for (std::size_t at = 0; (at = argument.find("%%", at)) != std::string::npos; ++at)
            argument.erase(at, 1);
    return arguments;
}

class AutostartPaths : public ::testing::TestWithParam<const char*>
{
};

TEST_P(AutostartPaths, TheExecLineGivesBackTheProgramAndTheDataFolder)
{
    const std::filesystem::path program = std::string("/opt/") + GetParam() + "/wubforge";
    const std::filesystem::path data = std::string("/home/u/") + GetParam();
    const std::string entry = AutostartEntryText(program, data);
    ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(Value(entry, "Type"), "Application");
    const std::vector<std::string> expected{program.string(), "--data-dir", data.string(),
                                            "--deliver-reminders"};
    EXPECT_EQ(Arguments(Value(entry, "Exec")), expected) << Value(entry, "Exec");
}

INSTANTIATE_TEST_SUITE_P(Characters, AutostartPaths,
                         ::testing::Values("plain", "two words", "quote \"x\"", "dollar $HOME", "back`tick`",
                                           "back\\slash", "100% sure", "semi;colon"),
                         [](const auto& info) { return test::CaseName(info.param); });

TEST(AutostartEntry, IsWrittenOnceReplacedWhenItDiffersAndRemoved)
{
    test::TempFolder folder;
    const std::filesystem::path autostart = folder / "config" / "autostart";
    const std::filesystem::path file = autostart / kReminderAutostartName;
    ASSERT_TRUE(InstallAutostartEntry(autostart, "/usr/bin/wubforge", "/data"));
    ASSERT_TRUE(Files::Exists(file));
    const auto written = std::filesystem::last_write_time(file);
    std::filesystem::last_write_time(file, written - std::chrono::hours(1));
    ASSERT_TRUE(InstallAutostartEntry(autostart, "/usr/bin/wubforge", "/data"));
    EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1)) << "left alone";

    ASSERT_TRUE(InstallAutostartEntry(autostart, "/opt/new/wubforge", "/data"));
    const auto bytes = Files::ReadAll(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), AutostartEntryText("/opt/new/wubforge", "/data"));

    EXPECT_TRUE(RemoveAutostartEntry(autostart));
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(RemoveAutostartEntry(autostart)) << "already gone is fine";
}

TEST(AutostartEntry, LivesInTheConfigFolderOfXdgElseOfHome)
{
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(AutostartFolder(), std::filesystem::path("/tmp/cfg/autostart"));
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1); // not absolute: ignored, as the XDG rules say
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
    {
        EXPECT_EQ(AutostartFolder(), std::filesystem::path(home) / ".config" / "autostart");
    }
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
} // namespace
} // namespace wf
