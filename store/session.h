// A session: the musical state a saved beat holds. The patterns of the three playing groups (all
// four sets, all 64 steps), the effect slots with the lead pan, the step counts, the current sets and
// pad, the four channel-strip volumes, the tempo and the catalog name of every drum, bass and sample
// row's sound. Plain data with the groovebox's defaults; any thread that owns it.
#pragma once

#include "fx/effect_slots.h"
#include "model/group.h"
#include "model/pattern_model.h"

#include <array>
#include <string>

namespace wf
{
struct Session
{
    static constexpr int kStrips = 4;
    static constexpr int kDefaultVolume = 8;
    static constexpr int kDefaultTempo = 120;

    // Every value at the groovebox's start: no steps, effect defaults, 16 steps, tempo 120, volumes 8,
    // no sound names (a row without a name keeps the sound it has).
    Session();

    StepArray& Steps(Group group) { return patterns[PlayingIndexOf(group)]; }
    const StepArray& Steps(Group group) const { return patterns[PlayingIndexOf(group)]; }
    int& CurrentSet(Group group) { return currentSets[PlayingIndexOf(group)]; }
    int CurrentSet(Group group) const { return currentSets[PlayingIndexOf(group)]; }
    std::string& Sound(Group group, int row)
    {
        return sounds[PlayingIndexOf(group)][static_cast<std::size_t>(row)];
    }
    const std::string& Sound(Group group, int row) const
    {
        return sounds[PlayingIndexOf(group)][static_cast<std::size_t>(row)];
    }

    // Patterns of drums, bass and samples, in that order.
    std::array<StepArray, 3> patterns{};
    // Effect slots 0-23 and the lead pan (entry 11 of STEREO_PAN_VALUES).
    EffectSlots effects;
    // The step count given last, the pad selected last, and the step count of every pad index.
    int lastStepCount = PatternModel::kDefaultSteps;
    int currentPad = 0;
    std::array<int, kPads> padStepCounts{};
    // Current set (0-3) of drums, bass and samples.
    std::array<int, 3> currentSets{};
    // Channel strips 1-4 (drums, bass, samples, leads), 0-16.
    std::array<int, kStrips> volumes{};
    int tempo = kDefaultTempo;
    // Catalog names of the rows' sounds, drums, bass and samples.
    std::array<std::array<std::string, kRows>, 3> sounds{};

    // Same values everywhere (floats compared exactly).
    bool operator==(const Session& other) const;
};

// Values a session can hold, shared by the store and the beat files.
namespace session_rules
{
inline constexpr int kMinTempo = 10;
inline constexpr int kMaxTempo = 240;
inline constexpr int kMaxVolume = 16;
inline constexpr std::size_t kMaxSoundName = 64;
// A step count a group plays: even, 2 to 64.
bool IsStepCount(int count);
bool IsTempo(int tempo);
bool IsPad(int pad);
bool IsSet(int set);
bool IsVolume(int volume);
// A pan of the leads: -1 (left) to 1 (right).
bool IsPan(float pan);
// A name that can only ever be a catalog name: not empty, short, no control characters, never a
// "/", "\" or "..", so it can not reach the file system on its way to a sound.
bool IsPlainSoundName(std::string_view name);
} // namespace session_rules
} // namespace wf
