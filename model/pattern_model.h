// The patterns of the groovebox: four sets of six rows by 64 steps per group, the current set of each
// group, the pad selected last, the group the grid edits, the step counts and the pads' activity
// counts. Plain data and rules, no voices and no screen: the controller pushes what changes here into
// the voices and the widgets. Message thread only.
#pragma once

#include "model/group.h"
#include "model/model_changes.h"

#include <array>

namespace wf
{
using StepArray = std::array<std::array<std::array<bool, kSteps>, kRows>, kSets>;

// A step count as given and as the groovebox can play it.
struct StepCount
{
    int value = 16;
    bool adjusted = false; // the given count was outside what a group can play
};

class PatternModel
{
public:
    static constexpr int kMinSteps = 2;
    static constexpr int kMaxSteps = 64;
    static constexpr int kDefaultSteps = 16;

    // Reports what changes to `changes` (shared with the other models of the screen).
    explicit PatternModel(ModelChanges& changes);

    // [set][row][step] of a group; all 64 steps are kept whatever the step count.
    StepArray& Steps(Group group) { return _steps[IndexOf(group)]; }
    const StepArray& Steps(Group group) const { return _steps[IndexOf(group)]; }
    // The current set (0-3) of a group.
    int& CurrentSet(Group group) { return _currentSets[IndexOf(group)]; }
    int CurrentSet(Group group) const { return _currentSets[IndexOf(group)]; }
    static bool IsSet(int set) { return set >= 0 && set < kSets; }

    // Makes `set` the current set of `group` and its pad the selected one; a playing group also
    // becomes the group the grid edits.
    void Select(Group group, int set);
    // Flips one step of a set; a playing group's pad counts the change. Returns the new value.
    bool Toggle(Group group, int set, int row, int step);
    // Clears steps 0 .. shownSteps − 1 of every row of a set (hidden steps keep their values) and
    // sets its pad's activity count to the on-steps that are left.
    void ClearShown(Group group, int set);
    // On-steps of a set over all 64 steps.
    int OnSteps(Group group, int set) const;
    // Recounts the activity of every pad of the playing groups from the patterns.
    void RecountActivity();

    // The count a group can play for `count`: even, 2 to 64 (an odd count goes up by one).
    static StepCount PlayableStepCount(int count);
    // The design's TiME_FACTOR of a step count: the whole part of N × 60 × 0.0625 in single precision.
    static float TimeFactorFor(int stepCount);

    // Pad selected last, 0-15 (the design's CURRENT_SET).
    int currentPad = 0;
    // The grid's group as a playing-group number, 1 drums, 2 bass, 3 samples (the design's ACTiVE_SET).
    int gridGroupNumber = 1;
    // Step count shown on the grid and last given to a group.
    int shownSteps = kDefaultSteps;
    int lastStepCount = kDefaultSteps;
    // Step count remembered per pad index.
    std::array<int, kPads> padStepCounts{};
    // On-steps per pad index; a pad shows activity while at least 1.
    std::array<int, kPads> activity{};


private:
    std::array<StepArray, 4> _steps{};
    std::array<int, 4> _currentSets{};
    ModelChanges& _changes;
};
} // namespace wf
