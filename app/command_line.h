// The command line of `wubforge`, parsed before any window opens.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wf
{
struct CommandLine
{
    std::optional<std::filesystem::path> dataDir;
    std::string audioDriver;     // empty: the system's default device type
    bool listAudioDrivers = false;
    std::string midiInput;       // empty: the first MIDI input found plays the lead pads
    bool listMidiInputs = false;
    std::optional<std::filesystem::path> screenshot; // headless: save the screen as PNG and exit
    int frames = 120;                                // frames to run before the screenshot
    int screenWidth = 0, screenHeight = 0;           // screenshot size; 0: the design size
    bool deliverReminders = false;                   // show due reminders on the desktop (run at login)

    // `wubforge render`: renders a beat offline into a WAV file instead of opening the window.
    struct Render
    {
        bool requested = false;
        bool demo = false;   // the demonstration beat (the only beat this build renders)
        double seconds = 30.0;
        std::filesystem::path out;
        bool times = false; // print where the time went, phase by phase
        // Threads the render may use in all: the file written on one of its own and the voices mixed
        // on the others; 1 does everything on one thread, 0 chooses from the cores it may run on.
        int threads = 0;

        // A saved beat instead of the demo: slot 1-36 of the data folder's store, or a beat file;
        // its length in whole loops instead of seconds, folded to loop seamlessly, with one WAV per
        // group in a folder beside the mix.
        std::optional<int> slot;
        std::optional<std::filesystem::path> beat;
        int loops = 0;
        bool loopExact = false;
        std::optional<std::filesystem::path> stems;
    };
    Render render;

    // `wubforge beat export --slot N --out FILE.json` / `wubforge beat import FILE.json --slot N`.
    struct Beat
    {
        enum class Action
        {
            None,
            Export,
            Import
        };
        Action action = Action::None;
        int slot = 0;
        std::filesystem::path file; // written by an export, read by an import
    };
    Beat beat;

    // Set when the process should end at once with this code (help, version, a bad option).
    std::optional<int> exitCode;
    std::string message;         // what to print before exiting (help text, version, error)
};

// Parses argv. Unknown or malformed options give exit code 2 and a message naming the problem.
CommandLine ParseCommandLine(int argc, const char* const* argv);
// Same as above for tests: arguments without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
} // namespace wf
