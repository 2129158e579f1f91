// The app's own WAV reader against every format it takes and against damaged and hostile files:
// each loads what it can hold or is refused with one log line, at once and without growing memory.
#include "platform/audio/clip_loader.h"
#include "platform/audio/wav_file_reader.h"
#include "support/case_name.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <gtest/gtest.h>
#include <string_view>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace wf
{
namespace
{
using Bytes = std::vector<unsigned char>;

// The low byte goes first, as RIFF stores its numbers, and bits above the low 16 are dropped.
void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
// The low half goes first, so the four bytes run from least to most significant: 48000 (0xbb80)
// becomes 80 bb 00 00.
void Put32(Bytes& b, std::uint32_t v)
{
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// One chunk of a RIFF file; `declared` overrides the size field that its body would give.
struct Chunk
{
    std::string id;
    Bytes body;
    // Changes the size field alone: Riff still writes the whole body, so the claimed and the real
    // length can differ.
    std::optional<std::uint32_t> declared;
    bool padded = true; // an odd-sized body is followed by a pad byte
};

// A RIFF WAVE file of these chunks, odd sizes padded to a whole word as the format asks.
Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE")
{
    // The four zeros hold the place of the RIFF size, which is known once every chunk has been
    // appended.
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    // Copies exactly four characters, so a form needs its trailing space, as in "AVI ".
    b.insert(b.end(), form, form + 4);
    for (const auto& c : chunks)
    {
        b.insert(b.end(), c.id.begin(), c.id.end());
        Put32(b, c.declared.value_or(static_cast<std::uint32_t>(c.body.size())));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // The pad follows the body's real size, not the declared one, and is not counted in the
        // size field: a 3-byte list declares 3 but takes up 4.
        if (c.body.size() % 2 == 1 && c.padded)
            b.push_back(0);
    }
    // The RIFF size leaves out the first 8 bytes (the tag and the size itself), so a file of 133
    // bytes says 125.
    const auto riffSize = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riffSize, 4);
    return b;
}

constexpr unsigned kPcm = 1, kFloat = 3;
// Chunk sizes far beyond any file: 2 GB (the most a signed 32-bit size holds) and 4 GB.
constexpr std::uint32_t kLarge = 0x7ffffff0u, kHuge = 0xfffffff0u;

// Builds the plain 16-byte format body. A negative blockAlign means "work it out"; zero and above
// are written as given, so a case can ask for a block size of 0 or a wrong one.
Chunk Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, int blockAlign = -1)
{
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame. The division drops remainders:
    // one channel of 12 bits gives 1.
    const unsigned align = blockAlign >= 0 ? static_cast<unsigned>(blockAlign) : channels * bits / 8;
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second. The product is unsigned and wraps for the 4 GHz case, which is harmless to
    // the builder as that file is to be refused anyway.
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    return {"fmt ", b, std::nullopt};
}

// WAVE_FORMAT_EXTENSIBLE around a plain format tag; a wrong GUID tail when `guidOk` is false.
Chunk FmtExtensible(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, unsigned validBits,
                    bool guidOk = true)
{
    // Starts from the 16-byte body with the extensible tag; the fields below bring it to 40 bytes.
    // Passing 0xfffe to Fmt alone gives the "short extensible format" case, which lacks them.
    Chunk c = Fmt(0xfffe, channels, rate, bits);
    // The size of what follows: 2 bytes of valid bits, 4 of speaker mask and 16 of GUID make 22.
    Put16(c.body, 22);
    Put16(c.body, validBits);
    // Speaker mask: front centre for one channel, front left and right otherwise.
    Put32(c.body, channels == 1 ? 0x4 : 0x3);
    // The real format tag is the first two bytes of the GUID; the fixed tail supplies the other
    // 14.
    Put16(c.body, tag);
    const Bytes tail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
    c.body.insert(c.body.end(), tail.begin(), tail.end());
    if (!guidOk)
        c.body.back() ^= 0xff;
    return c;
}

Chunk Data(Bytes body, std::optional<std::uint32_t> declared = std::nullopt) { return {"data", std::move(body), declared}; }
// The body is filled with a non-zero byte, so a reader that took it for sizes or audio would not
// see plain zeros. The id must have four characters, as nothing here pads it.
Chunk Other(const char* id, std::size_t bytes, std::optional<std::uint32_t> declared = std::nullopt)
{
    return {id, Bytes(bytes, 0x5a), declared};
}
// `frames` of quiet 16-bit audio.
Bytes Silence16(std::size_t frames, unsigned channels = 1) { return Bytes(frames * channels * 2, 0); }

struct FileCase
{
    const char* name;
    Bytes bytes;
    std::int64_t frames; // frames loaded; 0: the file is refused
};

class HostileWav : public testing::TestWithParam<FileCase>
{
};

// The process's highest resident memory so far, which Linux reports in KiB. It never falls, so a
// difference between two calls shows growth beyond every earlier peak, not memory in use now.
long PeakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes the case to disk, reads it back and checks the outcome from three sides: peak memory, the
// frames loaded, and the log, which must stay empty on success and hold one line naming the file
// on refusal.
TEST_P(HostileWav, LoadsWhatItHoldsOrIsRefusedWithOneLine)
{
    const auto& c = GetParam();
    test::TempFolder folder;
    const auto file = folder / "hostile.wav";
    test::WriteBytes(file, c.bytes);

    // Capturing starts after the file is written, so the lines counted below come from the read.
    test::CapturedLog log;
    const long memoryBefore = PeakMemoryKiB();
    const auto audio = ReadWavFile(file);
    EXPECT_LT(PeakMemoryKiB() - memoryBefore, 64 * 1024) << "loading grew the peak memory by more than 64 MiB";
    if (c.frames == 0)
    {
        EXPECT_FALSE(audio.has_value());
        // Must stop the test on failure, because the next check indexes the first line.
        ASSERT_EQ(log.Size(), 1u);
        EXPECT_NE(log.Lines()[0].find("hostile.wav"), std::string::npos) << log.Lines()[0];
    }
    else
    {
        ASSERT_TRUE(audio.has_value()) << (log.Size() > 0 ? log.Lines()[0] : "");
        EXPECT_EQ(audio->Frames(), c.frames);
        // The message after << is evaluated when the check fails, and then there is a line to
        // index; on success Lines()[0] is not touched.
        EXPECT_EQ(log.Size(), 0u) << log.Lines()[0];
    }
}

// The loop-point chunk of a 133-byte file that once grew to gigabytes: it claims 2 GB and 2^31 - 1
// loops, and ends the file after 59 bytes.
Chunk HostileLoopPoints()
{
    // The loop count sits in bytes 28 to 31, low byte first: ff ff ff 7f is 0x7fffffff. The body
    // has an odd size and is left unpadded, so the file really ends with it.
    Bytes b(59, 0);
    b[28] = b[29] = b[30] = 0xff; // loops
    b[31] = 0x7f;
    return {"smpl", b, kLarge, false};
}

// The empty chunks lie between the format and the audio, so the reader has to walk past all of
// them, 8 header bytes each, to find the 10 frames. The table expects 100 to load and 5000 to be
// refused.
std::vector<Chunk> ManyEmptyChunks(int n)
{
    std::vector<Chunk> chunks = {Fmt(kPcm, 1, 48000, 16)};
    for (int i = 0; i < n; ++i)
        chunks.push_back(Other("JUNK", 0));
    chunks.push_back(Data(Silence16(10)));
    return chunks;
}

const Bytes k133Bytes = Riff({Fmt(kPcm, 1, 48000, 16), Data(Silence16(11)), HostileLoopPoints()});

// A false size is forgiven when it comes after the audio, but refuses the file when it hides the
// audio or belongs to it. Chunk order is free, so audio may precede its format. A trailing part of
// a frame is dropped: 4003 bytes at 4 a frame give 1000 frames. The length limit is one minute,
// inclusive: at 8000 Hz, 8000 * 60 = 480000 frames load and 480001 do not.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileWav,
    testing::Values(
        FileCase{"133 bytes with 2 billion loop points", k133Bytes, 11},
        FileCase{"broadcast text of 2 GB after the audio",
                 Riff({Fmt(kPcm, 2, 44100, 16), Data(Silence16(100, 2)), Other("bext", 602, kLarge)}), 100},
        FileCase{"broadcast text of 4 GB after the audio",
                 Riff({Fmt(kPcm, 2, 44100, 16), Data(Silence16(100, 2)), Other("bext", 602, kHuge)}), 100},
        FileCase{"broadcast text of 2 GB before the audio",
                 Riff({Fmt(kPcm, 2, 44100, 16), Other("bext", 602, kLarge), Data(Silence16(100, 2))}), 0},
        FileCase{"odd-sized list and its pad byte", Riff({Fmt(kPcm, 1, 48000, 16), Other("LIST", 3), Data(Silence16(7))}), 7},
        FileCase{"odd-sized audio and its pad byte", Riff({Fmt(kPcm, 1, 8000, 8), Data(Bytes(5, 128)), Other("cue ", 4)}), 5},
        FileCase{"audio before the format", Riff({Data(Silence16(30)), Fmt(kPcm, 1, 48000, 16)}), 30},
        FileCase{"chunk past the end", Riff({Fmt(kPcm, 1, 48000, 16), Other("JUNK", 10, 1000000)}), 0},
        FileCase{"audio chunk of 4 GB", Riff({Fmt(kPcm, 1, 48000, 16), Data(Silence16(10), kHuge)}), 0},
        FileCase{"truncated audio", Riff({Fmt(kPcm, 2, 48000, 16), Data(Silence16(100, 2), 4000)}), 0},
        FileCase{"part of a frame at the end", Riff({Fmt(kPcm, 2, 48000, 16), Data(Bytes(4003, 0))}), 1000},
        FileCase{"zero channels", Riff({Fmt(kPcm, 0, 48000, 16, 2), Data(Silence16(10))}), 0},
        FileCase{"eight channels", Riff({Fmt(kPcm, 8, 48000, 16), Data(Silence16(10, 8))}), 0},
        FileCase{"rate of 0 Hz", Riff({Fmt(kPcm, 1, 0, 16), Data(Silence16(10))}), 0},
        FileCase{"rate of 4 GHz", Riff({Fmt(kPcm, 1, 0xffffffffu, 16), Data(Silence16(10))}), 0},
        FileCase{"block size of zero", Riff({Fmt(kPcm, 1, 48000, 16, 0), Data(Silence16(10))}), 0},
        FileCase{"block size that lies", Riff({Fmt(kPcm, 2, 48000, 16, 3), Data(Silence16(10, 2))}), 0},
        FileCase{"12 bits", Riff({Fmt(kPcm, 1, 48000, 12), Data(Silence16(10))}), 0},
        FileCase{"A-law", Riff({Fmt(6, 1, 8000, 8), Data(Bytes(10, 0))}), 0},
        FileCase{"float of 16 bits", Riff({Fmt(kFloat, 1, 48000, 16), Data(Silence16(10))}), 0},
        FileCase{"unknown extensible sub-format",
                 Riff({FmtExtensible(kPcm, 1, 48000, 16, 16, false), Data(Silence16(10))}), 0},
        FileCase{"short extensible format", Riff({Fmt(0xfffe, 1, 48000, 16), Data(Silence16(10))}), 0},
        FileCase{"format chunk too short", Riff({{"fmt ", Bytes(8, 1), std::nullopt}, Data(Silence16(10))}), 0},
        FileCase{"format chunk past the end", Riff({{"fmt ", Bytes(16, 1), kHuge}}), 0},
        FileCase{"no format chunk", Riff({Data(Silence16(10))}), 0},
        FileCase{"no audio chunk", Riff({Fmt(kPcm, 1, 48000, 16), Other("LIST", 40)}), 0},
        FileCase{"empty audio chunk", Riff({Fmt(kPcm, 1, 48000, 16), Data({})}), 0},
        FileCase{"five thousand empty chunks", Riff(ManyEmptyChunks(5000)), 0},
        FileCase{"a hundred empty chunks", Riff(ManyEmptyChunks(100)), 10},
        FileCase{"exactly a minute", Riff({Fmt(kPcm, 1, 8000, 8), Data(Bytes(480000, 128))}), 480000},
        FileCase{"a minute and a frame", Riff({Fmt(kPcm, 1, 8000, 8), Data(Bytes(480001, 128))}), 0},
        FileCase{"not a wave form", Riff({Fmt(kPcm, 1, 48000, 16), Data(Silence16(10))}, "AVI "), 0},
        FileCase{"RIFF header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0},
        FileCase{"nothing", Bytes{}, 0}),
    [](const auto& info) { return test::CaseName(info.param.name); });

// Guards the builders as much as the case: 12 bytes of RIFF header, 24 of format, 8 + 22 of audio
// and 8 + 59 of loop points make 133.
TEST(HostileWavFile, TheLoopPointCaseIsThe133ByteFile) { EXPECT_EQ(k133Bytes.size(), 133u); }

// One format and the values its bytes must read as.
struct FormatCase
{
    // More than a label: a name starting with "pcm 16" makes the test expect whole numbers beside
    // the floats, so a 16-bit case must keep that prefix and others must not use it.
    const char* name;
    Chunk format;
    Bytes data;
    ClipValues values;
};

class WavFormat : public testing::TestWithParam<FormatCase>
{
};

// Compares floats with ==, which holds because each expected value is a whole number over a power
// of two and fits a float exactly.
TEST_P(WavFormat, ReadsEveryValueExactly)
{
    const auto& c = GetParam();
    test::TempFolder folder;
    test::WriteBytes(folder / "f.wav", Riff({c.format, Data(c.data)}));
    test::CapturedLog log;
    const auto audio = ReadWavFile(folder / "f.wav");
    ASSERT_TRUE(audio.has_value()) << (log.Size() > 0 ? log.Lines()[0] : "");
    EXPECT_EQ(audio->channels, 1);
    EXPECT_EQ(audio->sampleRate, 48000.0);
    EXPECT_EQ(audio->values, c.values);
    EXPECT_EQ(log.Size(), 0u);
    // A 16-bit file's values come with the whole numbers it holds, each exactly value × 32768.
    const bool pcm16 = std::string_view(c.name).starts_with("pcm 16");
    // Formats other than plain 16-bit must leave the whole numbers empty. Equal sizes also keep
    // the indexing in the loop below within both lists.
    ASSERT_EQ(audio->wholes.size(), pcm16 ? audio->values.size() : 0u);
    for (std::size_t i = 0; i < audio->wholes.size(); ++i)
        ASSERT_EQ(static_cast<float>(audio->wholes[i]) / 32768.0f, audio->values[i]) << "value " << i;
}

// Writes the low `bytes` bytes of each value, lowest first. Negative samples are given as their
// two's complement pattern: 0xc000 in 2 bytes is -16384, and over 32768 that is -0.5.
Bytes Le(std::initializer_list<std::uint64_t> values, int bytes)
{
    Bytes b;
    for (const auto v : values)
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
    return b;
}
// Copies the values as they lie in memory, which is the file's order on a little-endian machine. T
// sets the width, so float and double give 4 and 8 bytes each.
template <typename T>
Bytes Raw(std::initializer_list<T> values)
{
    Bytes b(values.size() * sizeof(T));
    std::memcpy(b.data(), std::data(values), b.size());
    return b;
}

// Values that each of the sample formats using this list can hold exactly. Full scale upwards is
// left out, since PCM stops one step short of 1.
const ClipValues kHalves = {0.0f, 0.5f, -0.5f, -1.0f};

// `count` PCM values of `bits` bits sweeping the whole range: more audio than the reader takes in
// one read, ending in a part block, so every block's values must land after the last one's.
FormatCase Sweep(const char* name, int bits, std::size_t count)
{
    FormatCase c{name, Fmt(kPcm, 1, 48000, bits), {}, {}};
    // The magnitude of the lowest value, and the divisor that maps it to -1: 32768 for 16 bits.
    const std::int64_t full = std::int64_t{1} << (bits - 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The step 7919 is odd and the range a power of two, so no value repeats until all have
        // come up; 100003 values cover all 65536 of 16 bits. For 16 bits, i = 0 gives -32768 and i
        // = 1 gives -24849. Neighbours lie far apart, so a block landing in the wrong place shows.
        const std::int64_t v =
            static_cast<std::int64_t>(i * 7919 % static_cast<std::size_t>(2 * full)) - full;
        // Shifts the unsigned pattern, so a negative value yields its two's complement bytes:
        // -32768 becomes 00 80.
        for (int b = 0; b < bits / 8; ++b)
            c.data.push_back(static_cast<unsigned char>((static_cast<std::uint64_t>(v) >> (8 * b)) & 0xff));
        c.values.push_back(static_cast<float>(static_cast<double>(v) / static_cast<double>(full)));
    }
    return c;
}

// 8-bit samples are unsigned around 128: 192 is (192 - 128) / 128 = 0.5 and 255 is 127 / 128. In
// the "24 in 32" case the valid bits sit at the top of the 32-bit word, so 0x40000000 still reads
// as 0.5.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormat,
    testing::Values(
        FormatCase{"pcm 8",
                   Fmt(kPcm, 1, 48000, 8),
                   {128, 192, 64, 0, 255},
                   {0.0f, 0.5f, -0.5f, -1.0f, 127 / 128.0f}},
        FormatCase{"pcm 16", Fmt(kPcm, 1, 48000, 16), Le({0, 0x4000, 0xc000, 0x8000}, 2), kHalves},
        FormatCase{"pcm 24", Fmt(kPcm, 1, 48000, 24), Le({0, 0x400000, 0xc00000, 0x800000}, 3), kHalves},
        FormatCase{"pcm 32", Fmt(kPcm, 1, 48000, 32), Le({0, 0x40000000, 0xc0000000, 0x80000000}, 4),
                   kHalves},
        FormatCase{"float 32", Fmt(kFloat, 1, 48000, 32), Raw<float>({0.0f, 0.5f, -0.5f, -1.0f}), kHalves},
        FormatCase{"float 64", Fmt(kFloat, 1, 48000, 64), Raw<double>({0.0, 0.5, -0.5, -1.0}), kHalves},
        FormatCase{"extensible pcm 24", FmtExtensible(kPcm, 1, 48000, 24, 24),
                   Le({0, 0x400000, 0xc00000, 0x800000}, 3), kHalves},
        FormatCase{"extensible 24 in 32", FmtExtensible(kPcm, 1, 48000, 32, 24),
                   Le({0, 0x40000000, 0xc0000000, 0x80000000}, 4), kHalves},
        FormatCase{"extensible float", FmtExtensible(kFloat, 1, 48000, 32, 32),
                   Raw<float>({0.0f, 0.5f, -0.5f, -1.0f}), kHalves},
        Sweep("pcm 16 in many blocks", 16, 100'003), Sweep("pcm 24 in many blocks", 24, 50'001)),
    [](const auto& info) { return test::CaseName(info.param.name); });

