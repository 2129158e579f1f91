/*
 * Pins down the bytes of 16-bit WAV files in both directions. On the writing side it checks
 * WavHeader, the two conversions from float to 16-bit values, EncodeWav and SavWav::Save, reading
 * fields back with small little-endian helpers. The conversions differ on purpose in these
 * expectations: EncodeWav rounds, so 0.5 becomes 16384, while SavWav truncates it to 16383. On the
 * reading side, files assembled chunk by chunk, many of them with false sizes or formats, show
 * what ReadWavInfo accepts and what it refuses with a reason.
 */
#include "recording/sav_wav.h"
#include "recording/wav_format.h"
#include "support/offline_audio.h"
#include "support/offline_audio_log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace wf
{
namespace
{
namespace fs = std::filesystem;

std::uint32_t Le32(const std::uint8_t* at)
{
    // The top byte is widened to unsigned before the shift, since a byte of 0x80 or more moved up
    // by 24 bits does not fit a signed int.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
}
std::uint16_t Le16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
// The index counts single values, not frames: in a stereo file, index 1 is the second channel of
// the first frame.
std::int16_t Sample(const std::vector<std::uint8_t>& file, std::size_t index)
{
    return static_cast<std::int16_t>(Le16(file.data() + kWavHeaderSize + 2 * index));
}

// A float x for which x × 32767 is exactly `scaled` in single precision, so the rounding of halves
// can be seen.
float ValueScalingTo(float scaled)
{
    // The division may land a few float steps beside the wanted value, so the loop walks to the
    // neighbouring float, up or down, until the product matches exactly. It gives up after 64
    // steps, and the expectation below then reports that no value was found.
    float x = scaled / 32767.0f;
    for (int i = 0; i < 64 && x * 32767.0f != scaled; ++i)
        x = std::nextafter(x, x * 32767.0f < scaled ? 1e9f : -1e9f);
    EXPECT_EQ(x * 32767.0f, scaled) << "no value scales to " << scaled;
    return x;
}

TEST(WavHeader, LaysOutEveryFieldForSeveralLengths)
{
    // The last case is the largest data size the header can express: the RIFF size is the data
    // size plus 36, which here gives exactly 0xffffffff. One byte more would wrap to 0.
    const struct
    {
        int channels;
        int rate;
        std::uint32_t dataBytes;
    } cases[] = {
        {2, 48000, 0}, {2, 48000, 4}, {1, 44100, 2}, {2, 96000, 1'920'000}, {2, 48000, 0xffffffffu - 36}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " ch " << c.rate << " Hz " << c.dataBytes << " bytes");
        const auto h = WavHeader(c.channels, c.rate, c.dataBytes);
        EXPECT_EQ(std::string(h.begin(), h.begin() + 4), "RIFF");
        EXPECT_EQ(Le32(&h[4]), c.dataBytes + 36);
        EXPECT_EQ(std::string(h.begin() + 8, h.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le32(&h[16]), 16u);
        EXPECT_EQ(Le16(&h[20]), 1u);
        EXPECT_EQ(Le16(&h[22]), c.channels);
        EXPECT_EQ(Le32(&h[24]), static_cast<std::uint32_t>(c.rate));
        // Bytes per second: 48,000 Hz × 2 channels × 2 bytes = 192,000.
        EXPECT_EQ(Le32(&h[28]), static_cast<std::uint32_t>(c.rate * c.channels * 2));
        EXPECT_EQ(Le16(&h[32]), c.channels * 2);
        EXPECT_EQ(Le16(&h[34]), 16u);
        EXPECT_EQ(std::string(h.begin() + 36, h.begin() + 40), "data");
        EXPECT_EQ(Le32(&h[40]), c.dataBytes);
    }
}

TEST(WavHeader, EmptyStereoRecordingIsTheseFortyFourBytes)
{
    // Numbers are stored low byte first: 0x80, 0xbb is 48,000 and 0x00, 0xee, 0x02 is 192,000. The
    // RIFF size is 36 because no samples follow the header.
    const std::vector<std::uint8_t> expected = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W',  'A', 'V',
                                                'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,    1,   0,
                                                2,   0,   0x80, 0xbb, 0,   0,   0x00, 0xee, 0x02, 0,   4,
                                                0,   16,  0,    'd',  'a', 't', 'a',  0,    0,    0,   0};
    EXPECT_EQ(EncodeWav({}, 2, 48000), expected);
}

TEST(MixValueToPcm16, RoundsHalvesToEvenAndClampsWhatLiesBeyondFullScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The gain is applied before scaling and clamping: 1.25 × 0.8 is just full scale, while 1.3 ×
    // 0.8 = 1.04 would scale to about 34,078 and is held at 32767. Scaling uses 32767 on both
    // sides, so -1 gives -32767 and -32768 appears only through clamping. NaN has no place in the
    // range and becomes silence, even at gain 0.
    const struct
    {
        const char* what;
        float x;
        float gain;
        int expected;
    } cases[] = {
        {"full scale", 1.0f, 1.0f, 32767},
        {"negative full scale", -1.0f, 1.0f, -32767},
        {"2.5 rounds down to even", ValueScalingTo(2.5f), 1.0f, 2},
        {"3.5 rounds up to even", ValueScalingTo(3.5f), 1.0f, 4},
        {"-2.5 rounds to even", ValueScalingTo(-2.5f), 1.0f, -2},
        {"exactly 32767", 1.0f, 1.0f, 32767},
        {"32767.5 is clamped, not dropped", ValueScalingTo(32767.5f), 1.0f, 32767},
        {"1.25 at the initial gain is full scale", 1.25f, 0.8f, 32767},
        {"1.3 at the initial gain is clamped", 1.3f, 0.8f, 32767},
        {"-1.3 at the initial gain is clamped", -1.3f, 0.8f, -32768},
        {"far beyond full scale", 1000.0f, 1.0f, 32767},
        {"far below", -3e38f, 1.0f, -32768},
        {"infinity", inf, 1.0f, 32767},
        {"minus infinity", -inf, 1.0f, -32768},
        {"NaN", nan, 1.0f, 0},
        {"NaN at gain 0", nan, 0.0f, 0},
        {"gain 0", 0.7f, 0.0f, 0},
        {"half scale at the initial gain", 0.5f, 0.8f, 13107},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MixValueToPcm16(c.x, c.gain), c.expected) << c.what;
}

TEST(ClipValueToPcm16, TruncatesTowardZeroAndClampsInsteadOfWrapping)
{
    // Twice full scale shows why the clamp matters: 2 × 32767 = 65534 cut down to 16 bits would be
    // -2, turning a loud peak into near silence.
    const struct
    {
        const char* what;
        float x;
        int expected;
    } cases[] = {
        {"full scale", 1.0f, 32767},
        {"negative full scale", -1.0f, -32767},
        {"2.9 truncates to 2", ValueScalingTo(2.9f), 2},
        {"-2.9 truncates to -2", ValueScalingTo(-2.9f), -2},
        {"just below one step", ValueScalingTo(-0.5f), 0},
        {"twice full scale stays full scale", 2.0f, 32767},
        {"minus twice full scale", -2.0f, -32768},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipValueToPcm16(c.x), c.expected) << c.what;
}

TEST(EncodeWav, KeepsWholeFramesOnly)
{
    // Three values are one and a half stereo frames. The odd 0.25 is dropped, leaving 44 + 4 = 48
    // bytes, and both size fields must agree with that.
    const std::vector<float> values = {0.5f, -0.5f, 0.25f};
    const auto bytes = EncodeWav(values, 2, 48000);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Le32(&bytes[40]), 4u);
    EXPECT_EQ(Le32(&bytes[4]), 40u);
    // 0.5 × 32767 = 16383.5, a half, which goes to the even neighbour.
    EXPECT_EQ(Sample(bytes, 0), 16384);
    EXPECT_EQ(Sample(bytes, 1), -16384);
}

