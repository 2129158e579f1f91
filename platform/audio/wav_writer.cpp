#include "platform/audio/wav_writer.h"

#include "platform/log.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace wf
{
namespace
{
void Put16(std::vector<char>& bytes, std::uint16_t v)
{
    bytes.push_back(static_cast<char>(v & 0xff));
    bytes.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::vector<char> Header(int sampleRate, int channels, std::uint32_t dataBytes)
{
    std::vector<char> h;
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

WavWriter::~WavWriter()
{
    if (IsOpen())
        Close();
}

bool WavWriter::Open(const std::filesystem::path& file, int sampleRate, int channels)
{
    if (IsOpen())
        Close();
    _file = file;
    _frames = 0;
    _clipped = 0;
    _failed = false;
    _channels = channels;
    if (sampleRate <= 0 || channels <= 0 || channels > 32)
    {
        Log::Error("WAV file " + file.string() + " not written: unusable format");
        return false;
    }
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out)
    {
        Log::Error("WAV file " + file.string() + " can not be created");
        return false;
    }
    _sampleRate = sampleRate;
    const auto header = Header(sampleRate, channels, 0);
    _out.write(header.data(), static_cast<std::streamsize>(header.size()));
    return static_cast<bool>(_out);
}

bool WavWriter::Write(const float* interleaved, std::int64_t frames)
{
    if (!IsOpen() || _failed || frames <= 0)
        return IsOpen() && !_failed;
    const std::int64_t room = (kMaxDataBytes - _frames * _channels * 2) / (_channels * 2);
    if (frames > room)
    {
        Log::Warning("WAV file " + _file.string() + " reached the largest size a WAV file can hold");
        frames = room;
    }
    std::vector<char> bytes;
    bytes.reserve(static_cast<std::size_t>(frames * _channels * 2));
    for (std::int64_t i = 0; i < frames * _channels; ++i)
    {
        float v = interleaved[i];
        if (!(v >= -1.0f && v <= 1.0f)) // also catches NaN
        {
            ++_clipped;
            v = std::isnan(v) ? 0.0f : (v > 0 ? 1.0f : -1.0f);
        }
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        bytes.push_back(static_cast<char>(static_cast<std::uint16_t>(s) & 0xff));
        bytes.push_back(static_cast<char>(static_cast<std::uint16_t>(s) >> 8));
    }
    _out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!_out)
    {
        _failed = true;
        Log::Error("WAV file " + _file.string() + ": write failed");
        return false;
    }
    _frames += frames;
    return true;
}

bool WavWriter::Close()
{
    if (!IsOpen())
        return false;
    const auto header = Header(_sampleRate, _channels, static_cast<std::uint32_t>(_frames * _channels * 2));
    _out.seekp(0);
    _out.write(header.data(), static_cast<std::streamsize>(header.size()));
    _out.close();
    const bool ok = !_failed && !_out.fail();
    if (!ok)
        Log::Error("WAV file " + _file.string() + " is incomplete");
    return ok;
}
} // namespace wf
