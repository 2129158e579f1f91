#include "app/command_line.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{
struct ParseCase
{
    std::vector<std::string> arguments;
    std::optional<int> exitCode;
    std::string messageHas;
};

class CommandLineParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineParse, ExitCodeAndMessage)
{
    const auto& c = GetParam();
    const auto parsed = wf::ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.exitCode, c.exitCode);
    EXPECT_NE(parsed.message.find(c.messageHas), std::string::npos) << parsed.message;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineParse,
    testing::Values(ParseCase{{}, std::nullopt, ""}, ParseCase{{"--help"}, 0, "--data-dir"},
                    ParseCase{{"--version"}, 0, "wubforge 0."}, ParseCase{{"--bogus"}, 2, "--bogus"},
                    ParseCase{{"--data-dir"}, 2, "--data-dir"}, ParseCase{{"stray"}, 2, "stray"}),
    [](const auto& info) {
        std::string words;
        for (const auto& argument : info.param.arguments)
            words += argument + " ";
        return words.empty() ? std::string("NoArguments") : wf::test::CaseName(words);
    });

TEST(CommandLine, ReadsDataDirAndAudioDriver)
{
    const auto parsed = wf::ParseCommandLine({"--data-dir", "/tmp/x y", "--audio-driver", "none"});
    ASSERT_FALSE(parsed.exitCode);
    EXPECT_EQ(parsed.dataDir, std::filesystem::path("/tmp/x y"));
    EXPECT_EQ(parsed.audioDriver, "none");
}

int RunProgram(const std::string& arguments, std::string& output)
{
    const std::string command =
        std::string("env -u DISPLAY '") + WUBFORGE_TEST_EXECUTABLE + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CommandLine, ProgramExitCodes)
{
    const wf::test::TempFolder temp;
    const auto dataDir = temp / "data dir"; // the program makes it
    std::string output;
    EXPECT_EQ(RunProgram("--bogus", output), 2);
    EXPECT_NE(output.find("--bogus"), std::string::npos) << output;
    output.clear();
    EXPECT_EQ(RunProgram("--version", output), 0);
    EXPECT_NE(output.find("wubforge"), std::string::npos) << output;
    output.clear();
    EXPECT_EQ(RunProgram("--data-dir '" + dataDir.string() + "'", output), 1);
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
}
} // namespace
