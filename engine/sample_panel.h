// `Sample`: a small control panel that drives one transport element by hand and shows its state in
// three texts ("Playing: True", "Muted: False", "Bpm: 120"). Frame loop only.
#pragma once

#include "engine/sequencer_base.h"
#include "platform/frame/behaviour.h"

#include <functional>
#include <string>

namespace wf
{
class Sample : public Behaviour
{
public:
    // The element the panel drives.
    SequencerBase* sequnncerBase = nullptr;
    // The panel's three texts, bound by the screen layout to its text widgets.
    std::function<void(const std::string&)> playingText;
    std::function<void(const std::string&)> mutedText;
    std::function<void(const std::string&)> bpmText;

    // Button handlers; each refreshes the text it changes.
    void OnPlay();
    void OnStop();
    void OnPause();
    void OnUnPause();
    void OnMute();
    void OnUnMute();
    // SetBpm with the element's bpm + bpmDelta.
    void ChangeBpm(int bpmDelta);

    // "True" or "False", as the texts show a flag.
    static std::string ShowFlag(bool value) { return value ? "True" : "False"; }

protected:
    // Shows all three texts on creation.
    void Awake() override;

private:
    void ShowPlaying();
    void ShowMuted();
    void ShowBpm();
};
} // namespace wf
