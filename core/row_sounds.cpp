// The controller's side of the sound catalogs: loading a row's sound by its catalog name, and the
// effects panel's row buttons carrying the row names.
#include "core/groovebox_engine.h"

#include "engine/sequencer.h"
#include "library/catalog_sounds.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_clip.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/text_view.h"

namespace wf
{
std::shared_ptr<const AudioClip> GrooveboxEngine::LoadCatalogSound(std::string_view folder,
                                                                   std::string_view name) const
{
    ClipFormat format;
    if (_services.output != nullptr)
        format = {_services.output->SampleRate(), _services.output->Channels()};
    else
    {
        if (_services.sampleRate > 0.0)
            format.sampleRate = _services.sampleRate;
        if (_services.channels > 0)
            format.channels = _services.channels;
    }
    return wf::LoadCatalogSound(folder, name, format);
}

std::shared_ptr<const AudioClip> GrooveboxEngine::SilentClip(std::string_view name) const
{
    const AudioMixer* output = _services.output;
    const int channels = output != nullptr ? output->Channels() : _services.channels > 0 ? _services.channels : 2;
    const double rate = output != nullptr ? output->SampleRate() : _services.sampleRate > 0.0 ? _services.sampleRate : 48000.0;
    return AudioClip::Create(std::string(name), 1, channels, static_cast<int>(rate));
}

bool GrooveboxEngine::SetRowSound(Group group, int row, std::string_view name)
{
    if (row < 0 || row >= kRows || FolderOf(group).empty())
        return false;
    Sequencer* voice = VoicesOf(group)[static_cast<std::size_t>(row)];
    std::shared_ptr<const AudioClip> clip = LoadCatalogSound(FolderOf(group), name);
    const bool found = clip != nullptr;
    if (!found)
    {
        // A row without a clip would stop stepping and, as the kick, freeze the lights and clocks: it
        // gets a silent clip that carries the name instead, as a sound missing from the bank does.
        Log::Warning("Sound \"" + std::string(FolderOf(group)) + std::string(name) +
                     "\" is not in the sound bank; the row plays silence");
        clip = SilentClip(name);
    }
    if (voice != nullptr)
        voice->SetAudioClip(clip);
    _changes.Mark(ModelAspect::Sounds);
    return found;
}

void GrooveboxEngine::SET_SAMPLE_NAME()
{
    for (std::size_t k = 1; k <= kRows; ++k)
    {
        ButtonView* button = FX_ADDON_BUTTONS[k];
        TextView* name = Seq_Name_TV[k - 1];
        if (button == nullptr || name == nullptr)
            continue;
        if (auto* text = button->FindNth<TextView>(0))
            text->SetText(name->Text());
        else
            button->SetLabel(name->Text());
    }
}
} // namespace wf
