// The keys a saved beat is stored under: plain concatenations of fixed words and decimal numbers
// (the beat's slot number N, an effect slot, a set, a row, a step, a pad), one function per family of
// keys. "7PTCH3" is the pitch of effect slot 3 in beat 7; "7BS2531" is step 31 of row 5 of bass set 2.
// Any thread (pure functions).
#pragma once

#include "model/group.h"

#include <string>
#include <string_view>

namespace wf
{
struct EffectParameter;

namespace session_keys
{
// The group code of a pattern key: drums "BT", bass "BS", samples "SM" (the leads have none: "").
std::string_view PatternCode(Group group);
// The pattern part after N: code, set, row and step ("BT" 0 1 12 gives "BT0112").
std::string PatternPart(std::string_view code, int set, int row, int step);
// N + pattern part: whether step `step` of row `row` of set `set` of a playing group is on.
std::string Pattern(int beat, Group group, int set, int row, int step);
// keyPrefix + N + keyInfix + slot: one effect value of effect slot `slot` (0-23).
std::string Effect(const EffectParameter& parameter, int beat, int slot);
// N "STRP": the lead pan.
std::string LeadPan(int beat);
// N "SEQ_STP" "LST_STP_QTY": the step count given last.
std::string LastStepCount(int beat);
// N "LST_ACTV_PAD": the pad selected last.
std::string LastActivePad(int beat);
// N "BTClip" / "BSClip" / "SPClip" + row: the catalog name of a playing group's row sound.
std::string RowSound(int beat, Group group, int row);
// N "CURRENT_DRUM_SET" / "CURRENT_BASS_SET" / "CURRENT_SAMPLE_SET": a playing group's current set.
std::string CurrentSet(int beat, Group group);
// N "VOL" + strip (1-4): a channel strip's volume.
std::string Volume(int beat, int strip);
// N "TMP": the tempo.
std::string Tempo(int beat);
// N "SEQ_QTY": what the step count of each pad index follows; + pad gives that pad's key.
std::string StepCountPrefix(int beat);
std::string StepCount(int beat, int pad);
// "SVDBTS" + n: whether saved-beat slot n holds a beat; + "Dt": the date of its last save.
std::string SlotFlag(int slot);
std::string SlotDate(int slot);
} // namespace session_keys
} // namespace wf
