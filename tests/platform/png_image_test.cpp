/*
 * Checks the PNG encoder and decoder with images built from formulas, with files written by JUCE
 * and libpng, and with deliberately broken bytes. Images mostly pass through EncodePng and
 * DecodePng in memory; the last test goes through SavePng and a real folder. The fixture supplies
 * a captured log, which the tests clear just before a step whose log lines they count, so that
 * earlier lines can't satisfy or spoil the check.
 */
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/png_image.h"
#include "platform/files.h"
#include "support/offline_audio_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wf
{
namespace
{
class PngTest : public ::testing::Test
{
protected:
    test::CapturedLog _log;
};

// Every colour value at every alpha: column = colour value, row = alpha.
RgbaImage EveryColourAtEveryAlpha()
{
    RgbaImage image(256, 256);
    // The three colour bytes differ from one another for every c, so a swapped channel can't go
    // unnoticed: c = 10 gives 10, 245 and 80.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            image.SetPixel(c, a, {uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5a), uint8_t(a)});
    return image;
}

// A fixed seed makes the bytes the same on every run. The state wraps at 32 bits and the top byte
// is taken as output, which leaves data that hardly compresses.
RgbaImage Noise(int width, int height)
{
    RgbaImage image(width, height);
    uint32_t state = 12345;
    for (auto& byte : image.Pixels())
        byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    return image;
}

// Compares raw bytes, so a codec that premultiplied colour by alpha would fail: colour 100 at
// alpha 1 would round to 0 and could not be recovered.
TEST_F(PngTest, RoundTripIsExactForEveryPixelIncludingSemiTransparentOnes)
{
    std::vector<RgbaImage> images = {EveryColourAtEveryAlpha(), Noise(37, 23), RgbaImage(1, 1, {1, 2, 3, 4}),
                                     RgbaImage(1024, 96, {0, 0, 0, 255}), RgbaImage(3, 7, {0, 0, 0, 0})};
    // One barely visible pixel in the last corner of an otherwise fully transparent image, so
    // dropping the colour or alpha of faint pixels would show.
    images[4].SetPixel(2, 6, {255, 255, 255, 1});
    for (const auto& image : images)
    {
        const auto bytes = EncodePng(image);
        ASSERT_FALSE(bytes.empty());
        const auto decoded = DecodePng(bytes);
        ASSERT_TRUE(decoded.has_value()) << image.Width() << "x" << image.Height();
        EXPECT_EQ(decoded->Width(), image.Width());
        EXPECT_EQ(decoded->Height(), image.Height());
        // A plain truth check keeps a mismatch from printing both buffers, which hold 262144 bytes
        // for the 256 by 256 image.
        EXPECT_TRUE(decoded->Pixels() == image.Pixels()) << image.Width() << "x" << image.Height();
    }
}

TEST_F(PngTest, DecodesPngsWrittenByJuceAndOtherColourTypes)
{
    // A screenshot-style opaque JUCE image: its pixels come back unchanged.
    juce::Image juceImage(juce::Image::RGB, 5, 4, true);
    // Red follows the column and green the row, so a flip or transposition shows: pixel (4, 3) is
    // 4 * 50 = 200 and 3 * 60 = 180.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            juceImage.setPixelAt(x, y, juce::Colour(uint8_t(x * 50), uint8_t(y * 60), uint8_t(200)));
    juce::MemoryOutputStream out;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(juceImage, out));
    const auto* data = static_cast<const uint8_t*>(out.getData());
    const auto fromJuce = DecodePng(std::span(data, out.getDataSize()));
    ASSERT_TRUE(fromJuce.has_value());
    EXPECT_EQ(fromJuce->GetPixel(4, 3), (Rgba{200, 180, 200, 255}));
    EXPECT_EQ(fromJuce->GetPixel(0, 0), (Rgba{0, 0, 200, 255}));

    // A grey-scale file reads as opaque grey RGBA.
    const uint8_t grey[6] = {0, 51, 102, 153, 204, 255};
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 3;
    png.height = 2;
    png.format = PNG_FORMAT_GRAY;
    // The first call, with no buffer, just reports the size needed. The second writes the file and
    // updates the size, which is why the span below is built from it.
    png_alloc_size_t size = 0;
    ASSERT_NE(png_image_write_to_memory(&png, nullptr, &size, 0, grey, 0, nullptr), 0);
    std::vector<uint8_t> bytes(size);
    ASSERT_NE(png_image_write_to_memory(&png, bytes.data(), &size, 0, grey, 0, nullptr), 0);
    const auto fromGrey = DecodePng(std::span(bytes.data(), size));
    ASSERT_TRUE(fromGrey.has_value());
    // Six values in rows of three: i = 3 holds 153 and must come back at column 0, row 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fromGrey->GetPixel(i % 3, i / 3), (Rgba{grey[i], grey[i], grey[i], 255})) << i;
}

// Rewrites the IHDR width and height and mends its CRC, so only the size is wrong.
std::vector<uint8_t> WithSize(std::vector<uint8_t> bytes, uint32_t width, uint32_t height)
{
    // The signature takes 8 bytes and the chunk's length and type 8 more, so the width starts at
    // byte 16 and the height at 20, both big-endian.
    for (int i = 0; i < 4; ++i)
    {
        bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12,
    // with the CRC itself following at 29.
    const uLong crc = crc32(0, bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return bytes;
}

TEST_F(PngTest, DamagedOrHostilePngGivesNothingAndALogLine)
{
    const auto good = EncodePng(Noise(64, 64));
    // The cuts and flips below use fixed offsets, so the file has to be long enough for them to
    // land in pixel data.
    ASSERT_GT(good.size(), 1000u);
    auto flipped = good;
    // XOR with a non-zero value changes each byte it touches. The start and the last 20 bytes stay
    // intact, so the damage lies in between.
    for (size_t i = 100; i + 20 < flipped.size(); i += 97)
        flipped[i] ^= 0x5a;
    auto noEnd = good;
    // The closing IEND chunk has no data and is exactly 12 bytes: length, type and CRC.
    noEnd.resize(good.size() - 12);
    std::vector<uint8_t> garbage(good.begin(), good.begin() + 8);
    for (int i = 0; i < 500; ++i)
        garbage.push_back(uint8_t(i * 37));

    // The size cases carry a valid CRC, so the checksum can't be what rejects them. The absurd one
    // claims 2^60 pixels, or 2^62 bytes of RGBA.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"cut in the end chunk", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"no end chunk", noEnd},
        {"flipped bytes", flipped},
        {"garbage after the signature", garbage},
        {"not a png", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"absurd size", WithSize(good, 1u << 30, 1u << 30)},
        {"zero width", WithSize(good, 0, 256)},
        {"too wide", WithSize(good, kMaxPngSide + 1, 1)},
    };
    for (const auto& c : cases)
    {
        // Cleared per case, so each input has to produce its own log line.
        _log.Clear();
        EXPECT_FALSE(DecodePng(c.bytes).has_value()) << c.name;
        EXPECT_NE(_log.Size(), 0u) << c.name;
    }
}

TEST_F(PngTest, PixelAccessStaysInsideTheImage)
{
    RgbaImage image(4, 3, {9, 9, 9, 9});
    image.SetPixel(3, 2, {1, 2, 3, 4});
    // In a flat buffer (4, 0) would alias the pixel at (0, 1). Counting the sevens afterwards
    // shows that no stray write landed anywhere.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {1000, 1000}})
    {
        image.SetPixel(x, y, {7, 7, 7, 7});
        EXPECT_EQ(image.GetPixel(x, y), Rgba{}) << x << "," << y;
    }
    EXPECT_EQ(image.GetPixel(3, 2), (Rgba{1, 2, 3, 4}));
    // 48 bytes in all; the index probed below is 46, the blue byte of the last pixel.
    EXPECT_EQ(image.Pixels().size(), 4u * 3u * 4u);
    EXPECT_EQ(std::count(image.Pixels().begin(), image.Pixels().end(), 7), 0);
    // Byte layout: row-major RGBA, row 0 first.
    EXPECT_EQ(image.Pixels()[(2 * 4 + 3) * 4 + 2], 3);

    EXPECT_TRUE(RgbaImage(0, 5).IsEmpty());
    EXPECT_TRUE(RgbaImage(-3, 5).Pixels().empty());
    _log.Clear();
    EXPECT_TRUE(EncodePng(RgbaImage()).empty());
    EXPECT_NE(_log.Size(), 0u);
}
TEST_F(PngTest, SavedPngReadsBackAndARefusedTargetKeepsWhatWasThere)
{
    const test::TempFolder folder;
    const auto image = Noise(40, 30);
    // Starts non-empty to show that a successful save clears the message.
    std::string problem = "not yet";
    ASSERT_TRUE(SavePng(folder / "thumb.png", image, &problem));
    EXPECT_TRUE(problem.empty());
    const auto bytes = Files::ReadAll(folder / "thumb.png");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(DecodePng(*bytes), image);

    // A folder already sits at the target path, so the save must fail and leave it in place.
    std::filesystem::create_directory(folder / "shots.png");
    _log.Clear();
    EXPECT_FALSE(SavePng(folder / "shots.png", image, &problem));
    EXPECT_NE(problem.find("folder"), std::string::npos) << problem;
    EXPECT_EQ(_log.Size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "shots.png"));
    EXPECT_FALSE(SavePng(folder / "empty.png", RgbaImage(), &problem));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
}
} // namespace
} // namespace wf