// Builds WAV files from separate chunks, so that a case can reorder them, leave one out or give
// one a false size.
class WavInfoTest : public ::testing::Test
{
  protected:
    static std::vector<unsigned char> Riff(std::vector<unsigned char> chunks)
    {
        // The RIFF size stays 0, yet some cases must read well, so the reader may not depend on
        // it.
        std::vector<unsigned char> bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        bytes.insert(bytes.end(), chunks.begin(), chunks.end());
        return bytes;
    }
    // The size is written as given and never checked against the body, which lets a chunk promise
    // more than it holds. A padding byte after an odd size has to be part of the body.
    static std::vector<unsigned char> Chunk(const char* tag, std::uint32_t size,
                                            std::vector<unsigned char> body)
    {
        std::vector<unsigned char> c(tag, tag + 4);
        for (int i = 0; i < 4; ++i)
            c.push_back(static_cast<unsigned char>(size >> (8 * i)));
        c.insert(c.end(), body.begin(), body.end());
        return c;
    }
    // Format, channels and bits fit one byte each here, and the rates three. The derived fields
    // follow from them: stereo at 16 bits gives 4 bytes a frame, and 48,000 of those a second make
    // 192,000.
    static std::vector<unsigned char> Fmt(int format, int channels, int rate, int bits)
    {
        const int align = channels * bits / 8;
        const int byteRate = rate * align;
        return Chunk("fmt ", 16,
                     {static_cast<unsigned char>(format), 0, static_cast<unsigned char>(channels), 0,
                      static_cast<unsigned char>(rate), static_cast<unsigned char>(rate >> 8),
                      static_cast<unsigned char>(rate >> 16), 0, static_cast<unsigned char>(byteRate),
                      static_cast<unsigned char>(byteRate >> 8), static_cast<unsigned char>(byteRate >> 16),
                      0, static_cast<unsigned char>(align), 0, static_cast<unsigned char>(bits), 0});
    }
    static std::vector<unsigned char> Join(std::initializer_list<std::vector<unsigned char>> parts)
    {
        std::vector<unsigned char> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    test::TempFolder _folder;
};

TEST_F(WavInfoTest, ReadsOnlyFilesWhoseSamplesLieWithinThem)
{
    const std::vector<unsigned char> eightBytes(8, 0);
    // The accepted cases hold two frames each: 8 bytes at 4 a frame, or 6 bytes at 3 for mono
    // 24-bit. The LIST chunk of size 3 carries a fourth byte as padding, and a reader that does
    // not skip it misses the format chunk. Sizes of 0xfffffff0 would wrap a 32-bit position back
    // into the file. Three channels come with 12 bytes, two whole frames, so only the channel
    // count can be the reason for refusal.
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        std::int64_t frames; // −1: refused
    } cases[] = {
        {"a plain stereo file", Riff(Join({Fmt(1, 2, 48000, 16), Chunk("data", 8, eightBytes)})), 2},
        {"a mono 24-bit file", Riff(Join({Fmt(1, 1, 44100, 24), Chunk("data", 6, {1, 2, 3, 4, 5, 6})})), 2},
        {"an odd chunk before the format",
         Riff(Join({Chunk("LIST", 3, {1, 2, 3, 0}), Fmt(1, 2, 48000, 16), Chunk("data", 8, eightBytes)})), 2},
        {"data promising more than the file holds",
         Riff(Join({Fmt(1, 2, 48000, 16), Chunk("data", 400, eightBytes)})), -1},
        {"a huge chunk before the data",
         Riff(Join(
             {Fmt(1, 2, 48000, 16), Chunk("LIST", 0xfffffff0u, eightBytes), Chunk("data", 8, eightBytes)})),
         -1},
        {"a huge format chunk",
         Riff(Join({Chunk("fmt ", 0xfffffff0u, eightBytes), Chunk("data", 8, eightBytes)})), -1},
        {"no channels", Riff(Join({Fmt(1, 0, 48000, 16), Chunk("data", 8, eightBytes)})), -1},
        {"three channels",
         Riff(Join({Fmt(1, 3, 48000, 16), Chunk("data", 12, std::vector<unsigned char>(12))})), -1},
        {"an absurd rate", Riff(Join({Fmt(1, 2, 1, 16), Chunk("data", 8, eightBytes)})), -1},
        {"a compressed format", Riff(Join({Fmt(2, 2, 48000, 4), Chunk("data", 8, eightBytes)})), -1},
        {"samples before their format", Riff(Join({Chunk("data", 8, eightBytes), Fmt(1, 2, 48000, 16)})), -1},
        {"no samples at all", Riff(Join({Fmt(1, 2, 48000, 16), Chunk("LIST", 4, {0, 0, 0, 0})})), -1},
        {"not a RIFF file", std::vector<unsigned char>(60, 'x'), -1},
        {"an empty file", {}, -1},
    };
    for (const auto& c : cases)
    {
        const auto file = _folder / "case.wav";
        test::WriteBytes(file, c.bytes);
        std::string why;
        const auto info = ReadWavInfo(file, &why);
        // The reason is printed with a failure, and a refusal that leaves it empty fails the case
        // as well.
        EXPECT_EQ(info.has_value(), c.frames >= 0) << c.what << ": " << why;
        if (info)
            EXPECT_EQ(info->frames, c.frames) << c.what;
        else
            EXPECT_FALSE(why.empty()) << c.what;
    }
}