// Finite values beyond ±1 are clamped, while NaN and both infinities become 0 rather than ±1. The
// eight inputs hold four of the first kind, three of the second and one ordinary value.
TEST(WavFileReader, FloatsBeyondFullScaleAreClampedAndNonNumbersSilencedWithOneLine)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    test::TempFolder folder;
    test::WriteBytes(folder / "loud.wav",
                     Riff({Fmt(kFloat, 1, 48000, 32),
                           Data(Raw<float>({1000.0f, -1000.0f, 3e38f, -3e38f, std::nanf(""), inf, -inf, 0.25f}))}));
    // 1e300 is far beyond the largest float, yet it must come out as 1: narrowed before the clamp,
    // it could turn into an infinity and be silenced.
    test::WriteBytes(folder / "loud64.wav", Riff({Fmt(kFloat, 1, 48000, 64), Data(Raw<double>({1e300, -5.0, 0.5}))}));

    test::CapturedLog log;
    const auto audio = ReadWavFile(folder / "loud.wav");
    ASSERT_TRUE(audio.has_value());
    EXPECT_EQ(audio->values, (ClipValues{1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.25f}));
    // Both counts share a single line, however many values were changed.
    ASSERT_EQ(log.Size(), 1u);
    EXPECT_NE(log.Lines()[0].find("loud.wav"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("4 values beyond full scale"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("3 values that were not numbers"), std::string::npos) << log.Lines()[0];

    // Drops the first file's line, so the count at the end belongs to the second load.
    log.Clear();
    const auto clip = ClipLoader::LoadWav(folder / "loud64.wav", "loud", 48000.0, 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(*clip->Samples(), (ClipValues{1.0f, -1.0f, 0.5f}));
    EXPECT_EQ(log.Count("beyond full scale"), 1);
}

// Opening a pipe for reading normally waits for a writer, and none comes here, so a reader that
// did not check the file type would hang this test instead of failing it.
TEST(WavFileReader, AFifoOrAFolderIsRefusedAtOnce)
{
    test::TempFolder folder;
    // Without the pipe the read below would fail for a missing file and prove nothing about pipes.
    ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.wav");
    test::CapturedLog log;
    EXPECT_FALSE(ReadWavFile(folder / "pipe.wav"));
    EXPECT_FALSE(ReadWavFile(folder / "folder.wav"));
    // One line for each of the two, both giving the same reason.
    EXPECT_EQ(log.Count("not a regular file"), 2);
}
} // namespace
} // namespace wf
