// PNG through libpng's simplified API. JUCE's PNGImageFormat is not used here: its reader crashes on a
// damaged file (its libpng error handler returns instead of jumping out), and its ARGB images are
// premultiplied, which loses the colour of semi-transparent pixels. libpng is the library JUCE itself
// reads PNG files with on this system.
#include "platform/png_image.h"

#include "platform/files.h"
#include "platform/log.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace wf
{
namespace
{
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The closing chunk: zero length, "IEND", its fixed CRC.
constexpr uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

bool HasEnd(std::span<const uint8_t> bytes)
{
    // Searches the whole buffer and not just its tail, so extra bytes after the end chunk do not
    // make a file count as truncated.
    return std::search(bytes.begin(), bytes.end(), std::begin(kEnd), std::end(kEnd)) != bytes.end();
}
} // namespace

RgbaImage::RgbaImage(int width, int height, Rgba fill)
{
    // Returning here leaves both sides at 0 and no pixels, so a 0 x 5 request equals a
    // default-constructed image.
    if (width < 1 || height < 1)
        return;
    _width = width;
    _height = height;
    // Each side is widened before multiplying: 40000 x 20000 x 4 is 3,200,000,000, more than a
    // 32-bit int holds.
    _pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    Fill(fill);
}

Rgba RgbaImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return {};
    // Four bytes a pixel, rows without padding: in an image 10 wide, pixel (3, 2) starts at byte
    // (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = _pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::SetPixel(int x, int y, Rgba colour)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    uint8_t* p = _pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void RgbaImage::Fill(Rgba colour)
{
    // The bound needs four whole bytes, so a buffer that a caller resized through Pixels() to an
    // odd length is not overrun.
    for (size_t i = 0; i + 3 < _pixels.size(); i += 4)
    {
        _pixels[i] = colour.r;
        _pixels[i + 1] = colour.g;
        _pixels[i + 2] = colour.b;
        _pixels[i + 3] = colour.a;
    }
}

std::vector<uint8_t> EncodePng(const RgbaImage& image)
{
    // libpng gets a bare pointer and reads width x height x 4 bytes from it. Pixels() lets callers
    // resize the buffer, so a shorter one has to be refused here.
    if (image.IsEmpty() || image.Pixels().size() != static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()) * 4)
    {
        Log::Warning("PNG not encoded: the image is empty or its pixel buffer does not match its size.");
        return {};
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.Width());
    png.height = static_cast<png_uint_32>(image.Height());
    png.format = PNG_FORMAT_RGBA;

    // First pass measures, second pass writes.
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The row stride of 0 means tightly
    // packed rows, which is how RgbaImage keeps them.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.Pixels().data(), 0, nullptr) == 0 || size == 0)
    {
        Log::Error(std::string("PNG not encoded: ") + png.message);
        png_image_free(&png);
        return {};
    }
    std::vector<uint8_t> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.Pixels().data(), 0, nullptr) == 0)
    {
        Log::Error(std::string("PNG not encoded: ") + png.message);
        png_image_free(&png);
        return {};
    }
    // The second pass sets `size` to the bytes it really wrote, so the buffer is trimmed to that.
    bytes.resize(size);
    return bytes;
}

std::optional<RgbaImage> DecodePng(std::span<const uint8_t> bytes)
{
    // The length is tested first, so memcmp never reads past a buffer shorter than the signature.
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    {
        Log::Warning("Image is not a PNG file (" + std::to_string(bytes.size()) + " bytes).");
        return std::nullopt;
    }
    if (!HasEnd(bytes))
    {
        Log::Warning("PNG file is truncated: its end chunk is missing.");
        return std::nullopt;
    }

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size is known before any pixel memory is taken.
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0)
    {
        Log::Warning(std::string("PNG file can not be read: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (png.width < 1 || png.height < 1 || png.width > kMaxPngSide || png.height > kMaxPngSide)
    {
        Log::Warning("PNG image of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                     " pixels refused (at most " + std::to_string(kMaxPngSide) + " a side).");
        png_image_free(&png);
        return std::nullopt;
    }

    // The header read set this to the file's own format; overwriting it makes
    // png_image_finish_read convert to four 8-bit channels, matching the buffer allocated next.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (png_image_finish_read(&png, nullptr, image.Pixels().data(), 0, nullptr) == 0)
    {
        Log::Warning(std::string("PNG file is damaged: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return image;
}

bool SavePng(const std::filesystem::path& file, const RgbaImage& image, std::string* problem)
{
    const auto bytes = EncodePng(image);
    SafeFileWriter writer;
    // The chain stops at the first failure: an empty encoding never opens the writer, and Commit
    // is reached only after all bytes were written.
    const bool saved = !bytes.empty() && writer.Open(file) && writer.Write(bytes) && writer.Commit();
    // A success clears any older text in `problem`. The empty encoding is tested before asking the
    // writer, which was never opened in that case and has no reason to give.
    if (problem != nullptr)
        *problem = saved ? std::string() : bytes.empty() ? std::string("the image could not be encoded") : writer.Problem();
    return saved;
}
} // namespace wf
