/*
 * Turns a session into single keyed values in the preference store and back. Each part has a Save
 * and a Load function that build the same keys, so the two must change together. Saving writes
 * values as they are; loading checks them against session_rules or the effect parameter's range,
 * takes a default for a bad one and records it in LoadNotes. LoadSession passes one LoadNotes
 * through the loaders so that a damaged beat gives one log line. Committing the store is left to
 * the caller.
 */
#include "store/session_io.h"

#include "fx/effect_parameters.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "store/session_keys.h"

#include <cmath>
#include <sstream>

namespace wf
{
namespace
{
namespace keys = session_keys;
namespace rules = session_rules;

// The most replaced values one log line names before it only counts the rest.
constexpr std::size_t kNamedNotes = 8;

// Stream formatting keeps floats short in the log: 0.5 shows as "0.5", where std::to_string would
// give "0.500000".
template <typename T> std::string Shown(const T& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Printable form of a stored name for a log line (control characters as '?').
std::string ShownName(std::string_view name)
{
    // At most 80 bytes are shown, and a longer name ends in "..." so that the cut is visible. The
    // cast leaves bytes from 0x80 up alone where char is signed.
    std::string shown = "\"";
    for (const char c : name.substr(0, 80))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return shown + (name.size() > 80 ? "...\"" : "\"");
}

// The int under key, or its fallback (noted) when it breaks the rule.
template <typename Rule>
int CheckedInt(const PreferenceStore& store, const std::string& key, int missing, int fallback, Rule&& valid,
               const std::string& what, LoadNotes& notes)
{
    // missing stands in for an absent key and is then judged like a stored value, while fallback
    // is what a refused value becomes. Where missing itself breaks the rule, an absent key is
    // noted too.
    const int value = store.GetInt(key, missing);
    if (valid(value)) return value;
    notes.Note(what + " (" + Shown(value) + ")");
    return fallback;
}

const char* RowGroupName(Group group)
{
    // Every group other than drums and bass reads as "sample", so pass only playing groups.
    return group == Group::Drums ? "drum" : group == Group::Bass ? "bass" : "sample";
}
} // namespace

void LoadNotes::Report(int beat) const
{
    // An undamaged beat logs nothing.
    if (_notes.empty()) return;
    std::string line = "Saved beat " + std::to_string(beat) + ": " + std::to_string(_notes.size()) +
                       (_notes.size() == 1 ? " stored value was" : " stored values were") +
                       " damaged and took the default: ";
    // Ten notes give "10 stored values were damaged", the first eight by name, then " and 2 more".
    for (std::size_t i = 0; i < _notes.size() && i < kNamedNotes; ++i)
        line += (i > 0 ? ", " : "") + _notes[i];
    if (_notes.size() > kNamedNotes) line += " and " + std::to_string(_notes.size() - kNamedNotes) + " more";
    Log::Warning(line);
}

void SavePatterns(PreferenceStore& store, int beat, const GroupPatterns& patterns)
{
    for (Group group : kPlayingGroups)
    {
        const StepArray& steps = patterns[PlayingIndexOf(group)];
        // Each step has its own key, and steps that are off are written as 0, so a beat saved over
        // an older one leaves none of the old steps on.
        for (int t = 0; t < kSets; ++t)
            for (int r = 0; r < kRows; ++r)
                for (int k = 0; k < kSteps; ++k)
                    store.SetInt(keys::Pattern(beat, group, t, r, k),
                                 steps[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)]
                                      [static_cast<std::size_t>(k)]
                                     ? 1
                                     : 0);
    }
}

GroupPatterns LoadPatterns(const PreferenceStore& store, int beat)
{
    GroupPatterns patterns{};
    for (Group group : kPlayingGroups)
    {
        StepArray& steps = patterns[PlayingIndexOf(group)];
        // Only a stored 1 turns a step on; 0, an absent key or any other number means off. No
        // value can be out of range, which is why this loader takes no notes.
        for (int t = 0; t < kSets; ++t)
            for (int r = 0; r < kRows; ++r)
                for (int k = 0; k < kSteps; ++k)
                    steps[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)]
                         [static_cast<std::size_t>(k)] =
                             store.GetInt(keys::Pattern(beat, group, t, r, k), 0) == 1;
    }
    return patterns;
}

