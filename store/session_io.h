// Writing a session into the preference store under a beat number N and reading it back, as a whole
// or one part at a time (the controller's session operations are made of these parts). Nothing here
// commits: the caller saves the store (a saved-beat slot commits the session with its flag, see
// store/beat_slots.h). Every step of every set is written, all 64, so steps hidden by a shorter step
// count survive a save and never come back stale from an older one.
//
// Reading trusts nothing: a value outside what the groovebox plays (an odd step count, tempo 0, pad 99,
// a NaN, a sound name with a "/" or "..") takes its default, and a load says once, in one log line for
// the beat, which values it replaced. A missing key reads as the store's missing value for it and is
// checked the same way. Message thread (the store does file I/O).
#pragma once

#include "store/session.h"

#include <string>
#include <vector>

namespace wf
{
class PreferenceStore;

// The values a load replaced with their defaults.
class LoadNotes
{
  public:
    void Note(std::string what) { _notes.push_back(std::move(what)); }
    const std::vector<std::string>& Notes() const { return _notes; }
    // One log line naming what beat N had replaced; nothing when all was well.
    void Report(int beat) const;

  private:
    std::vector<std::string> _notes;
};

// The whole session: every key of beat N.
void SaveSession(PreferenceStore& store, int beat, const Session& session);
// Reads beat N, reporting replaced values in one log line.
Session LoadSession(const PreferenceStore& store, int beat);
// As above, collecting what was replaced instead of reporting it.
Session LoadSession(const PreferenceStore& store, int beat, LoadNotes& notes);

// The parts, each alone.
using GroupPatterns = std::array<StepArray, 3>;
using GroupSounds = std::array<std::array<std::string, kRows>, 3>;
void SavePatterns(PreferenceStore& store, int beat, const GroupPatterns& patterns);
GroupPatterns LoadPatterns(const PreferenceStore& store, int beat);
// Effect slots 0-23 (the twenty values of each) and the lead pan.
void SaveEffects(PreferenceStore& store, int beat, const EffectSlots& effects);
EffectSlots LoadEffects(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveRowSounds(PreferenceStore& store, int beat, const GroupSounds& sounds);
GroupSounds LoadRowSounds(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveCurrentSets(PreferenceStore& store, int beat, const std::array<int, 3>& sets);
std::array<int, 3> LoadCurrentSets(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveVolumes(PreferenceStore& store, int beat, const std::array<int, Session::kStrips>& volumes);
std::array<int, Session::kStrips> LoadVolumes(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveTempo(PreferenceStore& store, int beat, int tempo);
int LoadTempo(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveStepCounts(PreferenceStore& store, int beat, const std::array<int, kPads>& counts);
std::array<int, kPads> LoadStepCounts(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveLastStepCount(PreferenceStore& store, int beat, int count);
int LoadLastStepCount(const PreferenceStore& store, int beat, LoadNotes& notes);
void SaveLastActivePad(PreferenceStore& store, int beat, int pad);
int LoadLastActivePad(const PreferenceStore& store, int beat, LoadNotes& notes);
} // namespace wf
