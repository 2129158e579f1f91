// What the processor offers beyond the x86-64 baseline, asked once: the audio kernels pick their widest
// path from it at run time, so one binary runs on older processors too. Any thread, never allocates.
#pragma once

namespace wf
{
#if defined(__x86_64__) || defined(__i386__)
// Eight floats a vector (AVX2).
bool HasAvx2() noexcept;
// AVX2 with fused multiply-adds.
bool HasAvx2Fma() noexcept;
#endif
} // namespace wf
