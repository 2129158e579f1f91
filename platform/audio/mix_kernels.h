// The sums at the heart of the mix, run with the widest vector unit the processor has (chosen at
// run time, so one build serves every machine). Each value is worked out with the same plain adds and
// multiplies (never fused) on every path, so results do not depend on the machine. Any thread; never
// allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wf
{
// dest[i] += source[i] for i in [0, count).
void AddInto(float* dest, const float* source, int count) noexcept;
// dest[i] += sources[0][i], then += sources[1][i], …, each source only for i < counts[source]: the values several readers would add one after another, in their order (so the
// sums round exactly the same), with dest read and written once.
void AddSumsInto(float* dest, const float* const* sources, const int* counts, int sourceCount) noexcept;
// The same into silence, writing all `count` values of dest: 0 + sources[0][i] + …, and 0 where no
// source reaches (the sums of adding into a cleared block, without clearing it first).
void WriteSumsInto(float* dest, const float* const* sources, const int* counts, int sourceCount,
                   int count) noexcept;
// WriteSumsInto for sources held as 16-bit whole numbers (value × 32768, as a 16-bit file holds them),
// into `dest` as floats: where every source's values are such whole numbers, sums of up to
// kMaxWholeSources of them are exact in float whatever their order, so summing them as integers and
// converting once gives the very bits of WriteSumsInto over their float values. `count` 0 leaves the
// values no source reaches as they are (for a block that already holds silence).
constexpr int kMaxWholeSources = 256;
void WriteWholeSumsInto(float* dest, const std::int16_t* const* sources, const int* counts, int sourceCount,
                        int count) noexcept;
// dest[i] += (sources[0][i] + sources[1][i] + …) × wholeGain, summed as whole numbers, for the values
// some source reaches (the rest are left as they are): with wholeGain a source's gain ÷ 32768, the very
// bits of WriteWholeSumsInto into a silent block and then AddScaledInto of it at that gain, as long as
// wholeGain is 0 or at least kLeastWholeGain (scaling by a power of two is then exact).
constexpr float kLeastWholeGain = 0x1p-100f;
void AddWholeSumsInto(float* dest, const std::int16_t* const* sources, const int* counts, int sourceCount,
                      float wholeGain) noexcept;
// dest[i] = source[i] ÷ 32768 for i in [0, count): a 16-bit file's whole numbers as the values they stand for.
void WholesToValues(float* dest, const std::int16_t* source, std::size_t count) noexcept;
// dest[i] += source[i] × gain for i in [0, count) (a multiply, then an add: never fused).
void AddScaledInto(float* dest, const float* source, float gain, int count) noexcept;
// Stereo frames: dest[2f + c] += source[2f + c] × (from[c] + (to[c] − from[c]) × t), t = (f + 1) ÷ frames
// when `ramp`, else 1 (a source's volume and pan, gliding across the block).
void AddGainedStereoInto(float* dest, const float* source, int frames, const float from[2], const float to[2],
                         bool ramp) noexcept;
// Stereo frames into one channel: dest[f] += source[2f] × (left + moveLeft × t) + source[2f + 1] ×
// (right + moveRight × t), t = (f + 1) × (1 ÷ frames) (a source's send into a room's bus).
void AddStereoMiddleInto(float* dest, const float* source, int frames, float left, float right,
                         float moveLeft, float moveRight) noexcept;
} // namespace wf
