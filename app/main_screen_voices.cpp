/*
 * Creates the main screen's playing objects: eighteen row voices and four lead players, each a
 * child object with an audio source, the effect units and the component that plays it. The row
 * sounds are loaded as one batch, either by the caller beforehand or inside the voice builder, and
 * a sound that could not be loaded becomes a silent clip only when its voice or player is built.
 * The voices are then handed to the master transport. Group and row are flattened to group * 6 +
 * row throughout, so the name table, the loaded clips and the voices must keep the same order.
 */
#include "app/main_screen_voices.h"

#include "core/screen_contract.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "engine/sequencer_driver.h"
#include "engine/voice_effects.h"
#include "library/sound_catalog.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source_component.h"
#include "platform/audio/clip_loader.h"
#include "platform/log.h"
#include "platform/screen/screen_object.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wf
{
// Indexed by group, then row. Entry [1][2], "Bass 2", is loaded as clip 1 * 6 + 2 = 8 and played
// by voice 8, so moving a name here moves its sound to another row.
const std::array<std::array<std::string_view, 6>, 3> kFirstRowSounds = {{
    {"Kick", "Snare", "HH 1", "Tom", "Cymbal", "Rim Shot 1"},
    {"Bass 1", "Bass 5", "Bass 2", "Bass 3", "Bass 6", "Bass 9"},
    {"Piano 1", "Piano 5", "Piano 2", "Piano 6", "Sample A", "Vocal A"},
}};

namespace
{
constexpr std::array<std::string_view, 3> kVoiceNames = {"DrumVoice", "BassVoice", "SampleVoice"};
constexpr std::array<std::string_view, 3> kFolders = {kDrumFolder, kBassFolder, kBassFolder};

// The built-in sound as loaded (null: the bank lacks it), or a silent clip carrying its name.
std::shared_ptr<const AudioClip> ClipOrSilence(std::shared_ptr<const AudioClip> clip, std::string_view folder,
                                               std::string_view name, AudioMixer& mixer)
{
    if (clip) return clip;
    Log::Warning("Sound \"" + std::string(folder) + std::string(name) +
                 "\" is missing from the sound bank; its row stays silent");
    return AudioClip::Create(std::string(name), 1, mixer.Channels(), static_cast<int>(mixer.SampleRate()));
}

// Loads a single sound on the calling thread; the lead players use it, while the row sounds go
// through the batch load below.
std::shared_ptr<const AudioClip> LoadOrSilence(std::string_view folder, std::string_view name,
                                               AudioMixer& mixer)
{
    return ClipOrSilence(ClipLoader::LoadBuiltIn(std::string(folder) + std::string(name), mixer), folder,
                         name, mixer);
}
} // namespace

FirstRowClips LoadFirstRowSounds(double sampleRate, int channels)
{
    std::vector<std::string> paths;
    for (int group = 0; group < 3; ++group)
        for (const std::string_view name : kFirstRowSounds[group])
            paths.push_back(std::string(kFolders[group]) + std::string(name));
    // The copy below has no bounds check of its own: it relies on getting one clip per path, in
    // the order of the paths, to fit the eighteen places. Missing sounds stay null here and are
    // replaced in BuildRowVoices.
    const auto clips = ClipLoader::LoadBuiltIns(paths, sampleRate, channels);
    FirstRowClips first;
    std::copy(clips.begin(), clips.end(), first.begin());
    return first;
}

// The returned pointers do not own the voices: the child objects under parent do, so the pointers
// are good only as long as those objects live.
std::array<Sequencer*, 18> BuildRowVoices(ScreenObject& parent, AudioMixer& mixer, const FirstRowClips* loaded)
{
    const FirstRowClips clips = loaded != nullptr ? *loaded : LoadFirstRowSounds(mixer.SampleRate(), mixer.Channels());
    std::array<Sequencer*, 18> voices{};
    for (int group = 0; group < 3; ++group)
        for (int row = 0; row < 6; ++row)
        {
            auto& object = parent.AddChild<ScreenObject>(std::string(kVoiceNames[group]) + std::to_string(row + 1));
            auto& source = object.AddComponent<AudioSourceComponent>(mixer).Source();
            // The voice takes its unmuted volume from the source when it wakes.
            source.SetVolume(kStartVolume);
            InstallVoiceEffectUnits(source);
            Sequencer::Settings settings;
            // A null clip is swapped for silence here, so clips loaded beforehand and clips loaded
            // above get the same treatment and the same log line.
            settings.clip = ClipOrSilence(clips[static_cast<std::size_t>(group * 6 + row)], kFolders[group],
                                          kFirstRowSounds[group][row], mixer);
            settings.bpm = kStartTempo;
            settings.signatureLo = 16;
            settings.maxBackBufferSize = kTailLimit[group];
            settings.increaseBackBufferBy = 4;
            voices[group * 6 + row] = &object.AddComponent<Sequencer>(std::move(settings));
        }
    return voices;
}

// Unlike a row voice, which gets its clip through its settings, a lead player finds its clip on
// the source, so the clip and the effect units are put there before Lead_Play is added.
std::array<Lead_Play*, 4> BuildLeadPlayers(ScreenObject& parent, AudioMixer& mixer, bool withSounds)
{
    std::array<Lead_Play*, 4> players{};
    for (int pad = 0; pad < 4; ++pad)
    {
        auto& object = parent.AddChild<ScreenObject>(std::string(screen::kLeadPlayers[static_cast<std::size_t>(pad)]));
        auto& source = object.AddComponent<AudioSourceComponent>(mixer).Source();
        source.SetVolume(kStartVolume);
        const std::string_view sound = kLeadSounds[static_cast<std::size_t>(pad)];
        source.SetClip(withSounds ? LoadOrSilence(kLeadFolder, sound, mixer)
                                  : AudioClip::Create(std::string(sound), 1, mixer.Channels(),
                                                      static_cast<int>(mixer.SampleRate())));
        InstallVoiceEffectUnits(source);
        players[static_cast<std::size_t>(pad)] = &object.AddComponent<Lead_Play>();
    }
    return players;
}

// The driver gets plain pointers to the voices in row order; it must not use them after the screen
// objects holding the voices are gone.
void SetUpMasterTransport(SequencerDriver& driver, const std::array<Sequencer*, 18>& voices)
{
    driver.sequencers = std::vector<SequencerBase*>(voices.begin(), voices.end());
    driver.bpm = kStartTempo;
    driver.playWhenReady = true;
}
} // namespace wf
