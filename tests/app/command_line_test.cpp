/*
 * Checks the program's command line at two levels: the parser called in-process, and the built
 * program run as a child whose exit code, text and files are inspected. Most child runs go through
 * RunProgram, which appends to the caller's string, so a test that runs the program twice clears
 * that string in between. The table-driven tests each make a temporary folder, build a command
 * from one row and then look at what the run left on disk. Failures must leave an existing output
 * as it was, and successes must leave no temporary file beside the result. Exit code 2 marks a
 * command line that was turned down, 1 a run that could not do its work.
 */
#include "app/command_line.h"
#include "support/case_name.h"
#include "support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
struct ParseCase
{
    std::vector<std::string> arguments;
    // No value means the program should carry on and run, which differs from 0, where it answers
    // and stops, as for --help.
    std::optional<int> exitCode;
    // An empty string is found at position 0 of any message, so rows that leave it empty check the
    // exit code alone.
    std::string messageHas;
};

class CommandLineParse : public testing::TestWithParam<ParseCase>
{
};

// Both sides of the exit code are optionals, so a parser that answered 0 where it should answer
// nothing fails here.
TEST_P(CommandLineParse, ExitCodeAndMessage)
{
    const auto& c = GetParam();
    const auto parsed = wf::ParseCommandLine(c.arguments);
    EXPECT_EQ(parsed.exitCode, c.exitCode);
    EXPECT_NE(parsed.message.find(c.messageHas), std::string::npos) << parsed.message;
}

// The number rows cover text that converts to a float but is no usable length (nan, infinity,
// 1e9), values below the range (-1, 0) and trailing letters (2s). The last row is a valid length,
// so a parser that refused every --seconds would fail too.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineParse,
    testing::Values(ParseCase{{}, std::nullopt, ""}, ParseCase{{"--help"}, 0, "--data-dir"},
                    ParseCase{{"--version"}, 0, "wubforge 0."}, ParseCase{{"--bogus"}, 2, "--bogus"},
                    ParseCase{{"--data-dir"}, 2, "--data-dir"}, ParseCase{{"stray"}, 2, "stray"},
                    ParseCase{{"--data-dir", ""}, 2, "--data-dir: a folder name is needed"},
                    ParseCase{{"--screenshot", ""}, 2, "--screenshot: a file name is needed"},
                    ParseCase{{"render", "--demo", "--out", ""}, 2, "--out: a file name is needed"},
                    ParseCase{{"render", "--demo", "--seconds", "nan", "--out", "x.wav"}, 2, "not nan"},
                    ParseCase{{"render", "--demo", "--seconds", "infinity", "--out", "x.wav"}, 2, "not infinity"},
                    ParseCase{{"render", "--demo", "--seconds", "-inf", "--out", "x.wav"}, 2, "not -inf"},
                    ParseCase{{"render", "--demo", "--seconds", "-1", "--out", "x.wav"}, 2, "not -1"},
                    ParseCase{{"render", "--demo", "--seconds", "0", "--out", "x.wav"}, 2, "0.1 to 3600 seconds"},
                    ParseCase{{"render", "--demo", "--seconds", "1e9", "--out", "x.wav"}, 2, "not 1e9"},
                    ParseCase{{"render", "--demo", "--seconds", "2s", "--out", "x.wav"}, 2, "not 2s"},
                    ParseCase{{"render", "--demo", "--seconds", "0.5", "--out", "x.wav"}, std::nullopt, ""}),
    [](const auto& info) {
        // Test names must be unique within the suite. An empty argument becomes the word Empty, so
        // {"--data-dir", ""} gives "--data-dir Empty " and stays apart from {"--data-dir"}, which
        // gives "--data-dir ".
        std::string words;
        for (const auto& argument : info.param.arguments)
            words += (argument.empty() ? std::string("Empty") : argument) + " ";
        // The row without arguments leaves no words at all, and a test name may not be empty.
        return words.empty() ? std::string("NoArguments") : wf::test::CaseName(words);
    });

TEST(CommandLine, ReadsDataDirAndAudioDriver)
{
    const auto parsed = wf::ParseCommandLine({"--data-dir", "/tmp/x y", "--audio-driver", "none"});
    // This asks whether the optional holds a value, so an exit code of 0 would fail as well.
    ASSERT_FALSE(parsed.exitCode);
    EXPECT_EQ(parsed.dataDir, std::filesystem::path("/tmp/x y"));
    EXPECT_EQ(parsed.audioDriver, "none");
}

