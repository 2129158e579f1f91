// wubforge_soundbank: writes every built-in sound of both catalogs and the four leads as WAV files.
//   wubforge_soundbank --out <resources dir> [--stamp <file>] [--soundfont <sf2>] [--jobs <n>] [--only <name>]...
//   wubforge_soundbank --out <resources dir> --report <Folder/name>...
// Recipes run on worker threads, each with its own synth and noise, so the bank is the same on every run.
#include "library/sound_catalog.h"
#include "tools/soundbank/finish.h"
#include "tools/soundbank/recipes.h"
#include "tools/soundbank/report.h"
#include "tools/soundbank/wav_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace wf::bank;

namespace
{
// Reads the command line, then either reports on named sounds or renders the bank. Rendering
// checks the recipe table against the catalogs, then lets worker threads take recipes from a
// shared atomic index, finish each sound and write it as a WAV file. The workers also share a
// failure flag and a mutex for error output. Cleaning the folders and writing the stamp wait until
// the threads have joined, and happen only in a full run without failures. The exit code is 0 for
// success, 1 for a failed run and 2 for bad usage.
struct Options
{
    fs::path out;
    fs::path stamp;
    std::string soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    // 0 means one worker per hardware thread.
    unsigned jobs = 0;
    // Bare sound names without a folder; empty means the full bank.
    std::set<std::string> only;
    bool report = false;
    std::vector<std::string> reportNames;
};

int Usage()
{
    std::fprintf(stderr, "usage: wubforge_soundbank --out <dir> [--stamp <file>] [--soundfont <sf2>] [--jobs <n>] "
                         "[--only <name>] | --out <dir> --report <Folder/name>...\n");
    return 2;
}

// Every recipe must match exactly one catalog name of its folder, and every name must have one recipe.
bool CheckCoverage(const std::vector<Recipe>& recipes)
{
    // Problems are collected rather than returned at once, so one run prints them all.
    bool ok = true;
    std::map<std::string, int> seen;
    for (const auto& r : recipes)
    {
        const auto sounds = wf::CatalogOfFolder(r.folder);
        if (!wf::FindCatalogIndex(sounds, r.name))
        {
            std::fprintf(stderr, "recipe %s%s names no catalog sound\n", r.folder.c_str(), r.name.c_str());
            ok = false;
        }
        // Counts by folder and name together, so the same name may appear in two folders.
        if (++seen[r.folder + r.name] > 1)
        {
            std::fprintf(stderr, "two recipes for %s%s\n", r.folder.c_str(), r.name.c_str());
            ok = false;
        }
    }
    // The reverse check relies on the counts filled above. A name that a catalog lists twice is
    // satisfied by a single recipe.
    for (auto folder : {wf::kDrumFolder, wf::kBassFolder, wf::kLeadFolder})
        for (auto name : wf::CatalogOfFolder(folder))
            if (!seen.count(std::string(folder) + std::string(name)))
            {
                std::fprintf(stderr, "no recipe for %s%s\n", std::string(folder).c_str(), std::string(name).c_str());
                ok = false;
            }
    return ok;
}

// Leaves only this bank's files in the three folders (a renamed sound must not linger).
void RemoveStale(const fs::path& out)
{
    for (auto folder : {wf::kDrumFolder, wf::kBassFolder, wf::kLeadFolder})
    {
        const auto sounds = wf::CatalogOfFolder(folder);
        // Drops the closing slash of a folder name such as "Drum/".
        const fs::path dir = out / std::string(folder.substr(0, folder.size() - 1));
        // The folder must exist or the iterator throws; main creates all three beforehand.
        for (const auto& entry : fs::directory_iterator(dir))
        {
            const auto stem = entry.path().stem().string();
            // Anything that is not a .wav file goes too, not just sounds with unknown names.
            if (entry.path().extension() != ".wav" || !wf::FindCatalogIndex(sounds, stem))
                fs::remove(entry.path());
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Advances i past the value it takes, so the loop doesn't read it as an option. A missing
        // value comes back empty; the "0" put before a job count then makes it 0, while "8"
        // becomes "08" and still reads as 8.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--out")
            options.out = value();
        else if (arg == "--stamp")
            options.stamp = value();
        else if (arg == "--soundfont")
            options.soundFont = value();
        else if (arg == "--jobs")
            options.jobs = static_cast<unsigned>(std::stoul("0" + value()));
        else if (arg == "--only")
            options.only.insert(value());
        else if (arg == "--report")
            options.report = true;
        else if (options.report)
            options.reportNames.push_back(arg);
        else
            return Usage();
    }
    if (options.out.empty())
        return Usage();
    // Leaves before the SoundFont check, so a report works without one installed.
    if (options.report)
        return PrintReport(options.out, options.reportNames) ? 0 : 1;

    if (!fs::exists(options.soundFont))
    {
        std::fprintf(stderr, "SoundFont %s is missing: install the Debian package fluid-soundfont-gm\n", options.soundFont.c_str());
        return 1;
    }
    // Set before any worker starts, since the log functions apply to the whole process.
    QuietFluidLog();
    auto recipes = BankRecipes();
    // Must see the full table: after the --only filter below, each name left out would count as
    // missing.
    if (!CheckCoverage(recipes))
        return 1;
    if (!options.only.empty())
        std::erase_if(recipes, [&](const Recipe& r) { return !options.only.count(r.name); });

    for (auto folder : {"Drum", "Bass", "Lead"})
        fs::create_directories(options.out / folder);

    const auto started = std::chrono::steady_clock::now();
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one.
    const unsigned jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex report;
    auto work = [&] {
        // Each increment hands out a different index, so no recipe runs twice and a slow one
        // doesn't hold up the other workers.
        for (std::size_t i = next++; i < recipes.size(); i = next++)
        {
            const auto& recipe = recipes[i];
            // One string serves as noise seed, file path and error label, so renaming a sound also
            // changes its noise.
            const std::string id = recipe.folder + recipe.name;
            try
            {
                // Seeding by name instead of thread or position gives a sound the same noise under
                // any --jobs or --only choice.
                Studio studio{options.soundFont, Noise(SeedOf(id))};
                const auto sound = Finish(recipe.make(studio), recipe.rules);
                // Handled by the catch below like any other failure, before a silent file is
                // written.
                if (sound.Frames() == 0 || sound.Peak() <= 0.0f)
                    throw std::runtime_error("came out silent");
                WriteWav(options.out / (id + ".wav"), sound);
            }
            catch (const std::exception& e)
            {
                // Keeps messages from different workers apart. The worker then goes on to the next
                // recipe, so a single run names every sound that fails.
                std::lock_guard lock(report);
                std::fprintf(stderr, "%s: %s\n", id.c_str(), e.what());
                failed = true;
            }
        }
    };
    std::vector<std::thread> workers;
    // Never starts more threads than there are recipes.
    for (unsigned j = 0; j < std::min<std::size_t>(jobs, recipes.size()); ++j)
        workers.emplace_back(work);
    // The workers hold references to locals of main, so they must end before it returns.
    for (auto& w : workers)
        w.join();
    // Returning here leaves old files in place and the stamp unwritten.
    if (failed)
        return 1;

    std::uintmax_t bytes = 0;
    // After a partial run nothing is removed and the printed size stays 0.
    if (options.only.empty())
    {
        RemoveStale(options.out);
        for (const auto& entry : fs::recursive_directory_iterator(options.out))
            if (entry.is_regular_file() && entry.path().extension() == ".wav")
                bytes += entry.file_size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sound bank: %zu sounds, %.1f MB, %.1f s on %u threads\n", recipes.size(), static_cast<double>(bytes) / 1e6,
                seconds, jobs);
    // Written last, so a new stamp stands for a complete bank; --only runs leave it alone.
    if (!options.stamp.empty() && options.only.empty())
        std::ofstream(options.stamp) << recipes.size() << " sounds\n";
    return 0;
}
