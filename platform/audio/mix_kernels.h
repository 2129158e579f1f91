// The two sums at the heart of the mix, run with the widest vector unit the processor has (chosen at
// run time, so one build serves every machine). Each value is one plain add (and one multiply), the
// same on every path, so results do not depend on the machine. Any thread; never allocates.
#pragma once

namespace wf
{
// dest[i] += source[i] for i in [0, count).
void AddInto(float* dest, const float* source, int count) noexcept;
// dest[i] += source[i] × gain for i in [0, count) (a multiply, then an add: never fused).
void AddScaledInto(float* dest, const float* source, float gain, int count) noexcept;
} // namespace wf