void SaveEffects(PreferenceStore& store, int beat, const EffectSlots& effects)
{
    for (int slot = 0; slot < kEffectSlots; ++slot)
        for (const EffectParameter& parameter : kEffectParameters)
        {
            const std::string key = keys::Effect(parameter, beat, slot);
            const float value = StoredValue(effects, parameter, slot);
            // The parameter's kind picks the stored type, and LoadEffects must read with the same
            // one. Switch and Int values lose any fraction in the cast.
            if (parameter.kind == ValueKind::Float)
                store.SetFloat(key, value);
            else
                store.SetInt(key, static_cast<int>(value));
        }
    // The lead pan has one key for the beat, not one for each slot, so it stays outside the loop.
    store.SetFloat(keys::LeadPan(beat), effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry]);
}

EffectSlots LoadEffects(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    EffectSlots effects;
    // The defaults go in first so that whatever the loop does not write, and a lead pan that is
    // refused below, still has its starting value.
    effects.InstallDefaults();
    for (int slot = 0; slot < kEffectSlots; ++slot)
        for (const EffectParameter& parameter : kEffectParameters)
        {
            const std::string key = keys::Effect(parameter, beat, slot);
            float value = 0.0f;
            switch (parameter.kind)
            {
            case ValueKind::Switch:
                // A switch is on only for exactly 1; a stored 2 reads as off and leaves no note.
                value = store.GetInt(key, 0) == 1 ? 1.0f : 0.0f;
                break;
            case ValueKind::Int:
                // An absent key reads as 0, not as the parameter's default. Zero stays if the
                // range allows it; otherwise the check below notes it and takes defaultValue.
                value = static_cast<float>(store.GetInt(key, 0));
                break;
            case ValueKind::Float:
                value = store.GetFloat(key, 0.0f);
                break;
            }
            // NaN compares false with both limits, so without isfinite it would pass the range
            // check. The limits themselves are allowed.
            if (!std::isfinite(value) || value < parameter.minimum || value > parameter.maximum)
            {
                notes.Note(std::string(parameter.name) + " of effect slot " + std::to_string(slot) + " (" +
                           Shown(value) + ")");
                value = parameter.defaultValue;
            }
            StoreValue(effects, parameter, slot, value);
        }
    // An absent pan reads as 0, the centre, which passes IsPan without a note.
    const float pan = store.GetFloat(keys::LeadPan(beat), 0.0f);
    if (rules::IsPan(pan))
        effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] = pan;
    else
        notes.Note("lead pan (" + Shown(pan) + ")");
    return effects;
}

void SaveRowSounds(PreferenceStore& store, int beat, const GroupSounds& sounds)
{
    // Empty names are written too, so a row without a name replaces the name an older beat left
    // under that key.
    for (Group group : kPlayingGroups)
        for (int r = 0; r < kRows; ++r)
            store.SetString(keys::RowSound(beat, group, r),
                            sounds[PlayingIndexOf(group)][static_cast<std::size_t>(r)]);
}

GroupSounds LoadRowSounds(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    GroupSounds sounds{};
    for (Group group : kPlayingGroups)
        for (int r = 0; r < kRows; ++r)
        {
            std::string name = store.GetString(keys::RowSound(beat, group, r), "");
            // An empty name keeps the row's sound; anything path-like is dropped before it gets near a file.
            if (!name.empty() && !rules::IsPlainSoundName(name))
            {
                // Rows count from 1 in the message, so index 0 is "row 1". The refused name can
                // hold control characters, so it goes through ShownName before it reaches the log.
                notes.Note(std::string("sound of ") + RowGroupName(group) + " row " + std::to_string(r + 1) +
                           " (" + ShownName(name) + ")");
                // Clearing only this name lets the row keep its present sound while the other rows
                // load normally.
                name.clear();
            }
            sounds[PlayingIndexOf(group)][static_cast<std::size_t>(r)] = std::move(name);
        }
    return sounds;
}

void SaveCurrentSets(PreferenceStore& store, int beat, const std::array<int, 3>& sets)
{
    for (Group group : kPlayingGroups)
        store.SetInt(keys::CurrentSet(beat, group), sets[PlayingIndexOf(group)]);
}

std::array<int, 3> LoadCurrentSets(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    std::array<int, 3> sets{};
    // An absent key gives set 0 without a note; a stored 4 is noted and also gives set 0.
    for (Group group : kPlayingGroups)
        sets[PlayingIndexOf(group)] =
            CheckedInt(store, keys::CurrentSet(beat, group), 0, 0, rules::IsSet,
                       std::string("current ") + RowGroupName(group) + " set", notes);
    return sets;
}

void SaveVolumes(PreferenceStore& store, int beat, const std::array<int, Session::kStrips>& volumes)
{
    // Strip keys count from 1 and the array from 0, so strip 1 is volumes[0]. LoadVolumes uses the
    // same shift.
    for (int k = 1; k <= Session::kStrips; ++k)
        store.SetInt(keys::Volume(beat, k), volumes[static_cast<std::size_t>(k - 1)]);
}

