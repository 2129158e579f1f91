#include "app/command_line.h"

#include <CLI/CLI.hpp>

namespace wf
{
namespace
{
void AddOptions(CLI::App& cli, CommandLine& result)
{
    cli.set_version_flag("--version", std::string("wubforge ") + WUBFORGE_VERSION);
    cli.add_option("--data-dir", result.dataDir, "Folder for saved beats, recordings and the log");
    cli.add_option("--audio-driver", result.audioDriver, "Audio device type to open (ALSA, JACK, or none)");
    cli.add_flag("--list-audio-drivers", result.listAudioDrivers, "Print the audio device types and exit");
    cli.add_option("--screenshot", result.screenshot,
                   "Without a window: build the screen, run the frames and save it as this PNG file");
    cli.add_option("--frames", result.frames, "Frames (at 60 per second) to run before the screenshot")
        ->check(CLI::Range(0, 100000));
}

template <typename Parse>
CommandLine ParseWith(Parse&& parse)
{
    CommandLine result;
    CLI::App cli{"Wubforge: a touch-screen groovebox", "wubforge"};
    AddOptions(cli, result);
    try
    {
        parse(cli);
    }
    catch (const CLI::CallForHelp&)
    {
        result.exitCode = 0;
        result.message = cli.help();
    }
    catch (const CLI::CallForVersion& version)
    {
        result.exitCode = 0;
        result.message = version.what();
    }
    catch (const CLI::ParseError& error)
    {
        result.exitCode = 2;
        result.message = std::string("wubforge: ") + error.what() + "\nRun 'wubforge --help' for the options.";
    }
    return result;
}
} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    return ParseWith([&](CLI::App& cli) { cli.parse(argc, argv); });
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    return ParseWith([&](CLI::App& cli) { cli.parse(reversed); });
}
} // namespace wf
