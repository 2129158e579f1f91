#include "platform/audio/wav_writer.h"
#include "platform/audio/cpu_features.h"

#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
// The piece written to the disk at a time.
constexpr std::size_t kPieceBytes = 256 * 1024;

// What one pass over values found besides their bytes.
struct PassFigures
{
    std::int64_t clipped = 0;
    float peak = 0.0f;
};

// One value: its peak (NaN compares false and is left out), clamped to full scale (NaN as 0,
// counted as clipped too), then scaled and rounded half away from zero.
inline std::int16_t ToPcm16(float v, PassFigures& figures)
{
    const float magnitude = std::fabs(v);
    figures.peak = magnitude > figures.peak ? magnitude : figures.peak;
    if (!(v >= -1.0f && v <= 1.0f))
    {
        ++figures.clipped;
        v = std::isnan(v) ? 0.0f : (v > 0 ? 1.0f : -1.0f);
    }
    return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

void ConvertPlain(const float* in, std::size_t count, std::uint8_t* out, PassFigures& figures)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto s = static_cast<std::uint16_t>(ToPcm16(in[i], figures));
        out[2 * i] = static_cast<std::uint8_t>(s & 0xff);
        out[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The vector paths do what ToPcm16 does, value for value: the same multiply, then the rounding from
// the truncated value and the exact remainder (x - trunc(x) is exact in float), so that a remainder
// of one half or more moves one step away from zero; x86 stores the 16-bit values little-endian.
// Unordered compares are false for NaN, and max and min answer their second operand when the
// first is NaN, which keeps NaN out of the peak and makes it 0 once the clamped value is masked.
inline __attribute__((always_inline)) __m128i RoundNarrow(__m128 v, __m128& peaks, std::int64_t& clipped)
{
    const __m128 one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f);
    peaks = _mm_max_ps(_mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))), peaks);
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(v, minusOne), _mm_cmple_ps(v, one));
    clipped += 4 - __builtin_popcount(static_cast<unsigned>(_mm_movemask_ps(inside)));
    const __m128 x = _mm_mul_ps(_mm_and_ps(_mm_cmpord_ps(v, v), _mm_min_ps(_mm_max_ps(v, minusOne), one)),
                                _mm_set1_ps(32767.0f));
    const __m128i whole = _mm_cvttps_epi32(x);
    const __m128 rest = _mm_sub_ps(x, _mm_cvtepi32_ps(whole));
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(rest, _mm_set1_ps(-0.5f)));
    return _mm_add_epi32(_mm_sub_epi32(whole, up), down);
}

void ConvertNarrow(const float* in, std::size_t count, std::uint8_t* out, PassFigures& figures)
{
    __m128 peaks = _mm_set1_ps(figures.peak);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i first = RoundNarrow(_mm_loadu_ps(in + i), peaks, figures.clipped);
        const __m128i second = RoundNarrow(_mm_loadu_ps(in + i + 4), peaks, figures.clipped);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(first, second));
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peaks);
    for (const float lane : lanes)
        figures.peak = std::max(figures.peak, lane);
    ConvertPlain(in + i, count - i, out + 2 * i, figures);
}

// `inside` counts, lane by lane, the values within full scale (a true mask is -1).
inline __attribute__((target("avx2"), always_inline)) __m256i RoundWide(__m256 v, __m256& peaks,
                                                                        __m256i& inside)
{
    const __m256 one = _mm256_set1_ps(1.0f), minusOne = _mm256_set1_ps(-1.0f);
    const __m256 magnitude = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
    peaks = _mm256_max_ps(magnitude, peaks);
    inside = _mm256_sub_epi32(inside, _mm256_castps_si256(_mm256_and_ps(_mm256_cmp_ps(v, minusOne, _CMP_GE_OQ),
                                                                        _mm256_cmp_ps(v, one, _CMP_LE_OQ))));
    const __m256 number = _mm256_cmp_ps(v, v, _CMP_ORD_Q);
    const __m256 x = _mm256_mul_ps(_mm256_and_ps(number, _mm256_min_ps(_mm256_max_ps(v, minusOne), one)),
                                   _mm256_set1_ps(32767.0f));
    const __m256i whole = _mm256_cvttps_epi32(x);
    const __m256 rest = _mm256_sub_ps(x, _mm256_cvtepi32_ps(whole));
    const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
    const __m256i down = _mm256_castps_si256(_mm256_cmp_ps(rest, _mm256_set1_ps(-0.5f), _CMP_LE_OQ));
    return _mm256_add_epi32(_mm256_sub_epi32(whole, up), down); // a true mask is -1
}