std::array<int, Session::kStrips> LoadVolumes(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    std::array<int, Session::kStrips> volumes{};
    // An absent volume becomes 8 silently, while a stored 17 is noted and becomes 8.
    for (int k = 1; k <= Session::kStrips; ++k)
        volumes[static_cast<std::size_t>(k - 1)] =
            CheckedInt(store, keys::Volume(beat, k), Session::kDefaultVolume, Session::kDefaultVolume,
                       rules::IsVolume, "volume of strip " + std::to_string(k), notes);
    return volumes;
}

void SaveTempo(PreferenceStore& store, int beat, int tempo)
{
    store.SetInt(keys::Tempo(beat), tempo);
}

int LoadTempo(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    // The missing value 0 lies below the lowest tempo, 10, so an absent tempo is noted as damaged
    // and becomes 120, unlike absent volumes or step counts, which pass silently.
    return CheckedInt(store, keys::Tempo(beat), 0, Session::kDefaultTempo, rules::IsTempo, "tempo", notes);
}

void SaveStepCounts(PreferenceStore& store, int beat, const std::array<int, kPads>& counts)
{
    for (int i = 0; i < kPads; ++i)
        store.SetInt(keys::StepCount(beat, i), counts[static_cast<std::size_t>(i)]);
}

std::array<int, kPads> LoadStepCounts(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    std::array<int, kPads> counts{};
    // A stored 7 is odd, so it is noted and that pad gets 16; the other pads keep their own
    // counts.
    for (int i = 0; i < kPads; ++i)
        counts[static_cast<std::size_t>(i)] = CheckedInt(
            store, keys::StepCount(beat, i), PatternModel::kDefaultSteps, PatternModel::kDefaultSteps,
            rules::IsStepCount, "step count of pad " + std::to_string(i), notes);
    return counts;
}

void SaveLastStepCount(PreferenceStore& store, int beat, int count)
{
    store.SetInt(keys::LastStepCount(beat), count);
}

int LoadLastStepCount(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    // This count has its own key and is checked on its own, not against the count stored for the
    // selected pad.
    return CheckedInt(store, keys::LastStepCount(beat), PatternModel::kDefaultSteps,
                      PatternModel::kDefaultSteps, rules::IsStepCount, "last step count", notes);
}

void SaveLastActivePad(PreferenceStore& store, int beat, int pad)
{
    store.SetInt(keys::LastActivePad(beat), pad);
}

int LoadLastActivePad(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    // Pad 0 serves for an absent key, silently, and for an index outside the pads, with a note.
    return CheckedInt(store, keys::LastActivePad(beat), 0, 0, rules::IsPad, "selected pad", notes);
}

void SaveSession(PreferenceStore& store, int beat, const Session& session)
{
    // In the order of a saved beat: effects and the lead pan, the last step count, the pad, the
    // patterns, the row sounds, the current sets, the volumes, the tempo, the step counts.
    SaveEffects(store, beat, session.effects);
    // These calls only set values, so a caller that stops before store.Save() has committed
    // nothing here.
    SaveLastStepCount(store, beat, session.lastStepCount);
    SaveLastActivePad(store, beat, session.currentPad);
    SavePatterns(store, beat, session.patterns);
    SaveRowSounds(store, beat, session.sounds);
    SaveCurrentSets(store, beat, session.currentSets);
    SaveVolumes(store, beat, session.volumes);
    SaveTempo(store, beat, session.tempo);
    SaveStepCounts(store, beat, session.padStepCounts);
}

Session LoadSession(const PreferenceStore& store, int beat, LoadNotes& notes)
{
    Session session;
    // No loader depends on another's result, but their order is the order of the notes, and so
    // decides which eight a log line names.
    session.patterns = LoadPatterns(store, beat);
    session.effects = LoadEffects(store, beat, notes);
    session.currentPad = LoadLastActivePad(store, beat, notes);
    session.padStepCounts = LoadStepCounts(store, beat, notes);
    session.lastStepCount = LoadLastStepCount(store, beat, notes);
    session.volumes = LoadVolumes(store, beat, notes);
    session.tempo = LoadTempo(store, beat, notes);
    session.currentSets = LoadCurrentSets(store, beat, notes);
    session.sounds = LoadRowSounds(store, beat, notes);
    return session;
}

Session LoadSession(const PreferenceStore& store, int beat)
{
    // This overload logs the damage itself; the one above leaves the notes to a caller that wants
    // to report them.
    LoadNotes notes;
    Session session = LoadSession(store, beat, notes);
    notes.Report(beat);
    return session;
}
} // namespace wf
