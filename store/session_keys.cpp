#include "store/session_keys.h"

#include "fx/effect_parameters.h"

namespace wf::session_keys
{
namespace
{
std::string N(int number)
{
    return std::to_string(number);
}
} // namespace

std::string_view PatternCode(Group group)
{
    switch (group)
    {
    case Group::Drums:
        return "BT";
    case Group::Bass:
        return "BS";
    case Group::Samples:
        return "SM";
    case Group::Leads:
        break;
    }
    return {};
}

std::string PatternPart(std::string_view code, int set, int row, int step)
{
    return std::string(code) + N(set) + N(row) + N(step);
}

std::string Pattern(int beat, Group group, int set, int row, int step)
{
    return N(beat) + PatternPart(PatternCode(group), set, row, step);
}

std::string Effect(const EffectParameter& parameter, int beat, int slot)
{
    return std::string(parameter.keyPrefix) + N(beat) + std::string(parameter.keyInfix) + N(slot);
}

std::string LeadPan(int beat)
{
    return N(beat) + "STRP";
}
std::string LastStepCount(int beat)
{
    return N(beat) + "SEQ_STP" + "LST_STP_QTY";
}
std::string LastActivePad(int beat)
{
    return N(beat) + "LST_ACTV_PAD";
}

std::string RowSound(int beat, Group group, int row)
{
    const char* word = group == Group::Drums ? "BTClip" : group == Group::Bass ? "BSClip" : "SPClip";
    return N(beat) + word + N(row);
}

std::string CurrentSet(int beat, Group group)
{
    const char* word = group == Group::Drums  ? "CURRENT_DRUM_SET"
                       : group == Group::Bass ? "CURRENT_BASS_SET"
                                              : "CURRENT_SAMPLE_SET";
    return N(beat) + word;
}

std::string Volume(int beat, int strip)
{
    return N(beat) + "VOL" + N(strip);
}
std::string Tempo(int beat)
{
    return N(beat) + "TMP";
}
std::string StepCountPrefix(int beat)
{
    return N(beat) + "SEQ_QTY";
}
std::string StepCount(int beat, int pad)
{
    return StepCountPrefix(beat) + N(pad);
}
std::string SlotFlag(int slot)
{
    return "SVDBTS" + N(slot);
}
std::string SlotDate(int slot)
{
    return SlotFlag(slot) + "Dt";
}
} // namespace wf::session_keys
