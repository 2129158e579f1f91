// Where the step grid's keys sit, in design pixels: keys of 92 × 96 on a pitch of 100, with a wider
// gap after every four so a musician reads the beats; sixteen steps (one bar) fill a page.
#pragma once

namespace wf::grid
{
inline constexpr int kStepW = 92;
inline constexpr int kStepH = 96;
inline constexpr int kStepPitch = 100;
inline constexpr int kBeatGap = 12;
inline constexpr int kStepsPerBeat = 4;
inline constexpr int kStepsPerPage = 16;

// Left edge of a step's key.
constexpr int StepX(int step) { return step * kStepPitch + (step / kStepsPerBeat) * kBeatGap; }
// Width of the first `steps` keys.
constexpr int StepsWidth(int steps) { return steps <= 0 ? 0 : StepX(steps - 1) + kStepW; }
inline constexpr int kPageWidth = StepsWidth(kStepsPerPage);
} // namespace wf::grid
