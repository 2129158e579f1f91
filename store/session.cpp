/*
 * Supplies the starting values of a session, its equality and the range rules that loading code
 * applies to values from outside. The rules are pure checks that return false and change nothing;
 * choosing a replacement is left to the caller.
 */
#include "store/session.h"

#include "fx/effect_parameters.h"

#include <cmath>

namespace wf
{
Session::Session()
{
    // These members start as zeros or unset effects, and zero is not a valid step count.
    effects.InstallDefaults();
    padStepCounts.fill(PatternModel::kDefaultSteps);
    volumes.fill(kDefaultVolume);
}

bool Session::operator==(const Session& other) const
{
    // Effects are compared through the parameter table, so only values listed there count, plus
    // the lead pan below.
    for (int slot = 0; slot < kEffectSlots; ++slot)
        for (const EffectParameter& parameter : kEffectParameters)
            if (StoredValue(effects, parameter, slot) != StoredValue(other.effects, parameter, slot))
                return false;
    return patterns == other.patterns &&
           effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] ==
               other.effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] &&
           lastStepCount == other.lastStepCount && currentPad == other.currentPad &&
           padStepCounts == other.padStepCounts && currentSets == other.currentSets &&
           volumes == other.volumes && tempo == other.tempo && sounds == other.sounds;
}

namespace session_rules
{
bool IsStepCount(int count)
{
    // 2, 16 and 64 pass; 0, 7 and 66 do not.
    return count >= PatternModel::kMinSteps && count <= PatternModel::kMaxSteps && count % 2 == 0;
}
bool IsTempo(int tempo)
{
    return tempo >= kMinTempo && tempo <= kMaxTempo;
}
bool IsPad(int pad)
{
    return pad >= 0 && pad < kPads;
}
bool IsSet(int set)
{
    return set >= 0 && set < kSets;
}
bool IsVolume(int volume)
{
    return volume >= 0 && volume <= kMaxVolume;
}
bool IsPan(float pan)
{
    return std::isfinite(pan) && pan >= -1.0f && pan <= 1.0f;
}

bool IsPlainSoundName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxSoundName || name.find("..") != std::string_view::npos)
        return false;
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from turning negative where char is
    // signed and being refused as control characters.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}
} // namespace session_rules
} // namespace wf