// Runs the program without a display; `environment` holds extra NAME=value words for env.
int RunProgram(const std::string& arguments, std::string& output, const std::string& environment = "")
{
    // The extra words stand before the program's name, where env reads them; its -u options must
    // come ahead of any NAME=value. The whole line goes through a shell, so callers quote paths
    // themselves. Error output is merged into the pipe, so messages are found whichever stream
    // they use.
    const std::string command = "env -u DISPLAY " + environment + " '" + WUBFORGE_TEST_EXECUTABLE + "' " +
                                arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[512];
    // Reads to the end of the output before waiting, since a child blocked on a full pipe would
    // never exit. Lines longer than the buffer arrive in pieces and are joined again here.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    // A real exit code lies between 0 and 255, so -1 can not be mistaken for one a test expects.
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
    // The folder is made before the missing display stops the program, so it exists even though
    // the run failed.
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
}

// A run of the program that must fail: its arguments ('@' stands for the test's folder), exit code and
// message.
struct FailureCase
{
    // Used as the test's name, so it holds letters only and differs from row to row.
    const char* name;
    std::string arguments;
    int exitCode;
    const char* messageHas;
};

// GoogleTest finds this by argument type when it describes a row; without it the struct would be
// printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.arguments; }

class ProgramFailure : public testing::TestWithParam<FailureCase>
{
};

