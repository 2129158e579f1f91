// A listener on the final mix (the recorder, the level meter, the spectrum).
#pragma once

#include <cstdint>

namespace wf
{
class MixTap
{
public:
    virtual ~MixTap() = default;
    // Audio thread, once per rendered block after every source is summed: the final mix of `frames`
    // interleaved frames, starting at audio-clock frame `clockFrames`. Must not allocate, lock, log
    // or wait.
    virtual void OnMix(const float* interleaved, int frames, int channels, std::int64_t clockFrames) noexcept = 0;
};
} // namespace wf