__attribute__((target("avx2"))) void ConvertWide(const float* in, std::size_t count, std::uint8_t* out,
                                                 PassFigures& figures)
{
    __m256 peaks = _mm256_set1_ps(figures.peak);
    std::size_t i = 0;
    // The values within full scale, counted lane by lane (a piece of a file is far too short for a
    // lane's count to overflow); the figures, which the bytes written might alias, wait until the end.
    __m256i inside = _mm256_setzero_si256();
    for (; i + 16 <= count; i += 16)
    {
        const __m256i first = RoundWide(_mm256_loadu_ps(in + i), peaks, inside);
        const __m256i second = RoundWide(_mm256_loadu_ps(in + i + 8), peaks, inside);
        // The pack works per 128-bit half: 0-3 8-11 4-7 12-15, put back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), packed);
    }
    alignas(32) std::uint32_t insideLanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(insideLanes), inside);
    std::int64_t within = 0;
    for (const std::uint32_t lane : insideLanes)
        within += lane;
    figures.clipped += static_cast<std::int64_t>(i) - within;
    alignas(32) float peakLanes[8];
    _mm256_store_ps(peakLanes, peaks);
    for (const float lane : peakLanes)
        figures.peak = std::max(figures.peak, lane);
    // The rest goes the narrow way, which every x86-64 machine also takes (and its tests with it).
    ConvertNarrow(in + i, count - i, out + 2 * i, figures);
}

#endif

// Converts `count` values into 2 × count bytes of 16-bit little-endian PCM, adding to the figures.
void ConvertToPcm16(const float* in, std::size_t count, std::uint8_t* out, PassFigures& figures)
{
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2())
        ConvertWide(in, count, out, figures);
    else
        ConvertNarrow(in, count, out, figures);
#else
    ConvertPlain(in, count, out, figures);
#endif
}
} // namespace

bool WavWriter::Open(const std::filesystem::path& file, int sampleRate, int channels)
{
    Abandon();
    _file = file;
    _frames = 0;
    _clipped = 0;
    _peak = 0.0f;
    _channels = channels;
    _sampleRate = sampleRate;
    _problem.clear();
    if (sampleRate <= 0 || channels <= 0 || channels > 32)
    {
        _problem = "unusable format";
        Log::Error("WAV file " + file.string() + " not written: " + _problem);
        return false;
    }
    if (!_out.Open(file)) return false;
    _bytes.resize(kPieceBytes);
    const auto header = Header(sampleRate, channels, 0);
    std::copy(header.begin(), header.end(), _bytes.begin());
    _held = header.size();
    return true;
}

bool WavWriter::Write(const float* interleaved, std::int64_t frames)
{
    if (!IsOpen() || frames <= 0) return IsOpen();
    const std::int64_t room = (kMaxDataBytes - _frames * _channels * 2) / (_channels * 2);
    if (frames > room)
    {
        Log::Warning("WAV file " + _file.string() + " reached the largest size a WAV file can hold");
        frames = room;
    }
    PassFigures figures{_clipped, _peak};
    const auto values = static_cast<std::size_t>(frames * _channels);
    for (std::size_t done = 0; done < values;)
    {
        if (_held == _bytes.size() && !Flush()) return false;
        const std::size_t n = std::min(values - done, (_bytes.size() - _held) / 2);
        ConvertToPcm16(interleaved + done, n, _bytes.data() + _held, figures);
        _held += 2 * n;
        done += n;
    }
    _clipped = figures.clipped;
    _peak = figures.peak;
    _frames += frames;
    return true;
}

bool WavWriter::Flush()
{
    const bool written = _out.Write(std::span(_bytes).first(_held));
    _held = 0;
    return written;
}

bool WavWriter::Close()
{
    if (!IsOpen() || !Flush()) return false;
    const auto header = Header(_sampleRate, _channels, static_cast<std::uint32_t>(_frames * _channels * 2));
    return _out.WriteAt(0, header) && _out.Commit();
}

void WavWriter::Abandon()
{
    _out.Abandon();
    _held = 0;
}
} // namespace wf
