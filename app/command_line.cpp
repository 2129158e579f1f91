/*
 * Turns the program's arguments into a CommandLine with CLI11. Both ParseCommandLine overloads go
 * through ParseWith, which registers the options, runs the parse and turns CLI11's exceptions into
 * an exit code and a message. The options write straight into the result's fields, and checks that
 * span several options wait for the render subcommand's callback. When exitCode is set, the other
 * fields may be only partly filled, so look at it first.
 */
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
    // The lambda keeps only the pointer, so the text passed as what must outlive the parser;
    // string literals do.
    return CLI::Validator(
        [what](std::string& text) { return text.empty() ? std::string(what) + " is needed, not an empty text" : ""; },
        "", "not empty");
}

std::string Number(double value)
{
    // %g gives at most six significant digits and drops trailing zeros, so 3600.0 reads "3600" and
    // 0.1 reads "0.1". The longest such text fits easily in 32 characters.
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
            // The number must use up the whole text: for "30s" strtod stops at the "s" and the
            // value is refused. Empty text would pass that end test, hence its own check. CLI11
            // takes an empty return as accepted and anything else as the error message.
            if (!text.empty() && end == text.c_str() + text.size() && value >= low && value <= high)
                return std::string();
            return "a length from " + Number(low) + " to " + Number(high) + " seconds is needed, not " + text;
        },
        "SECONDS in [" + Number(low) + " - " + Number(high) + "]", "seconds");
}

// ---- Saved beats: rendering one, and moving one between its slot and a beat file -------------------

void AddBeatRenderOptions(CLI::App& render, CommandLine::Render& options)
{
    render.add_option("--slot", options.slot, "Render saved beat N (1 to 36) of the data folder")
        ->check(CLI::Range(1, 36));
    render.add_option("--beat", options.beat, "Render the beat in this beat file (JSON)")
        ->check(NotEmpty("a file name"));
    // The range starts at 1, so a loops value of 0 can only mean that the option was not given;
    // CheckRenderChoice relies on this.
    render.add_option("--loops", options.loops, "Length in whole loops of the beat instead of seconds")
        ->check(CLI::Range(1, 10000));
    render.add_flag(
        "--loop-exact", options.loopExact,
        "Fold what still sounds after the last loop into the start, so the file loops seamlessly");
    render
        .add_option("--stems", options.stems,
                    "Also write drums.wav, bass.wav and samples.wav into this folder")
        ->check(NotEmpty("a folder name"));
}

// Exactly one beat to render, and length options that fit it.
void CheckRenderChoice(const CommandLine::Render& options)
{
    // With no source the count is 0, and "--demo --slot 3" gives 2; both are refused. The slot and
    // the beat file are optionals, so being set is what counts, not their value.
    const int chosen = (options.demo ? 1 : 0) + (options.slot ? 1 : 0) + (options.beat ? 1 : 0);
    if (chosen != 1) throw CLI::ValidationError("render", "give one of --demo, --slot N or --beat FILE");
    if (options.demo && (options.loops > 0 || options.loopExact || options.stems))
        throw CLI::ValidationError(
            "render", "the demo renders by --seconds only (no --loops, --loop-exact or --stems)");
    // Reached only for a slot or a beat file, as the demo has already refused --loop-exact above.
    if (options.loopExact && options.loops == 0)
        throw CLI::ValidationError("--loop-exact", "needs --loops K: only whole loops can loop seamlessly");
}

void AddBeatCommand(CLI::App& cli, CommandLine::Beat& beat)
{
    CLI::App* command = cli.add_subcommand("beat", "Move a saved beat between its slot and a beat file");
    // Lets options of the main command, such as --data-dir, follow the subcommand. Subcommands
    // copy this setting when they are created, so it has to come before export and import are
    // added.
    command->fallthrough();
    command->require_subcommand(1);
    CLI::App* out = command->add_subcommand("export", "Write saved beat N into a beat file");
    // Export and import bind the same slot and file fields. That works because exactly one of the
    // two must be given.
    out->add_option("--slot", beat.slot, "The slot, 1 to 36")->required()->check(CLI::Range(1, 36));
    out->add_option("--out", beat.file, "Beat file to write (JSON)")
        ->required()
        ->check(NotEmpty("a file name"));
    // The callback runs only when this subcommand was used; otherwise the action stays None, which
    // means no beat command was asked for.
    out->callback([&beat] { beat.action = CommandLine::Beat::Action::Export; });
    CLI::App* in = command->add_subcommand("import", "Save the beat of a beat file into slot N");
    in->add_option("file", beat.file, "Beat file to read (JSON)")->required()->check(NotEmpty("a file name"));
    in->add_option("--slot", beat.slot, "The slot, 1 to 36 (what it held is replaced)")
        ->required()
        ->check(CLI::Range(1, 36));
    in->callback([&beat] { beat.action = CommandLine::Beat::Action::Import; });
}

