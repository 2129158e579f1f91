#include "platform/audio/wav_writer.h"

#include "platform/log.h"

#include <cmath>
#include <limits>

namespace wf
{
namespace
{
void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t v)
{
    bytes.push_back(static_cast<std::uint8_t>(v & 0xff));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

std::vector<std::uint8_t> Header(int sampleRate, int channels, std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> h;
    h.reserve(44);
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    Put32(h, 36 + dataBytes);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(h, 16);
    Put16(h, 1); // PCM
    Put16(h, static_cast<std::uint16_t>(channels));
    Put32(h, static_cast<std::uint32_t>(sampleRate));
    Put32(h, static_cast<std::uint32_t>(sampleRate * channels * 2));
    Put16(h, static_cast<std::uint16_t>(channels * 2));
    Put16(h, 16);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    Put32(h, dataBytes);
    return h;
}

// A RIFF size field holds 32 bits: longer files stop growing rather than wrap.
constexpr std::int64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;
} // namespace

bool WavWriter::Open(const std::filesystem::path& file, int sampleRate, int channels)
{
    _out.Abandon();
    _file = file;
    _frames = 0;
    _clipped = 0;
    _channels = channels;
    _sampleRate = sampleRate;
    _problem.clear();
    if (sampleRate <= 0 || channels <= 0 || channels > 32)
    {
        _problem = "unusable format";
        Log::Error("WAV file " + file.string() + " not written: " + _problem);
        return false;
    }
    return _out.Open(file) && _out.Write(Header(sampleRate, channels, 0));
}

bool WavWriter::Write(const float* interleaved, std::int64_t frames)
{
    if (!IsOpen() || frames <= 0)
        return IsOpen();
    const std::int64_t room = (kMaxDataBytes - _frames * _channels * 2) / (_channels * 2);
    if (frames > room)
    {
        Log::Warning("WAV file " + _file.string() + " reached the largest size a WAV file can hold");
        frames = room;
    }
    _bytes.clear();
    _bytes.reserve(static_cast<std::size_t>(frames * _channels * 2));
    for (std::int64_t i = 0; i < frames * _channels; ++i)
    {
        float v = interleaved[i];
        if (!(v >= -1.0f && v <= 1.0f)) // also catches NaN
        {
            ++_clipped;
            v = std::isnan(v) ? 0.0f : (v > 0 ? 1.0f : -1.0f);
        }
        const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
        _bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
        _bytes.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    if (!_out.Write(_bytes))
        return false;
    _frames += frames;
    return true;
}

bool WavWriter::Close()
{
    if (!IsOpen())
        return false;
    const auto header = Header(_sampleRate, _channels, static_cast<std::uint32_t>(_frames * _channels * 2));
    return _out.WriteAt(0, header) && _out.Commit();
}
} // namespace wf
