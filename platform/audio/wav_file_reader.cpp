#include "platform/audio/wav_file_reader.h"

#include "platform/audio/mix_kernels.h"

#include "platform/log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <span>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wf
{
namespace
{
// Chunk headers looked at before the audio is found; real files have a handful.
constexpr int kMaxChunks = 1000;
// Bytes of audio data read and converted at a time.
constexpr std::size_t kReadBytes = 1 << 16;
constexpr std::uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xfffe;
// The tail of the sub-format GUID that WAVE_FORMAT_EXTENSIBLE shares with the plain format tags.
constexpr std::array<std::uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::nullopt_t Reject(const std::filesystem::path& file, const std::string& why)
{
    Log::Warning("WAV file \"" + file.string() + "\" can not be used: " + why);
    return std::nullopt;
}

// A file read at offsets, never past its real length.
class FileBytes
{
public:
    explicit FileBytes(const std::filesystem::path& file)
    {
        // Non-blocking open: a FIFO would otherwise wait for a writer that may never come.
        _fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (_fd < 0)
        {
            _problem = errno == ENOENT ? "no such file" : std::strerror(errno);
            return;
        }
        struct stat info{};
        if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode))
        {
            _problem = "it is not a regular file";
            return;
        }
        _size = static_cast<std::uint64_t>(info.st_size);
    }
    ~FileBytes()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Empty when the file is open and regular.
    const std::string& Problem() const { return _problem; }
    std::uint64_t Size() const { return _size; }
    // Exactly out.size() bytes from offset; false when the file ends first or a read fails.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> out) const
    {
        if (offset > _size || out.size() > _size - offset)
            return false;
        std::size_t done = 0;
        while (done < out.size())
        {
            const ssize_t got = ::pread(_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int _fd = -1;
    std::uint64_t _size = 0;
    std::string _problem;
};

struct Format
{
    std::uint16_t tag = 0; // kPcm or kFloat once the extensible form is resolved
    int channels = 0;
    std::uint32_t rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// The `fmt ` chunk's fields; the problem in words when they can not be read.
std::optional<Format> ParseFormat(std::span<const std::uint8_t> chunk, std::string& problem)
{
    Format format;
    format.tag = U16(&chunk[0]);
    format.channels = U16(&chunk[2]);
    format.rate = U32(&chunk[4]);
    format.blockAlign = U16(&chunk[12]);
    format.bits = U16(&chunk[14]);
    if (format.tag == kExtensible)
    {
        if (chunk.size() < 40)
        {
            problem = "its extensible format chunk is too short";
            return std::nullopt;
        }
        if (!std::equal(kGuidTail.begin(), kGuidTail.end(), chunk.begin() + 26))
        {
            problem = "its extensible format names an unknown sub-format";
            return std::nullopt;
        }
        format.tag = U16(&chunk[24]);
    }
    return format;
}

// The problem with a format in words, or empty when the groovebox can play it.
std::string CheckFormat(const Format& f)
{
    const bool pcm = f.tag == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floats = f.tag == kFloat && (f.bits == 32 || f.bits == 64);
    if (!pcm && !floats)
        return "format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) +
               " bits per sample (PCM of 8 to 32 bits or float of 32 or 64 bits needed)";
    if (f.channels < 1 || f.channels > 2)
        return std::to_string(f.channels) + " channels (1 or 2 needed)";
    if (f.rate < 8000 || f.rate > 192000)
        return "sample rate " + std::to_string(f.rate) + " Hz (8 to 192 kHz needed)";
    if (f.blockAlign != f.channels * f.bits / 8)
        return "its block size of " + std::to_string(f.blockAlign) + " bytes does not fit " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

// Values beyond full scale and values that are not numbers, counted for the file's one log line.
struct Repairs
{
    std::int64_t clamped = 0;
    std::int64_t silenced = 0;

    float Fix(double v)
    {
        if (!std::isfinite(v))
        {
            ++silenced;
            return 0.0f;
        }
        if (v > 1.0 || v < -1.0)
        {
            ++clamped;
            return v > 0.0 ? 1.0f : -1.0f;
        }
        return static_cast<float>(v);
    }
};

// Converts whole samples of one format to floats (the bank's own format, 16-bit PCM, is read apart).
void Convert(const Format& f, std::span<const std::uint8_t> in, float* out, Repairs& repairs)
{
    const int bytes = f.bits / 8;
    const std::size_t count = in.size() / static_cast<std::size_t>(bytes);
    const std::uint8_t* p = in.data();
    for (std::size_t i = 0; i < count; ++i, p += bytes)
    {
        if (f.tag == kFloat)
        {
            if (bytes == 4)
            {
                const std::uint32_t raw = U32(p);
                float v = 0.0f;
                std::memcpy(&v, &raw, sizeof v);
                out[i] = repairs.Fix(v);
            }
            else
            {
                const std::uint64_t raw = U32(p) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
                double v = 0.0;
                std::memcpy(&v, &raw, sizeof v);
                out[i] = repairs.Fix(v);
            }
            continue;
        }
        switch (bytes)
        {
        case 1: out[i] = static_cast<float>(static_cast<int>(p[0]) - 128) / 128.0f; break;
        case 2: out[i] = static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f; break;
        case 3:
        {
            const std::int32_t v = static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 8) |
                                                             (static_cast<std::uint32_t>(p[1]) << 16) |
                                                             (static_cast<std::uint32_t>(p[2]) << 24)) >>
                                   8;
            out[i] = static_cast<float>(v) / 8388608.0f;
            break;
        }
        default: out[i] = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(U32(p))) / 2147483648.0);
        }
    }
}
} // namespace

