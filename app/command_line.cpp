#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wf
{
namespace
{
// A path option given as "" would name the current folder or nothing at all: refused by name.
CLI::Validator NotEmpty(const char* what)
{
    return CLI::Validator(
        [what](std::string& text) { return text.empty() ? std::string(what) + " is needed, not an empty text" : ""; },
        "", "not empty");
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A length in seconds within [low, high]; NaN and infinity are refused (they fail every comparison).
CLI::Validator Seconds(double low, double high)
{
    return CLI::Validator(
        [low, high](std::string& text) {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (!text.empty() && end == text.c_str() + text.size() && value >= low && value <= high)
                return std::string();
            return "a length from " + Number(low) + " to " + Number(high) + " seconds is needed, not " + text;
        },
        "SECONDS in [" + Number(low) + " - " + Number(high) + "]", "seconds");
}

void AddOptions(CLI::App& cli, CommandLine& result)
{
    cli.set_version_flag("--version", std::string("wubforge ") + WUBFORGE_VERSION);
    cli.add_option("--data-dir", result.dataDir, "Folder for saved beats, recordings and the log")
        ->check(NotEmpty("a folder name"));
    cli.add_option("--audio-driver", result.audioDriver, "Audio device type to open (ALSA, JACK, or none)");
    cli.add_flag("--list-audio-drivers", result.listAudioDrivers, "Print the audio device types and exit");
    cli.add_option("--screenshot", result.screenshot,
                   "Without a window: build the screen, run the frames and save it as this PNG file")
        ->check(NotEmpty("a file name"));
    cli.add_flag("--deliver-reminders", result.deliverReminders,
                 "Show the groovebox's due reminders as desktop notifications, wait for the rest, then exit");
    cli.add_option("--frames", result.frames, "Frames (at 60 per second) to run before the screenshot")
        ->check(CLI::Range(0, 100000));
    cli.add_option_function<std::string>(
           "--screen-size",
           [&result](const std::string& size) {
               int w = 0, h = 0;
               char x = 0, extra = 0;
               if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                   w < 320 || h < 240 || w > 8192 || h > 8192)
                   throw CLI::ValidationError("--screen-size", "expects WIDTHxHEIGHT, for example 2400x1080");
               result.screenWidth = w;
               result.screenHeight = h;
           },
           "Size of the screenshot in pixels, WIDTHxHEIGHT (default: the 1920x1080 design)");

    CLI::App* render = cli.add_subcommand("render", "Render a beat offline to a WAV file, faster than real time");
    render->fallthrough();
    render->add_flag("--demo", result.render.demo, "Render the demonstration beat");
    render->add_option("--seconds", result.render.seconds, "Length to render in seconds")->check(Seconds(0.1, 3600.0));
    render->add_option("--out", result.render.out, "WAV file to write")->required()->check(NotEmpty("a file name"));
    render->callback([&result] {
        result.render.requested = true;
        if (!result.render.demo)
            throw CLI::ValidationError("render", "give --demo (the demonstration beat is what this build renders)");
    });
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
