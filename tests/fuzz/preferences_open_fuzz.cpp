// Any bytes as the preference store file open without a crash: either as a store that works, or set
// aside with the original bytes kept and a fresh store in its place.
#include "platform/log.h"
#include "platform/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path folder = [] {
        wf::Log::SetQuiet(true);
        const fs::path path = fs::temp_directory_path() / ("wf-prefs-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    const fs::path file = folder / "preferences.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        wf::Preferences store(file);
        // Whatever came in, the store reads, writes and saves afterwards.
        (void) store.GetInt("1TMP", 0);
        (void) store.GetString("1BTClip0", "");
        store.SetInt("1TMP", 120);
        store.SetString("1BTClip0", "Kick");
        if (store.IsPersistent() && !store.Save())
            std::abort();
    }
    wf::Preferences reopened(file);
    if (reopened.IsPersistent() && reopened.GetInt("1TMP", 0) != 120)
        std::abort();
    return 0;
}
