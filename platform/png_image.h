// A plain 8-bit RGBA image (thumbnails, waveform pictures) and its PNG encoding. Colour is straight
// (not premultiplied) and rows run top to bottom, as in the PNG file, so a round trip through
// EncodePng and DecodePng gives back every byte of every pixel, semi-transparent ones included.
// Any thread but the audio thread (encoding and decoding allocate).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wf
{
struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class RgbaImage
{
public:
    RgbaImage() = default;
    // A width × height image filled with `fill`; a size below 1 gives an empty image.
    RgbaImage(int width, int height, Rgba fill = {});

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool IsEmpty() const { return _width == 0 || _height == 0; }

    // The pixel at column x, row y (row 0 on top); transparent black outside the image.
    Rgba GetPixel(int x, int y) const;
    // Sets one pixel; outside the image nothing happens.
    void SetPixel(int x, int y, Rgba colour);
    // Sets every pixel.
    void Fill(Rgba colour);

    // The pixel bytes: R, G, B, A per pixel, rows top to bottom, width × 4 bytes a row.
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    std::vector<uint8_t>& Pixels() { return _pixels; }

    bool operator==(const RgbaImage&) const = default;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

// Largest side DecodePng accepts; bigger headers are refused before anything is allocated.
constexpr int kMaxPngSide = 16384;

// The image as an 8-bit RGBA PNG file; empty (with a log line) for an empty image or a failure.
std::vector<uint8_t> EncodePng(const RgbaImage& image);
// The image in a PNG file of any colour type, converted to 8-bit RGBA; nothing (with a log line)
// when the bytes are not a complete, valid PNG or the image is larger than kMaxPngSide.
std::optional<RgbaImage> DecodePng(std::span<const uint8_t> bytes);
// Encodes the image and writes it through the safe writer (thumbnails, screenshots); false with a log
// line when it can not, the old file then kept. `problem`, when given, receives the reason in words.
bool SavePng(const std::filesystem::path& file, const RgbaImage& image, std::string* problem = nullptr);
} // namespace wf