// Binds each option to a field of result by reference, so result must stay alive and in place
// until the parse is over. A field whose option is not given keeps its default from CommandLine.
void AddOptions(CLI::App& cli, CommandLine& result)
{
    cli.set_version_flag("--version", std::string("wubforge ") + WUBFORGE_VERSION);
    cli.add_option("--data-dir", result.dataDir, "Folder for saved beats, recordings and the log")
        ->check(NotEmpty("a folder name"));
    cli.add_option("--audio-driver", result.audioDriver, "Audio device type to open (ALSA, JACK, or none)");
    cli.add_flag("--list-audio-drivers", result.listAudioDrivers, "Print the audio device types and exit");
    cli.add_option("--midi-input", result.midiInput, "MIDI input that plays the lead pads (default: the first found)")
        ->check(NotEmpty("a MIDI input name"));
    cli.add_flag("--list-midi-inputs", result.listMidiInputs, "Print the MIDI inputs' names and exit");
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
               // Exactly three conversions must succeed. "2400x1080" gives 3, "2400x" gives 2, and
               // "2400x1080p" gives 4 because extra catches the trailing letter. Sizes from
               // 320x240 up to 8192 on either side pass.
               if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                   w < 320 || h < 240 || w > 8192 || h > 8192)
                   throw CLI::ValidationError("--screen-size", "expects WIDTHxHEIGHT, for example 2400x1080");
               // Stored only after the checks, so a refused size leaves both fields at 0.
               result.screenWidth = w;
               result.screenHeight = h;
           },
           "Size of the screenshot in pixels, WIDTHxHEIGHT (default: the 1920x1080 design)");

    CLI::App* render = cli.add_subcommand("render", "Render a beat offline to a WAV file, faster than real time");
    render->fallthrough();
    render->add_flag("--demo", result.render.demo, "Render the demonstration beat");
    render->add_option("--seconds", result.render.seconds, "Length to render in seconds")->check(Seconds(0.1, 3600.0));
    // Required only when the render subcommand is used; a plain start does not need it.
    render->add_option("--out", result.render.out, "WAV file to write")->required()->check(NotEmpty("a file name"));
    render->add_flag(
        "--times", result.render.times,
        "Print the seconds each phase took: start, screen build, frame loop, mix, writing, exit");
    render
        ->add_option("--threads", result.render.threads,
                     "Threads to use: one writes the file, the others mix the voices; 1 keeps all on one "
                     "thread (default: from the cores the render may run on)")
        ->check(CLI::Range(1, 64));
    AddBeatRenderOptions(*render, result.render);
    // Which options fit together can be judged only once all of them are read, so the check sits
    // here and not on a single option. What it throws leaves through parse and becomes exit code 2
    // in ParseWith.
    render->callback([&result] {
        result.render.requested = true;
        CheckRenderChoice(result.render);
    });
    AddBeatCommand(cli, result.beat);
}

// Takes the parse call as a parameter so both argument forms share the option setup and the error
// handling. The result is declared before the parser because the parser's options and callbacks
// refer to it.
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
        // Help and version requests are also ParseErrors in CLI11, so this handler must come last;
        // placed first, it would turn --help into a failure with code 2.
        result.exitCode = 2;
        result.message = std::string("wubforge: ") + error.what() + "\nRun 'wubforge --help' for the options.";
    }
    return result;
}
} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    // The first entry of argv is taken as the program's name, not as an argument.
    return ParseWith([&](CLI::App& cli) { cli.parse(argc, argv); });
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    // CLI11 reads a vector from its back, so the arguments go in reversed: "beat", "export"
    // becomes "export", "beat". The parse also consumes the vector, which is why it gets a copy.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    return ParseWith([&](CLI::App& cli) { cli.parse(reversed); });
}
} // namespace wf
