// An output device without hardware: renders the mixer's blocks on the calling thread, which acts as
// the audio thread for as long as it renders. The audio clock moves only as blocks are rendered, so
// timing measured through it is exact and repeatable (tests, headless rendering).
#pragma once

#include <cstdint>
#include <vector>

namespace wf
{
class AudioMixer;

class OfflineAudioDevice
{
public:
    // Renders in blocks of blockFrames, as a device with that buffer size would call the mixer.
    explicit OfflineAudioDevice(AudioMixer& mixer, int blockFrames = 256);

    AudioMixer& Mixer() const { return _mixer; }
    int BlockFrames() const { return _blockFrames; }

    // Calling thread as audio thread: renders `frames` frames (the last block may be shorter) into
    // `out`, which holds frames × channels values.
    void RenderInto(float* out, std::int64_t frames);
    // The same into a new buffer of interleaved values.
    std::vector<float> Render(std::int64_t frames);
    // Renders whole blocks and returns them.
    std::vector<float> RenderBlocks(int blocks) { return Render(static_cast<std::int64_t>(blocks) * _blockFrames); }

private:
    AudioMixer& _mixer;
    int _blockFrames;
};
} // namespace wf
