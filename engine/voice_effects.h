// The effect operations of a voice, the same for a step voice (Sequencer) and a lead player
// (Lead_Play): its source's pitch and stereo pan, and the switches and parameters of the six effect
// units on its source (high-pass, low-pass, distortion, reverb, echo, chorus). The voice keeps no
// values of its own: each operation looks its unit up on the source and sets it, and the six switch
// fields read and write the units' own enabled flags, so what the field says is what plays.
//
// Frame loop (message thread) only; the units pick every value up from their next audio block.
#pragma once

#include <string>

namespace wf
{
class AudioSource;
class EffectChain;
class EffectUnit;

// The units a voice's source carries, one of each kind, all switched off, in the order the sound
// passes them: high-pass, low-pass, distortion, chorus, echo, then the reverb, the voice's send into
// the mixer's shared room of its environment after the source's volume and pan (so the room holds the
// echoes too, and a muted row's room dies out). For the screen layout; false when the chain had no
// room for all six.
bool InstallVoiceEffectUnits(AudioSource& source);

class VoiceEffects
{
  public:
    // One effect switch as a field of the voice: reading it reads the enabled flag of the voice's unit
    // of that kind, writing it switches the unit. False, and writes ignored, while there is no unit.
    class Switch
    {
      public:
        using Finder = EffectUnit* (*)(const EffectChain&);
        Switch(const VoiceEffects& voice, Finder find, const char* unitName)
            : _voice(voice), _find(find), _unitName(unitName)
        {
        }
        Switch(const Switch&) = delete;
        Switch& operator=(const Switch& other) { return *this = static_cast<bool>(other); }
        Switch& operator=(bool on);
        operator bool() const;

      private:
        EffectUnit* Unit() const;

        const VoiceEffects& _voice;
        Finder _find;
        const char* _unitName;
    };

    VoiceEffects(const VoiceEffects&) = delete;
    VoiceEffects& operator=(const VoiceEffects&) = delete;

    // The switches, in the order of the units' kinds. A flip (…_ON_OFF) negates one, a set
    // (…_SET_ON_OFF) gives it the argument; either way the unit follows.
    Switch HiGHPASS_ON;
    Switch LOWPASS_ON;
    Switch DiSTORTiON_ON;
    Switch REVERB_ON;
    Switch ECHO_ON;
    Switch CHORUS_ON;

    // Source pitch (a read-rate factor, 1 unchanged) and stereo pan (−1 left .. +1 right).
    void SET_PiTCH(float Ptch);
    void SET_STEREO_PAN(float Stereo_pan_val);

    void HiGHPASS_ON_OFF();
    void HiGHPASS_SET_ON_OFF(bool CURRENT_SET_BOOL);
    // Cutoff in hertz, passed on unchanged (the unit keeps it inside its own range).
    void SET_HiGHPASS_CUT_OFF(int HighPass_Cut_Off_Val);
    void SET_HiGHPASS_RESONANCE(float HighPass_Res_Val);

    void LOWPASS_ON_OFF();
    void LOWPASS_SET_ON_OFF(bool CURRENT_SET_BOOL);
    void SET_LOWPASS_CUT_OFF(int LOWPASS_Cut_Off_Val);
    void SET_LOWPASS_RESONANCE(float LOWPASS_Res_Val);

    void DiSTORTiON_ON_OFF();
    void DiSTORTiON_SET_ON_OFF(bool CURRENT_SET_BOOL);
    void SET_DiSTORTiON(float Distortion_Val);

    void REVERB_ON_OFF();
    void REVERB_SET_ON_OFF(bool CURRENT_SET_BOOL);
    // Reverb number 1 Dizzy, 2 Drugged, 3 Hallway, 4 Sewer pipe, 5 Stone room, 6 Psychotic,
    // 7 Bathroom; any other number changes nothing.
    void SET_REVERB(int REVERB_Val);

    void ECHO_ON_OFF();
    void ECHO_SET_ON_OFF(bool CURRENT_SET_BOOL);
    // Delay in milliseconds; decay ratio, wet and dry mix as levels.
    void SET_ECHO_DELAY(int ECHO_Val);
    void SET_ECHO_DECAY_RATiO(float ECHO_Val);
    void SET_ECHO_WETMiX(float ECHO_Val);
    void SET_ECHO_DRYMiX(float ECHO_Val);

    void CHORUS_ON_OFF();
    void CHORUS_SET_ON_OFF(bool CURRENT_SET_BOOL);
    // Delay in milliseconds, rate in hertz, depth as a share of the delay.
    void SET_CHORUS_DELAY(float CHORUS_Val);
    void SET_CHORUS_RATE(float CHORUS_Val);
    void SET_CHORUS_DEPTH(float CHORUS_Val);

  protected:
    VoiceEffects();
    virtual ~VoiceEffects() = default;

    // The voice's own audio source (null while it has none) and its name for log lines.
    virtual AudioSource* EffectSource() const = 0;
    virtual std::string EffectVoiceName() const = 0;

  private:
    // The voice's unit of a kind; null, with a log line, when the layout gave the voice none.
    template <typename Unit> Unit* Find(const char* unitName) const;
    // Calls `set` on the voice's unit of a kind, when there is one.
    template <typename Unit, typename Set> void With(const char* unitName, Set set) const;
};
} // namespace wf
