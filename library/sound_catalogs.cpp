// The controller's side of the sound catalogs: folders per group, loading a row's sound by its
// catalog name, and the effects panel's row buttons carrying the row names.
#include "core/groovebox_engine.h"

#include "engine/sequencer.h"
#include "platform/audio/clip_loader.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/text_view.h"

namespace wf
{
std::string_view GrooveboxEngine::FolderOfGroup(int playingGroup)
{
    switch (playingGroup)
    {
    case 1: return kDrumFolder;
    case 2:
    case 3: return kBassFolder;
    default: return {};
    }
}

std::shared_ptr<const AudioClip> GrooveboxEngine::LoadCatalogSound(std::string_view folder,
                                                                   std::string_view name) const
{
    const std::string path = std::string(folder) + std::string(name);
    // Only names of the folder's own catalog resolve: a bass name under "Drum/" finds nothing.
    if (folder.empty() || !IsBuiltInSoundPath(path))
        return nullptr;
    if (_services.output != nullptr)
        return ClipLoader::LoadBuiltIn(path, *_services.output);
    const double rate = _services.sampleRate > 0.0 ? _services.sampleRate : 48000.0;
    const int channels = _services.channels > 0 ? _services.channels : 2;
    return ClipLoader::LoadBuiltIn(path, rate, channels);
}

bool GrooveboxEngine::SetRowSound(int playingGroup, int row, std::string_view name)
{
    if (row < 0 || row >= kRows || FolderOfGroup(playingGroup).empty())
        return false;
    Sequencer* voice = VoicesOf(playingGroup)[static_cast<std::size_t>(row)];
    auto clip = LoadCatalogSound(FolderOfGroup(playingGroup), name);
    if (voice != nullptr)
        voice->SetAudioClip(clip);
    return clip != nullptr;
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
