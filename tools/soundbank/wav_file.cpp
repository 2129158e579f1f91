// WAV files of the bank: little-endian RIFF, one "fmt " chunk of 16 bytes, one "data" chunk.
#include "tools/soundbank/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace wf::bank
{
namespace
{
void Put16(std::vector<char>& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void PutTag(std::vector<char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// Limits before scaling, so louder input flattens instead of wrapping round: 0.5 gives 16384, and
// both 1.0 and 3.0 give 32767.
std::int16_t ToPcm(float v)
{
    const float scaled = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    return static_cast<std::int16_t>(scaled);
}

// Builds the value from its highest byte down. Without the unsigned cast, a byte of 0x80 or more
// would set all the bits above it where char is signed. The caller makes sure that four bytes
// exist at the position.
std::uint32_t Get32(const std::vector<char>& in, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}
} // namespace

void WriteWav(const std::filesystem::path& file, const Sound& sound)
{
    constexpr std::uint16_t channels = 2, bits = 16;
    const auto rate = static_cast<std::uint32_t>(kRate);
    const auto dataBytes = static_cast<std::uint32_t>(sound.Frames() * channels * (bits / 8));
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 - 8 = 36 header bytes, plus
    // the samples.
    Put32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, channels);
    Put32(bytes, rate);
    // Bytes per second, then bytes per frame: at 48 kHz, 48000 * 2 * 16 / 8 = 192000, and 4.
    Put32(bytes, rate * channels * bits / 8);
    Put16(bytes, channels * bits / 8);
    Put16(bytes, bits);
    PutTag(bytes, "data");
    Put32(bytes, dataBytes);
    for (std::size_t i = 0; i < sound.Frames(); ++i)
    {
        Put16(bytes, static_cast<std::uint16_t>(ToPcm(sound.left[i])));
        Put16(bytes, static_cast<std::uint16_t>(ToPcm(sound.right[i])));
    }
    // The inner block closes the stream before the rename, so the final name never refers to a
    // file still open for writing here.
    auto temporary = file;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("can not write " + temporary.string());
    }
    std::filesystem::rename(temporary, file);
}

Sound ReadWav(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first because the tag checks and the length at byte 40 read within those
    // 44 bytes.
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 36, 4) != "data")
        throw std::runtime_error("not a bank WAV file: " + file.string());
    // The smaller of the stated and the present length counts, so a cut-off file yields the whole
    // frames it still has.
    const std::size_t frames = std::min<std::size_t>(Get32(bytes, 40), bytes.size() - 44) / 4;
    Sound sound;
    sound.Resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        auto sample = [&](std::size_t at) {
            const auto lo = static_cast<unsigned char>(bytes[at]);
            const auto hi = static_cast<unsigned char>(bytes[at + 1]);
            // The 16-bit cast restores the sign: bytes 00 80 give -32768, which reads as -1.0. A
            // written 1.0 comes back as 32767 / 32768.
            return static_cast<float>(static_cast<std::int16_t>(lo | (hi << 8))) / 32768.0f;
        };
        sound.left[i] = sample(44 + i * 4);
        sound.right[i] = sample(46 + i * 4);
    }
    return sound;
}
} // namespace wf::bank
