// wubforge: parses the command line, picks the data folder, then opens the groovebox or runs headless.
#include "app/app_shell.h"
#include "app/application.h"
#include "app/audio_setup.h"
#include "app/beat_command.h"
#include "app/command_line.h"
#include "app/render_command.h"
#include "platform/data_folder.h"
#include "platform/display.h"
#include "platform/instance_lock.h"
#include "platform/log.h"
#include "platform/midi_input.h"
#include "shell/reminders_delivery.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    const wf::CommandLine commandLine = wf::ParseCommandLine(argc, argv);
    if (commandLine.exitCode)
    {
        std::fputs(commandLine.message.c_str(), *commandLine.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', *commandLine.exitCode == 0 ? stdout : stderr);
        return *commandLine.exitCode;
    }

    if (commandLine.listAudioDrivers)
        return wf::PrintAudioDrivers();
    if (commandLine.listMidiInputs)
        return wf::PrintMidiInputs();
    wf::MidiNoteInput::Choose(commandLine.midiInput);

    if (!wf::DataFolder::Use(wf::DataFolder::Resolve(commandLine.dataDir)))
        return 1;
    wf::Log::SetFile(wf::DataFolder::File("wubforge.log"));

    if (commandLine.beat.action != wf::CommandLine::Beat::Action::None)
        return wf::RunBeatCommand(commandLine.beat);
    if (commandLine.deliverReminders)
        return wf::RunReminderDelivery();
    if (commandLine.render.requested)
        return wf::RunRenderCommand(commandLine.render);
    if (commandLine.screenshot)
        return wf::SaveScreenshot(*commandLine.screenshot, commandLine.frames, commandLine.screenWidth,
                                  commandLine.screenHeight);

    if (!wf::HasDisplay())
    {
        std::fputs("wubforge: no display found, so the window can not open.\n"
                   "Run it on a desktop, or under a virtual display: xvfb-run -a wubforge\n",
                   stderr);
        return 1;
    }
    // One window per data folder: two would each write their store back over the other's. Held until
    // the window's app has shut down; the headless commands above never take it.
    const wf::InstanceLock lock(wf::DataFolder::Path());
    if (lock.HeldElsewhere())
    {
        wf::Log::Error("Wubforge is already running on " + wf::DataFolder::Path().string());
        return 1;
    }
    return wf::RunWindowedApp(argc, const_cast<const char**>(argv), commandLine);
}
