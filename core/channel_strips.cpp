// The mixer's four channel strips as the controller sees them: strips 1-3 drive the drum, bass and
// sample voices, the lead strip the level of the four lead pads.
#include "core/groovebox_engine.h"
#include "fx/slider_script.h"
#include "platform/audio/audio_source.h"
#include "platform/log.h"
#include "platform/screen/slider_view.h"

#include <algorithm>

namespace wf
{
void GrooveboxEngine::ConnectChannelStrips()
{
    const std::array<SliderScript*, 4> strips = Strips();
    const std::array<std::array<Sequencer*, kRows>*, 3> voices = {&BEAT_sequencer, &BASS_sequencer,
                                                                  &SAMPLE_sequencer};
    for (std::size_t i = 0; i < strips.size(); ++i)
    {
        SliderScript* strip = strips[i];
        if (strip == nullptr) continue;
        strip->is_LEAD = i == 3;
        strip->onValueApplied = [this, i](int value) { STRIP_VOLUMES[i] = value; };
        if (i < 3)
            strip->sequencer = *voices[i];
        else
            strip->leadVolume = [this](int value) { LEAD_VOLUME(value); };
        std::array<SliderScript*, 3> others{};
        for (std::size_t j = 0, k = 0; j < strips.size(); ++j)
            if (j != i) others[k++] = strips[j];
        strip->Other_Slider1 = others[0];
        strip->Other_Slider2 = others[1];
        strip->Other_Slider3 = others[2];
    }
}

void GrooveboxEngine::ROTATE_VOLUME_BUTTON(int strip, float SliderVal)
{
    const std::array<SliderScript*, 4> strips = Strips();
    if (strip < 1 || strip > 3 || strips[static_cast<std::size_t>(strip - 1)] == nullptr)
    {
        Log::Warning("No channel strip " + std::to_string(strip) + " of a group to turn");
        return;
    }
    strips[static_cast<std::size_t>(strip - 1)]->ROTATE_VOLUME_BUTTON(SliderVal);
}

void GrooveboxEngine::ROTATE_LEAD_VOLUME_BUTTON(float SliderVal)
{
    if (Volume_Slider4 != nullptr)
        Volume_Slider4->ROTATE_LEAD_VOLUME_BUTTON(SliderVal);
    else
        LEAD_VOLUME(static_cast<int>(SliderVal));
}

int GrooveboxEngine::Slider_integer_Value(int strip) const
{
    if (strip < 1 || strip > 4) return SliderScript::kStartValue;
    return STRIP_VOLUMES[static_cast<std::size_t>(strip - 1)];
}

void GrooveboxEngine::ApplyStripVolumes()
{
    const std::array<SliderScript*, 4> strips = Strips();
    for (std::size_t i = 0; i < strips.size(); ++i)
    {
        const int value = STRIP_VOLUMES[i];
        if (strips[i] == nullptr) continue;
        strips[i]->Slider_integer_Value = value;
        if (strips[i]->slider != nullptr) strips[i]->slider->SetValueSilently(value);
        if (i == 3)
            strips[i]->ROTATE_LEAD_VOLUME_BUTTON(static_cast<float>(value));
        else
            strips[i]->ROTATE_VOLUME_BUTTON(static_cast<float>(value));
    }
}

void GrooveboxEngine::LEAD_VOLUME(int VOL_VALUE)
{
    // The same scale as a voice's volume; a negative value is silence, not an inverted signal.
    const float level = std::clamp(std::min(static_cast<float>(VOL_VALUE) / 15.0f, 0.99f), 0.0f, 0.99f);
    const bool muted = Volume_Slider4 != nullptr && Volume_Slider4->Silenced();
    for (int pad = 0; pad < 4; ++pad)
        if (AudioSource* source = LeadSource(pad)) source->SetVolume(muted ? 0.0f : level);
}
} // namespace wf
