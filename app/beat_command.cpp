/*
 * Moves one beat between a slot of the data folder's store and a beat file, then turns the
 * transfer's result into a printed line and an exit code. Whatever action is not Export takes the
 * import path, so call this only once the parser has set the action. Import has two refusals that
 * return before any transfer starts.
 */
#include "app/beat_command.h"

#include "platform/data_folder.h"
#include "platform/instance_lock.h"
#include "platform/preferences.h"
#include "store/beat_slots.h"
#include "store/beat_transfer.h"

#include <cstdio>

namespace wf
{
int RunBeatCommand(const CommandLine::Beat& command)
{
    beat_transfer::Result result;
    if (command.action == CommandLine::Beat::Action::Export)
    {
        const Preferences store(DataFolder::File("preferences.db"));
        result = beat_transfer::Export(store, command.slot, command.file);
    }
    else
    {
        // A running groovebox keeps its own copy of the slots and would never show the new beat.
        const InstanceLock lock(DataFolder::Path());
        // Tested before the store is opened; the lock object stays in scope until the import below
        // has finished.
        if (lock.HeldElsewhere())
        {
            std::fprintf(stderr,
                         "wubforge: Wubforge is running on %s; import the beat from its saved-beats "
                         "panel, or close it first\n",
                         DataFolder::Path().string().c_str());
            return 1;
        }
        Preferences store(DataFolder::File("preferences.db"));
        if (!store.IsPersistent())
        {
            std::fprintf(stderr, "wubforge: the store %s can not be written; nothing was imported\n",
                         store.File().string().c_str());
            return 1;
        }
        result = beat_transfer::Import(store, command.file, command.slot, beat_slots::DateNow());
    }
    // Success goes to stdout; a failure goes to stderr with the program's name in front.
    std::fprintf(result.ok ? stdout : stderr, "%s%s\n",
                 result.ok ? "" : "wubforge: ", result.message.c_str());
    return result.ok ? 0 : 1;
}
} // namespace wf
