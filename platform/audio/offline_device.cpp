/*
 * Fills one interleaved buffer with consecutive mixer blocks, so a long stretch of audio comes out
 * as a device would have asked for it.
 */
#include "platform/audio/offline_device.h"

#include "platform/audio/audio_mixer.h"

#include <algorithm>

namespace wf
{
OfflineAudioDevice::OfflineAudioDevice(AudioMixer& mixer, int blockFrames)
    : _mixer(mixer), _blockFrames(std::max(1, blockFrames))
{
}

void OfflineAudioDevice::RenderInto(float* out, std::int64_t frames)
{
    const int channels = _mixer.Channels();
    for (std::int64_t done = 0; done < frames;)
    {
        // Only the last block is cut short: 600 frames in blocks of 256 render as 256, 256 and 88.
        const int n = static_cast<int>(std::min<std::int64_t>(_blockFrames, frames - done));
        _mixer.Render(out + done * channels, n);
        done += n;
    }
}

std::vector<float> OfflineAudioDevice::Render(std::int64_t frames)
{
    std::vector<float> out(static_cast<std::size_t>(std::max<std::int64_t>(0, frames) * _mixer.Channels()));
    RenderInto(out.data(), frames);
    return out;
}
} // namespace wf