TEST_P(ProgramFailure, SaysWhyExitsNonZeroAndWritesNothing)
{
    const auto& c = GetParam();
    const wf::test::TempFolder temp;
    // An empty folder given as the resources folder, so that a render with valid options has no
    // sounds to load.
    std::filesystem::create_directory(temp / "no sounds");
    // The default data folder lies in this test's own home, so a quiet fallback to it shows.
    const std::string environment = "-u XDG_DATA_HOME -u WUBFORGE_DATA_DIR HOME='" + temp.Path().string() +
                                    "' WUBFORGE_RESOURCES_DIR='" + (temp / "no sounds").string() + "'";
    std::string arguments = c.arguments;
    // Each pass searches from the start again, so the folder's path must not contain '@' itself.
    // With a folder /tmp/t, "--out @/beat.wav" becomes "--out /tmp/t/beat.wav".
    for (auto at = arguments.find('@'); at != std::string::npos; at = arguments.find('@'))
        arguments.replace(at, 1, temp.Path().string());
    std::string output;
    EXPECT_EQ(RunProgram(arguments, output, environment), c.exitCode);
    EXPECT_NE(output.find(c.messageHas), std::string::npos) << output;
    // The C++ runtime prints this word when an exception goes uncaught, so a crash does not pass
    // for a reported error.
    EXPECT_EQ(output.find("terminate"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(temp / ".local")) << "the default data folder was used";
    EXPECT_FALSE(std::filesystem::exists(temp / "beat.wav"));
    EXPECT_FALSE(std::filesystem::exists(temp / "shot.png"));
}

// RenderWithoutAnySound is the one row whose options are all valid: it fails during the run and so
// expects 1, while the others are refused with 2.
INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramFailure,
    testing::Values(
        FailureCase{"RenderOfNanSeconds", "render --demo --seconds nan --out @/beat.wav", 2, "not nan"},
        FailureCase{"RenderOfInfiniteSeconds", "render --demo --seconds inf --out @/beat.wav", 2, "not inf"},
        FailureCase{"RenderOfNegativeSeconds", "render --demo --seconds -3 --out @/beat.wav", 2, "not -3"},
        FailureCase{"RenderWithoutAnySound", "--data-dir @/data render --demo --seconds 1 --out @/beat.wav", 1,
                    "none of the beat's sounds could be loaded"},
        FailureCase{"ScreenshotToAnEmptyName", "--data-dir @/data --screenshot ''", 2,
                    "--screenshot: a file name is needed"},
        FailureCase{"EmptyDataFolder", "--data-dir '' --screenshot @/shot.png", 2,
                    "--data-dir: a folder name is needed"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace fs = std::filesystem;

// Keeps spaces and most special characters from the shell; a path with a single quote in it would
// end the quoting early.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// A file that can not be opened reads as an empty string, so comparing with known text also fails
// when the file is gone.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk on
// return. A failed write is not reported, which MakeFullDisk relies on.
void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Every entry of a folder, so a temporary file left behind shows.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, and callers compare the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// An output path that must not be replaced, and how to check it was left alone.
struct OutputTarget
{
    const char* name;
    // Makes the target inside `folder` and answers its path; empty when this user can not make it.
    fs::path (*make)(const fs::path& folder);
    // Called once, after the run, because the full disk's check also unmounts it.
    bool (*intact)(const fs::path& target);
    const char* reason; // words of the message
};

// The file inside shows whether the folder was emptied or replaced by a new one of the same name.
fs::path MakeFolder(const fs::path& folder)
{
    fs::create_directory(folder / "out");
    WriteText(folder / "out" / "kept", "kept");
    return folder / "out";
}
bool FolderIntact(const fs::path& target) { return fs::is_directory(target) && ReadText(target / "kept") == "kept"; }
fs::path MakeFifo(const fs::path& folder)
{
    return ::mkfifo((folder / "out").c_str(), 0644) == 0 ? folder / "out" : fs::path();
}
// Looks at the type only: opening a FIFO to read would wait for a writer that never comes.
bool FifoIntact(const fs::path& target) { return fs::is_fifo(target); }
// A full disk of 64 KiB (a tmpfs, administrators only) holding an old file and a filler.
fs::path MakeFullDisk(const fs::path& folder)
{
    fs::create_directory(folder / "disk");
    if (::mount("tmpfs", (folder / "disk").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        return {};
    // The old file must go in first, while there is room. The filler is 100000 bytes against the
    // disk's 65536, so its write stops part way and leaves no space for the program's output.
    WriteText(folder / "disk" / "out", "old file");
    WriteText(folder / "disk" / "filler", std::string(100000, 'f'));
    return folder / "disk" / "out";
}
bool OldFileIntact(const fs::path& target)
{
    // Worked out before the unmount, after which neither file can be reached. The list of names
    // also catches a temporary file left behind by the failed save. The unmount has to come before
    // the temporary folder is removed.
    const bool intact = ReadText(target) == "old file" &&
                        Names(target.parent_path()) == std::vector<std::string>{"filler", "out"};
    ::umount2(target.parent_path().c_str(), MNT_DETACH);
    return intact;
}

struct OutputCase
{
    OutputTarget target;
    // Ends in the option that takes the path, since the test appends the quoted target right after
    // it.
    const char* command; // the options before the path
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.target.name << " " << c.command; }

class RefusedOutput : public testing::TestWithParam<OutputCase>
{
};

TEST_P(RefusedOutput, ExitsWithOneAndLeavesTheTargetAsItWas)
{
    const auto& c = GetParam();
    const wf::test::TempFolder temp;
    const fs::path target = c.target.make(temp.Path());
    // Returning here skips the intact check, which is fine because nothing was made or mounted.
    if (target.empty())
        GTEST_SKIP() << "this user can not make a " << c.target.name;
    std::string output;
    // The data folder lies outside the target, so on the full disk it is the output that runs out
    // of space, not the program's own data.
    const int code = RunProgram("--data-dir " + Quote(temp / "data") + " " + c.command + " " + Quote(target), output);
    // Comes first and is not fatal, so the full disk is unmounted whatever the run answered and
    // the later checks still report.
    EXPECT_TRUE(c.target.intact(target));
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("not saved to " + target.string() + ": "), std::string::npos) << output;
    EXPECT_NE(output.find(c.target.reason), std::string::npos) << output;
}

const OutputTarget kFolder{"Folder", MakeFolder, FolderIntact, "folder"};
const OutputTarget kFifo{"Fifo", MakeFifo, FifoIntact, "FIFO"};
const OutputTarget kFullDisk{"FullDisk", MakeFullDisk, OldFileIntact, "No space left"};
constexpr const char* kShot = "--frames 2 --screenshot";
constexpr const char* kRender = "render --demo --seconds 2 --out";
constexpr const char* kRenderOnOneThread = "render --demo --seconds 2 --threads 1 --out";
constexpr const char* kRenderBesideTheMix = "render --demo --seconds 2 --threads 3 --out";

// The thread variants are paired with the full disk alone, the target where writing starts and
// then fails, so the error has to reach the exit code however the work is divided.
INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedOutput,
    testing::Values(OutputCase{kFolder, kShot}, OutputCase{kFifo, kShot}, OutputCase{kFullDisk, kShot},
                    OutputCase{kFolder, kRender}, OutputCase{kFifo, kRender}, OutputCase{kFullDisk, kRender},
                    OutputCase{kFullDisk, kRenderOnOneThread}, OutputCase{kFullDisk, kRenderBesideTheMix}),
    [](const auto& info)
    {
        const std::string command = info.param.command;
        // The longer text is tried first because "--threads" is found in both variants. The render
        // on one thread to the full disk is named RenderOnOneThreadToFullDisk.
        const std::string threads = command.find("--threads 1") != std::string::npos ? "OnOneThread"
                                    : command.find("--threads") != std::string::npos ? "BesideTheMix"
                                                                                     : "";
        return std::string(command[0] == 'r' ? "Render" : "Screenshot") + threads + "To" +
               info.param.target.name;
    });

TEST(RenderCommand, ReplacesTheOldWavWhenDone)
{
    const wf::test::TempFolder temp;
    WriteText(temp / "beat.wav", "old render");
    std::string output;
    ASSERT_EQ(RunProgram("--data-dir " + Quote(temp / "data") + " render --demo --seconds 1 --out " +
                             Quote(temp / "beat.wav"),
                         output),
              0)
        << output;
    const std::string wav = ReadText(temp / "beat.wav");
    // A 44-byte header, then one second of 48000 frames at 4 bytes each (16-bit stereo): 192044
    // bytes.
    EXPECT_EQ(wav.size(), 44u + 48000u * 4u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The exact list proves that no temporary file stays beside the finished one.
    EXPECT_EQ(Names(temp.Path()), (std::vector<std::string>{"beat.wav", "data"}));
}

TEST(RenderCommand, KilledRenderLeavesTheOldWav)
{
    const wf::test::TempFolder temp;
    const fs::path out = temp / "beat.wav";
    WriteText(out, "old render");
    // These strings own the text that argv points into, so they must live until the child is
    // started.
    const std::string exe = WUBFORGE_TEST_EXECUTABLE, dataDir = (temp / "data").string(), path = out.string();
    std::vector<const char*> argv = {exe.c_str(), "--data-dir", dataDir.c_str(), "render", "--demo",
                                     "--seconds", "3600", "--out", path.c_str(), nullptr};
    pid_t child = 0;
    // Started directly and not through RunProgram, so the process id is the program's own and not
    // a shell's. The check must be fatal: with child still 0, the kill below would signal the
    // test's whole process group.
    ASSERT_EQ(::posix_spawn(&child, exe.c_str(), nullptr, nullptr, const_cast<char* const*>(argv.data()), environ), 0);
    // Kill it once its temporary file holds audio: a render of an hour takes far longer than that.
    bool writing = false;
    // Gives up after 6000 waits of 5 ms, about 30 seconds, so a render that never writes fails the
    // test and does not hang it.
    for (int poll = 0; poll < 6000 && !writing; ++poll)
    {
        // The temporary file sits in the same folder as the target under a name starting with a
        // dot, so the old file "beat.wav" does not match.
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            writing = writing || (entry.path().filename().string().starts_with(".beat.wav") &&
                                  fs::file_size(entry.path()) > 100000);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    // Waiting collects the child and makes sure it is gone before the old file is read.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(writing) << "the render never started writing";
    // A child that had finished or failed by itself would show an exit code here, and the old file
    // would then prove nothing about a kill.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadText(out), "old render");
}
// `--times` prints every phase of a render once, each a share of the whole that they add up to; a
// render without it prints none. The demo and a beat file take different paths through the render.
class RenderTimes : public testing::TestWithParam<const char*>
{
};

TEST_P(RenderTimes, NameEveryPhaseAndAddUpToTheWhole)
{
    const wf::test::TempFolder temp;
    // Only the last sample pad names a sound, so any loading time beyond the screen's own comes
    // from that one.
    WriteText(temp / "beat.json", R"({"format": "wubforge-beat", "version": 1, "tempo": 120,
        "drums": {"current_set": 0, "sounds": ["", "", "", "", "", ""], "sets": [{"rows": [[0, 4, 8, 12]]}]},
        "bass": {"current_set": 0, "sounds": ["", "", "", "", "", ""], "sets": []},
        "samples": {"current_set": 0, "sounds": ["", "", "", "", "", "Bass 7"], "sets": [{"rows": [[], [], [], [], [], [2]]}]}})");
    // The parameter is a char pointer; comparing it as a std::string compares the text and not the
    // addresses.
    const std::string beat =
        std::string(GetParam()) == "demo" ? "--demo" : "--beat " + Quote(temp / "beat.json");
    const std::string render =
        "--data-dir " + Quote(temp / "data") + " render " + beat + " --seconds 2 --out ";
    std::string output;
    ASSERT_EQ(RunProgram(render + Quote(temp / "plain.wav"), output), 0) << output;
    EXPECT_EQ(output.find("Times in seconds"), std::string::npos) << output;
    output.clear();
    ASSERT_EQ(RunProgram(render + Quote(temp / "timed.wav") + " --times", output), 0) << output;
    // Compares the files byte for byte, so the render must also give the same result from run to
    // run.
    EXPECT_EQ(ReadText(temp / "timed.wav"), ReadText(temp / "plain.wav"))
        << "timing a render changes nothing in it";

    const std::vector<std::string> phases = {"start, JUCE", "screen build", "frame loop", "mix",
                                             "writing",     "exit",         "other"};
    std::map<std::string, double> seconds, sounds;
    for (const std::string& phase : phases)
    {
        // The line break and indent tie the match to the start of a line, and the closing space to
        // the whole name, so "mix" is not found inside other text.
        const std::string label = "\n  " + phase + " ";
        const std::size_t at = output.find(label);
        ASSERT_NE(at, std::string::npos) << phase << " missing in:\n" << output;
        EXPECT_EQ(output.find(label, at + 1), std::string::npos) << phase << " printed twice";
        // Points into output, which must not change while the figures are read.
        const char* line = output.c_str() + at + label.size();
        char* rest = nullptr;
        seconds[phase] = std::strtod(line, &rest);
        // When there is no number, strtod leaves rest at the start of the text.
        EXPECT_NE(rest, line) << phase << " has no figure";
        // The search runs to the end of the output, so a hit counts only when it comes before this
        // line's end; otherwise a later phase's loading figure would be credited to this one.
        if (const char* loading = std::strstr(rest, "(loading sounds ");
            loading != nullptr && loading < std::strchr(rest, '\n'))
            sounds[phase] = std::strtod(loading + std::strlen("(loading sounds "), nullptr);
    }
    const std::size_t whole = output.find("\n  whole ");
    ASSERT_NE(whole, std::string::npos) << output;
    double sum = 0.0;
    for (const auto& [phase, value] : seconds)
    {
        EXPECT_GE(value, 0.0) << phase;
        sum += value;
    }
    // The sum includes "other", so time outside the named phases still has to be accounted for.
    EXPECT_NEAR(sum, std::strtod(output.c_str() + whole + std::strlen("\n  whole "), nullptr), 0.0006);
    EXPECT_GT(seconds["screen build"], 0.0);
    EXPECT_GT(seconds["mix"], 0.0);
    EXPECT_GT(seconds["writing"], 0.0);
    // Fatal and ahead of the lookups, because indexing the map with a missing name would quietly
    // add it as 0.
    ASSERT_EQ(sounds.size(), 2u) << "the screen build and the frame loop say what loading sounds took";
    EXPECT_GT(sounds["screen build"], 0.0) << "the row sounds load as the screen is built";
    EXPECT_LE(sounds["screen build"], seconds["screen build"]);
    EXPECT_LE(sounds["frame loop"], seconds["frame loop"]);
    // For the demo the frame loop's loading figure may be 0, so only the beat file has to show
    // more.
    if (std::string(GetParam()) == "beat")
    {
        EXPECT_GT(sounds["frame loop"], 0.0) << "the beat's own sound loads as it is restored";
    }
}

INSTANTIATE_TEST_SUITE_P(Renders, RenderTimes, testing::Values("demo", "beat"),
                         [](const auto& info)
                         { return std::string(info.param) == "demo" ? "Demo" : "BeatFile"; });

// A saved beat from the shell: a beat file into one data folder, out of it, into a fresh one, rendered
// there in whole loops that loop seamlessly; a damaged file and an empty slot change and write nothing.
TEST(BeatCommands, ABeatLeavesOneDataFolderAndRendersLoopExactFromAnother)
{
    const wf::test::TempFolder temp;
    // The trailing space lets each command be appended as it is.
    const std::string first = "--data-dir '" + (temp / "first").string() + "' ";
    const std::string second = "--data-dir '" + (temp / "second").string() + "' ";
    const auto quoted = [&](const char* name) { return "'" + (temp / name).string() + "'"; };
    // The groups have different lengths: drums 16 steps, samples 8, and bass 32 in its second set,
    // which current_set 1 selects. The longest sets the loop: 32 sixteenths of 0.125 s at tempo
    // 120 are the 4.00 s expected below.
    WriteText(temp / "core.json", R"({"format": "wubforge-beat", "version": 1, "tempo": 120,
        "drums": {"current_set": 0, "sounds": ["Kick", "Snare", "HH 1", "Tom", "Cymbal", "Rim Shot 1"],
                  "sets": [{"steps": 16, "rows": [[0, 4, 8, 12], [4, 12]]}]},
        "bass": {"current_set": 1, "sounds": ["Bass 1", "Bass 5", "Bass 2", "Bass 3", "Bass 6", "Bass 9"],
                 "sets": [{}, {"steps": 32, "rows": [[0, 10, 20, 30]]}]},
        "samples": {"current_set": 0, "sounds": ["Piano 1", "Piano 5", "Piano 2", "Piano 6", "Sample A", "Vocal A"],
                    "sets": [{"steps": 8, "rows": [[7]]}]}})");
    std::string output;
    ASSERT_EQ(RunProgram(first + "beat import " + quoted("core.json") + " --slot 3", output), 0) << output;
    output.clear();
    ASSERT_EQ(RunProgram(first + "beat export --slot 3 --out " + quoted("beat.json"), output), 0) << output;
    EXPECT_NE(output.find("Saved Beat 3 exported to"), std::string::npos) << output;
    output.clear();
    // Another slot number than the one exported from, so the beat must land where --slot says.
    ASSERT_EQ(RunProgram(second + "beat import " + quoted("beat.json") + " --slot 9", output), 0) << output;
    EXPECT_NE(output.find("beat.json imported into Saved Beat 9"), std::string::npos) << output;
    output.clear();
    ASSERT_EQ(RunProgram(second + "render --slot 9 --loops 4 --loop-exact --out " + quoted("beat.wav"), output), 0)
        << output;
    EXPECT_NE(output.find("Saved Beat 9 (4 loops of 4.00 s, loop-exact)"), std::string::npos) << output;
    // Four loops of 32 sixteenths at 120 beats per minute, 16-bit stereo.
    EXPECT_EQ(fs::file_size(temp / "beat.wav"), 44u + 4u * 32u * 6000u * 4u);

    // An array that is never closed, sent to the slot that already holds a beat so that a partial
    // import would show.
    WriteText(temp / "bad.json", "[1");
    output.clear();
    EXPECT_EQ(RunProgram(second + "beat import " + quoted("bad.json") + " --slot 9", output), 1);
    EXPECT_NE(output.find("was not imported: not a JSON document"), std::string::npos) << output;
    output.clear();
    ASSERT_EQ(RunProgram(second + "beat export --slot 9 --out " + quoted("again.json"), output), 0) << output;
    // Equal bytes show both that the failed import left the slot alone and that exporting a beat,
    // importing it and exporting it again loses nothing.
    EXPECT_EQ(ReadText(temp / "again.json"), ReadText(temp / "beat.json")) << "the slot kept its beat";
    output.clear();
    // Nothing was ever imported into slot 5 of this data folder.
    EXPECT_EQ(RunProgram(second + "render --slot 5 --out " + quoted("none.wav"), output), 1);
    EXPECT_NE(output.find("Saved Beat 5 is empty"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(temp / "none.wav"));
}
} // namespace