std::optional<WavAudio> ReadWavFile(const std::filesystem::path& file, double maxSeconds)
{
    const FileBytes bytes(file);
    if (!bytes.Problem().empty())
        return Reject(file, bytes.Problem());
    const std::uint64_t size = bytes.Size();
    std::array<std::uint8_t, 12> riff{};
    if (!bytes.Read(0, riff) || std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return Reject(file, "not a WAV file (no RIFF WAVE header in its " + std::to_string(size) + " bytes)");

    // Walk the chunks by their sizes, never trusting one to lie inside the file.
    std::optional<Format> format;
    std::uint64_t dataOffset = 0, dataBytes = 0;
    bool haveData = false;
    std::uint64_t offset = 12;
    for (int chunks = 0; offset + 8 <= size && !(format && haveData); ++chunks)
    {
        if (chunks == kMaxChunks)
            return Reject(file, "more than " + std::to_string(kMaxChunks) + " chunks before its audio");
        std::array<std::uint8_t, 8> header{};
        if (!bytes.Read(offset, header))
            return Reject(file, "it could not be read");
        const std::uint32_t chunkBytes = U32(header.data() + 4);
        const std::uint64_t body = offset + 8;
        if (std::memcmp(header.data(), "fmt ", 4) == 0 && !format)
        {
            if (chunkBytes < 16)
                return Reject(file, "its format chunk is too short");
            std::array<std::uint8_t, 40> fields{};
            const auto wanted = std::span(fields).first(std::min<std::size_t>(chunkBytes, fields.size()));
            if (!bytes.Read(body, wanted))
                return Reject(file, "its format chunk runs past the end of the file");
            std::string problem;
            format = ParseFormat(wanted, problem);
            if (!format)
                return Reject(file, problem);
        }
        else if (std::memcmp(header.data(), "data", 4) == 0 && !haveData)
        {
            haveData = true;
            dataOffset = body;
            dataBytes = chunkBytes;
        }
        offset = body + chunkBytes + (chunkBytes & 1u); // odd sizes are padded to a whole word
    }
    if (!format)
        return Reject(file, "it has no format chunk within its " + std::to_string(size) + " bytes");
    if (const std::string problem = CheckFormat(*format); !problem.empty())
        return Reject(file, problem);
    if (!haveData)
        return Reject(file, "it has no audio data chunk within its " + std::to_string(size) + " bytes");

    const auto channels = format->channels;
    const auto frameBytes = static_cast<std::uint64_t>(format->blockAlign);
    if (dataBytes > size - std::min(size, dataOffset))
        return Reject(file, "its header promises " + std::to_string(dataBytes / frameBytes) +
                                " frames but the file is only " + std::to_string(size) + " bytes long");
    const std::uint64_t frames = dataBytes / frameBytes;
    if (frames == 0)
        return Reject(file, "it holds no audio");
    const auto longest = static_cast<std::uint64_t>(maxSeconds * format->rate);
    if (frames > longest)
        return Reject(file, "it lasts " + std::to_string(frames / format->rate) + " s, longer than the " +
                                std::to_string(static_cast<int>(maxSeconds)) + " s a sound may last");

    WavAudio audio;
    audio.channels = channels;
    audio.sampleRate = format->rate;
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    if (format->tag == kPcm && format->bits == 16)
    {
        // The bank's own format: its whole numbers read in one go straight where they stay, and the
        // values worked out from them.
        audio.wholes.resize(count);
        if (!bytes.Read(dataOffset, std::span(reinterpret_cast<std::uint8_t*>(audio.wholes.data()), count * 2)))
            return Reject(file, "its audio data could not be read");
        if constexpr (std::endian::native == std::endian::big)
            for (auto& whole : audio.wholes)
                whole = static_cast<std::int16_t>(U16(reinterpret_cast<const std::uint8_t*>(&whole)));
        audio.values.resize(count);
        WholesToValues(audio.values.data(), audio.wholes.data(), count);
        return audio;
    }
    // Every other format is converted a block at a time straight into the values.
    audio.values.resize(count);
    const auto blockBytes = static_cast<std::size_t>(kReadBytes / frameBytes * frameBytes);
    const auto sampleBytes = static_cast<std::size_t>(format->bits / 8);
    const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(blockBytes);
    Repairs repairs;
    const std::uint64_t total = frames * frameBytes;
    for (std::uint64_t done = 0; done < total;)
    {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, total - done));
        const auto in = std::span(block.get(), n);
        if (!bytes.Read(dataOffset + done, in))
            return Reject(file, "its audio data could not be read");
        Convert(*format, in, audio.values.data() + done / sampleBytes, repairs);
        done += n;
    }
    // A damaged or hostile float file may carry huge values or NaN; they would poison the whole mix.
    if (repairs.clamped > 0 || repairs.silenced > 0)
        Log::Warning("WAV file \"" + file.string() + "\": " + std::to_string(repairs.clamped) +
                     " values beyond full scale clamped, " + std::to_string(repairs.silenced) +
                     " values that were not numbers made silent");
    return audio;
}
} // namespace wf
