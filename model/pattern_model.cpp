#include "model/pattern_model.h"

#include <algorithm>
#include <cmath>

namespace wf
{
PatternModel::PatternModel(ModelChanges& changes) : _changes(changes) { padStepCounts.fill(kDefaultSteps); }

void PatternModel::Select(Group group, int set)
{
    CurrentSet(group) = set;
    currentPad = PadOf(group, set);
    if (IsPlaying(group))
        gridGroupNumber = PlayingNumberOf(group);
    _changes.Mark(ModelAspect::Selection);
}

bool PatternModel::Toggle(Group group, int set, int row, int step)
{
    bool& entry = Steps(group)[static_cast<std::size_t>(set)][static_cast<std::size_t>(row)]
                              [static_cast<std::size_t>(step)];
    entry = !entry;
    if (IsPlaying(group))
        activity[static_cast<std::size_t>(PadOf(group, set))] += entry ? 1 : -1;
    _changes.Mark(ModelAspect::Pattern);
    return entry;
}

void PatternModel::ClearShown(Group group, int set)
{
    const int shown = std::clamp(shownSteps, 0, kSteps);
    for (auto& row : Steps(group)[static_cast<std::size_t>(set)])
        std::fill(row.begin(), row.begin() + shown, false);
    // Steps beyond the shown count survive a clear, so the count becomes what is left rather than a
    // flat 0 that later taps would drive below zero while the set still plays.
    if (IsPlaying(group))
        activity[static_cast<std::size_t>(PadOf(group, set))] = OnSteps(group, set);
    _changes.Mark(ModelAspect::Pattern);
}

int PatternModel::OnSteps(Group group, int set) const
{
    int count = 0;
    for (const auto& row : Steps(group)[static_cast<std::size_t>(set)])
        count += static_cast<int>(std::count(row.begin(), row.end(), true));
    return count;
}

void PatternModel::RecountActivity()
{
    for (Group group : kPlayingGroups)
        for (int set = 0; set < kSets; ++set)
            activity[static_cast<std::size_t>(PadOf(group, set))] = OnSteps(group, set);
}

StepCount PatternModel::PlayableStepCount(int count)
{
    // A group plays whole pairs of steps: an odd count goes up to the even one above it, as the
    // voices round it.
    int playable = std::clamp(count, kMinSteps, kMaxSteps);
    playable += playable % 2;
    return {playable, playable != count};
}

float PatternModel::TimeFactorFor(int stepCount)
{
    const float factor = static_cast<float>(stepCount) * 60.0f * 0.0625f;
    return std::trunc(factor);
}
} // namespace wf
