/*
 * Joins fixed words, the beat or slot number and indices into preference keys, with no separator
 * between them. The numerous pattern keys are built in one stack buffer, the others by string
 * concatenation. Results depend on the arguments alone, and no number is range-checked, so callers
 * keep to valid indices.
 */
#include "store/session_keys.h"

#include "fx/effect_parameters.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

namespace wf::session_keys
{
namespace
{
std::string N(int number)
{
    return std::to_string(number);
}

// Numbers, a code and numbers written one after another into one string, with no string made for
// each part: a beat holds thousands of step keys. (At most four numbers and a short code: room enough.)
std::string Joined(std::initializer_list<int> before, std::string_view code, std::initializer_list<int> after)
{
    // An int takes at most 11 characters with its sign, so four need 44 and leave 52 for the code.
    char text[96];
    char* at = text;
    char* const end = text + sizeof text;
    const auto number = [&](int n) { at = std::to_chars(at, end, n).ptr; };
    for (const int n : before)
        number(n);
    // A code longer than the room left is cut, so the copy stays inside the buffer.
    const auto length = std::min(code.size(), static_cast<std::size_t>(end - at));
    at = std::copy_n(code.data(), length, at);
    for (const int n : after)
        number(n);
    return std::string(text, at);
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

// Digits run together unpadded, so set and row must stay below 10: set 1, row 12, step 3 and set
// 1, row 1, step 23 would both end in "1123".
std::string PatternPart(std::string_view code, int set, int row, int step)
{
    return Joined({}, code, {set, row, step});
}

std::string Pattern(int beat, Group group, int set, int row, int step)
{
    return Joined({beat}, PatternCode(group), {set, row, step});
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
    // Any group other than drums and bass gets the samples word, leads included, so pass a playing
    // group.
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
    // Slot 3 gives "SVDBTS3Dt". Its flag key "SVDBTS3" also begins slot 30's keys, so match whole
    // keys.
    return SlotFlag(slot) + "Dt";
}
} // namespace wf::session_keys