class SavWavTest : public ::testing::Test
{
  protected:
    test::TempFolder _folder;
    test::CapturedLog _log;
};

TEST_F(SavWavTest, StereoClipOfFFramesGivesFortyFourPlusFourFBytes)
{
    const auto clip = AudioClip::FromValues("take", {0.5f, -0.5f, 2.0f, -2.0f, 1.0f, -1.0f}, 2, 44100);
    const auto file = SavWav::Save(_folder.Path(), "str", clip);
    ASSERT_TRUE(file.has_value());
    const auto bytes = test::ReadBytes(*file);
    ASSERT_EQ(bytes.size(), 44u + 4u * 3u);
    EXPECT_EQ(Le16(&bytes[22]), 2);
    EXPECT_EQ(Le32(&bytes[24]), 44100u);
    EXPECT_EQ(Le32(&bytes[40]), 12u);
    const std::vector<std::uint8_t> all(bytes.begin(), bytes.end());
    // Save truncates, so 0.5 gives 16383, and it clamps the values of 2 and -2 instead of letting
    // them wrap.
    const std::int16_t expected[] = {16383, -16383, 32767, -32768, 32767, -32767};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(Sample(all, i), expected[i]) << "value " << i;
}

TEST_F(SavWavTest, NeverWritesOverAnotherFile)
{
    // The clips have opposite signs, so the first sample of a file tells which clip it holds.
    const auto first = AudioClip::FromValues("a", {0.5f, 0.5f}, 2, 48000);
    const auto second = AudioClip::FromValues("b", {-0.5f, -0.5f}, 2, 48000);
    const auto one = SavWav::Save(_folder.Path(), "str", first);
    // A given extension is replaced by .wav whatever its case, but the case of the name is kept.
    // STR.wav and str.wav are different files on a case-sensitive file system, so no number is
    // needed; the third save does meet str.wav and gets (1).
    const auto two = SavWav::Save(_folder.Path(), "STR.WAV", second);
    const auto three = SavWav::Save(_folder.Path(), "str.wav", second);
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(one->filename(), "str.wav");
    EXPECT_EQ(two->filename(), "STR.wav");
    EXPECT_EQ(three->filename(), "str (1).wav");
    const auto kept = test::ReadBytes(*one);
    const auto later = test::ReadBytes(*three);
    EXPECT_EQ(Sample({kept.begin(), kept.end()}, 0), 16383);
    EXPECT_EQ(Sample({later.begin(), later.end()}, 0), -16383);
}

TEST_F(SavWavTest, NoClipWritesNothing)
{
    EXPECT_FALSE(SavWav::Save(_folder.Path(), "str", nullptr).has_value());
    EXPECT_EQ(_log.Count("Clip is null returning without export"), 1);
    // The refusal must come before a file is created, or an empty one would stay behind.
    EXPECT_TRUE(fs::is_empty(_folder.Path()));
}
} // namespace
} // namespace wf
