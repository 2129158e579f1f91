/*
 * Writes and reads the WAV container and converts float values to 16-bit samples. EncodeWav joins
 * the bytes of WavHeader with values passed through MixValueToPcm16, while ClipValueToPcm16 offers
 * the truncating rule; both conversions end in ScaledToPcm16. ReadWavInfo goes the other way: it
 * walks a file's chunks up to the sample data and hands back the format and place of the samples,
 * or a reason through Refuse. Multi-byte fields are built and taken apart with shifts, so the
 * result does not depend on the machine's byte order.
 */
#include "recording/wav_format.h"

#include <cmath>
#include <fstream>

namespace wf
{
namespace
{
void Put16(std::uint8_t* at, std::uint16_t v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xff);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

// Low byte first: 44100 (0x0000AC44) is stored as 44 AC 00 00.
void Put32(std::uint8_t* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

// The array of five is four letters plus the terminating zero, which is not written.
void PutTag(std::uint8_t* at, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(tag[i]);
}

std::uint32_t Get32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint16_t Get16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

bool IsTag(const std::uint8_t* at, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        if (at[i] != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}

// NaN is tested first because it fails both comparisons and would reach the cast, which is
// undefined for a float that does not fit the target type.
std::int16_t ScaledToPcm16(float scaled) noexcept
{
    if (std::isnan(scaled)) return 0;
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<std::int16_t>(scaled);
}

std::optional<WavInfo> Refuse(std::string* why, std::string reason)
{
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
}
} // namespace

WavHeaderBytes WavHeader(int channels, int sampleRate, std::uint32_t dataBytes)
{
    WavHeaderBytes h{};
    const auto c = static_cast<std::uint32_t>(channels);
    const auto r = static_cast<std::uint32_t>(sampleRate);
    PutTag(&h[0], "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36.
    Put32(&h[4], dataBytes + 36);
    PutTag(&h[8], "WAVE");
    PutTag(&h[12], "fmt ");
    Put32(&h[16], 16);
    Put16(&h[20], 1); // PCM
    Put16(&h[22], static_cast<std::uint16_t>(c));
    Put32(&h[24], r);
    Put32(&h[28], r * c * 2);
    Put16(&h[32], static_cast<std::uint16_t>(c * 2));
    Put16(&h[34], 16);
    PutTag(&h[36], "data");
    Put32(&h[40], dataBytes);
    return h;
}

std::int16_t MixValueToPcm16(float x, float gain) noexcept
{
    // nearbyint rounds halves to even in the default rounding mode.
    return ScaledToPcm16(std::nearbyint(gain * (x * 32767.0f)));
}

// 0.5 scales to 16383.5 and becomes 16383 here, but 16384 through MixValueToPcm16. An x of -1
// gives -32767, so -32768 comes only from values beyond full scale.
std::int16_t ClipValueToPcm16(float x) noexcept
{
    return ScaledToPcm16(std::trunc(x * 32767.0f));
}

std::vector<std::uint8_t> EncodeWav(std::span<const float> values, int channels, int sampleRate, float gain)
{
    // The channel count is the divisor and must not be 0. Seven values in stereo give 7 - 7 % 2 =
    // 6, three whole frames.
    const std::size_t count = values.size() - values.size() % static_cast<std::size_t>(channels);
    const auto header = WavHeader(channels, sampleRate, static_cast<std::uint32_t>(count * 2));
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.reserve(header.size() + count * 2);
    for (std::size_t i = 0; i < count; ++i)
        PutPcm16(bytes, MixValueToPcm16(values[i], gain));
    return bytes;
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string* why)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return Refuse(why, "it can not be read (" + error.message() + ")");
    const auto fileBytes = static_cast<std::int64_t>(size);
    std::ifstream in(file, std::ios::binary);
    std::uint8_t riff[12];
    if (!in || fileBytes < kWavHeaderSize || !in.read(reinterpret_cast<char*>(riff), sizeof riff) ||
        !IsTag(riff, "RIFF") || !IsTag(riff + 8, "WAVE"))
        return Refuse(why, "it is not a WAV file");

    WavInfo info;
    bool haveFormat = false;
    int formatTag = 0;
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE".
    std::int64_t at = 12;
    // Chunk headers only: a chunk's claimed size moves the reading place, it never sizes a buffer.
    for (int chunk = 0; chunk < 4096 && at + 8 <= fileBytes; ++chunk)
    {
        std::uint8_t head[8];
        // The seek is needed for each chunk because the body of the one before was read in part or
        // not at all.
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) break;
        // Held in 64 bits, so adding a claimed size near 4 GiB to the position can not overflow.
        const std::int64_t chunkBytes = Get32(head + 4);
        const std::int64_t body = at + 8;
        if (IsTag(head, "fmt "))
        {
            std::uint8_t fmt[16];
            if (chunkBytes < 16 || body + chunkBytes > fileBytes ||
                !in.read(reinterpret_cast<char*>(fmt), sizeof fmt))
                return Refuse(why, "its format chunk is damaged");
            formatTag = Get16(fmt);
            info.channels = Get16(fmt + 2);
            // A stored rate above the int range turns negative here and is refused by the 8000 Hz
            // check further down.
            info.sampleRate = static_cast<int>(Get32(fmt + 4));
            info.bitsPerSample = Get16(fmt + 14);
            haveFormat = true;
        }
        else if (IsTag(head, "data"))
        {
            if (!haveFormat) return Refuse(why, "its samples come before their format");
            if (body + chunkBytes > fileBytes)
                return Refuse(why, "its header promises " + std::to_string(chunkBytes) +
                                       " bytes of samples but the file is only " + std::to_string(fileBytes) +
                                       " bytes long");
            const bool pcm = formatTag == 1 && (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                                info.bitsPerSample == 24 || info.bitsPerSample == 32);
            const bool floating = formatTag == 3 && (info.bitsPerSample == 32 || info.bitsPerSample == 64);
            if (!pcm && !floating)
                return Refuse(why, "its sample format (" + std::to_string(formatTag) + ", " +
                                       std::to_string(info.bitsPerSample) +
                                       " bits) is not one this app reads");
            if (info.channels < 1 || info.channels > 2)
                return Refuse(why, std::to_string(info.channels) + " channels (1 or 2 needed)");
            if (info.sampleRate < 8000 || info.sampleRate > 192000)
                return Refuse(why,
                              "sample rate " + std::to_string(info.sampleRate) + " Hz (8 to 192 kHz needed)");
            info.floating = floating;
            info.dataOffset = body;
            // The checks above keep the divisor from being zero. 176400 bytes of 16-bit stereo
            // give 176400 / (2 × 2) = 44100 frames; a partial frame at the end is not counted.
            info.frames = chunkBytes / (info.channels * (info.bitsPerSample / 8));
            return info;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26, not
        // 25.
        at = body + chunkBytes + (chunkBytes & 1);
    }
    return Refuse(why, "it holds no samples");
}
} // namespace wf
