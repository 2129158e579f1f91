// Offline FluidSynth rendering: write_float in whole synth blocks, events placed on block boundaries.
#include "tools/soundbank/fluid_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace wf::bank
{
namespace
{
// FluidSynth renders in blocks of 64 frames; staying on that grid keeps every render independent of the last.
constexpr int kBlock = 64;
constexpr int kDrumChannel = 9;

// FluidSynth's sample cache is shared by all synths of the process and is not safe to load into and free from
// at once: creating, loading and deleting synths takes this lock, rendering runs freely.
std::mutex& CacheLock()
{
    static std::mutex lock;
    return lock;
}

struct SettingsDeleter
{
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter
{
    void operator()(fluid_synth_t* s) const
    {
        std::lock_guard lock(CacheLock());
        delete_fluid_synth(s);
    }
};

void ErrorsOnly(int level, const char* message, void*)
{
    if (level <= FLUID_ERR)
        std::fprintf(stderr, "fluidsynth: %s\n", message);
}
} // namespace

void QuietFluidLog()
{
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, ErrorsOnly, nullptr);
}

Sound RenderFluid(const std::string& soundFont, const FluidPart& part, double seconds)
{
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kRate);
    // Our own effects colour the sounds; FluidSynth's chorus would also detune them.
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
    const int channel = part.bank == 128 ? kDrumChannel : 0;
    {
        std::unique_lock lock(CacheLock());
        synth.reset(new_fluid_synth(settings.get()));
        if (!synth)
            throw std::runtime_error("FluidSynth could not start");
        const int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
        if (font == FLUID_FAILED)
            throw std::runtime_error("can not load the SoundFont " + soundFont + " (Debian package fluid-soundfont-gm)");
        fluid_synth_set_interp_method(synth.get(), -1, FLUID_INTERP_HIGHEST);
        if (fluid_synth_program_select(synth.get(), channel, font, part.bank, part.program) != FLUID_OK)
            throw std::runtime_error("the SoundFont has no preset " + std::to_string(part.bank) + ":" + std::to_string(part.program));
    }
    if (part.cents != 0.0)
    {
        // The default bend range is two semitones either way over 8192 steps.
        const double steps = std::clamp(8192.0 + part.cents / 200.0 * 8192.0, 0.0, 16383.0);
        fluid_synth_pitch_bend(synth.get(), channel, static_cast<int>(std::lround(steps)));
    }

    struct Event
    {
        long frame;
        bool on;
        int key, velocity;
    };
    std::vector<Event> events;
    for (const auto& note : part.notes)
    {
        events.push_back({static_cast<long>(note.start * kRate), true, note.key, note.velocity});
        events.push_back({static_cast<long>((note.start + note.hold) * kRate), false, note.key, 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });

    const long total = (static_cast<long>(seconds * kRate) / kBlock + 1) * kBlock;
    Sound out;
    out.Resize(static_cast<std::size_t>(total));
    std::size_t next = 0;
    for (long at = 0; at < total; at += kBlock)
    {
        for (; next < events.size() && events[next].frame < at + kBlock; ++next)
        {
            const auto& e = events[next];
            if (e.on)
                fluid_synth_noteon(synth.get(), channel, e.key, e.velocity);
            else
                fluid_synth_noteoff(synth.get(), channel, e.key);
        }
        fluid_synth_write_float(synth.get(), kBlock, out.left.data() + at, 0, 1, out.right.data() + at, 0, 1);
    }
    return out;
}
} // namespace wf::bank
