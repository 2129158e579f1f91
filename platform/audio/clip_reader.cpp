/*
 * Reads a clip's interleaved float frames into blocks, keeping a fractional read position, a rate
 * and a gain that carry over from one call to the next. Adding takes one of three paths: whole
 * runs when position and rate are whole and the channel counts match, the same with a per-frame
 * gain during a fade, or frame-by-frame interpolation for everything else. A caller may instead
 * take a pointer straight to the clip's values, which moves the same position on, so each block
 * should go one way or the other.
 */
#include "platform/audio/clip_reader.h"

#include "platform/audio/mix_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wf
{
// Null data or no channels leaves zero frames, which makes every read below return false before it
// touches the data.
ClipReader::ClipReader(const float* data, std::int64_t frames, int channels, double rate, double position,
                       const std::int16_t* wholes) noexcept
    : _data(data), _wholes(data != nullptr ? wholes : nullptr), _frames(data != nullptr && channels > 0 ? std::max<std::int64_t>(frames, 0) : 0),
      _channels(data != nullptr ? std::max(channels, 0) : 0)
{
    SetRate(rate);
    SetPosition(position);
}

void ClipReader::SetPosition(double frame) noexcept
{
    // Written so that NaN also becomes 0. A position past the end is kept: a looping reader wraps
    // it at its next read, any other has ended.
    _position = frame > 0.0 ? frame : 0.0;
}

bool ClipReader::IsReading() const noexcept
{
    return _frames > 0 && (_loop || _position < static_cast<double>(_frames));
}

// Starts from the current gain, so a fade begun during another does not jump. From 1 to 0 over 4
// frames the step is -0.25: the frames sound at 1, 0.75, 0.5 and 0.25, then the gain is 0.
void ClipReader::FadeTo(float gain, int frames) noexcept
{
    _gainTarget = gain;
    if (frames <= 0 || _gain == gain)
    {
        _gain = gain;
        _gainFramesLeft = 0;
        _gainStep = 0.0f;
        return;
    }
    _gainFramesLeft = frames;
    _gainStep = (gain - _gain) / static_cast<float>(frames);
}

void ClipReader::StepGain() noexcept
{
    if (_gainFramesLeft <= 0) return;
    // Counted in frames, so the fade lands on its value exactly, whatever the rounding on the way.
    _gain = --_gainFramesLeft > 0 ? _gain + _gainStep : _gainTarget;
}

bool ClipReader::AddTo(float* out, int frames, int channels) noexcept
{
    if (_frames <= 0 || channels <= 0) return false;
    const bool frameForFrame = _rate == 1.0 && _channels == channels && _position == std::floor(_position);
    // Both are tested because a fade just asked for still has a gain of 1 until its first step.
    // The fading run cannot wrap, so loops take the general path.
    if (_gain != 1.0f || _gainTarget != 1.0f)
        return frameForFrame && !_loop ? AddFadingRun(out, frames, channels) : AddFrames<true>(out, frames, channels);

    if (frameForFrame)
    {
        // Frame for frame: whole runs of values at once.
        const auto length = static_cast<double>(_frames);
        // A looping clip of 100 frames at position 90, asked for 32, adds 10 frames, wraps to 0
        // and adds 22.
        for (int f = 0; f < frames;)
        {
            if (_position >= length)
            {
                if (!_loop) return false;
                _position = std::fmod(_position, length);
            }
            const auto start = static_cast<std::int64_t>(_position);
            const auto count = static_cast<int>(std::min<std::int64_t>(frames - f, _frames - start));
            AddInto(out + static_cast<std::ptrdiff_t>(f) * channels, _data + start * _channels,
                    count * channels);
            _position += static_cast<double>(count);
            f += count;
        }
        return IsReading();
    }
    return AddFrames<false>(out, frames, channels);
}

// Hands out pointers into the clip itself and moves the position on, so the caller must use what
// it took; false changes nothing. `count` is in values: 10 stereo frames left give 20.
bool ClipReader::TakeStraightRun(int frames, int channels, const float*& values, const std::int16_t*& wholes,
                                 int& count) noexcept
{
    if (_frames <= 0 || frames <= 0 || _gain != 1.0f || _gainTarget != 1.0f || _rate != 1.0 ||
        _channels != channels || _position != std::floor(_position) || _position >= static_cast<double>(_frames))
        return false;
    const auto start = static_cast<std::int64_t>(_position);
    // One pointer cannot span the wrap, so such a block is left to AddTo.
    if (_loop && start + frames > _frames) return false;
    const auto run = static_cast<int>(std::min<std::int64_t>(frames, _frames - start));
    values = _data + start * _channels;
    wholes = _wholes != nullptr ? _wholes + start * _channels : nullptr;
    count = run * channels;
    _position += static_cast<double>(run);
    return true;
}

template <bool kWithGain> bool ClipReader::AddFrames(float* out, int frames, int channels) noexcept
{
    const auto length = static_cast<double>(_frames);
    for (int f = 0; f < frames; ++f)
    {
        if (_position >= length)
        {
            if (!_loop) return false;
            // A remainder rather than one subtraction, as a high rate can overshoot a short clip
            // by several lengths.
            _position = std::fmod(_position, length);
        }
        const auto i0 = static_cast<std::int64_t>(_position);
        const auto frac = static_cast<float>(_position - static_cast<double>(i0));
        // The frame after the last is silence, or the first again when looping.
        std::int64_t i1 = i0 + 1;
        const bool hasNext = i1 < _frames || _loop;
        if (i1 >= _frames) i1 = 0;
        float* target = out + static_cast<std::ptrdiff_t>(f) * channels;
        for (int c = 0; c < channels; ++c)
        {
            // Output channels beyond the clip's repeat its last one, so mono reaches both sides.
            const int source = std::min(c, _channels - 1);
            const float a = _data[i0 * _channels + source];
            float value = a;
            if (frac != 0.0f)
            {
                const float b = hasNext ? _data[i1 * _channels + source] : 0.0f;
                value = a + (b - a) * frac;
            }
            if constexpr (kWithGain)
                target[c] += value * _gain;
            else
                target[c] += value;
        }
        // Stepped once per frame, after its channels, so they share one gain.
        if constexpr (kWithGain) StepGain();
        _position += _rate;
    }
    return IsReading();
}

bool ClipReader::AddFadingRun(float* out, int frames, int channels) noexcept
{
    const auto start = static_cast<std::int64_t>(_position);
    const auto run = static_cast<int>(std::clamp<std::int64_t>(_frames - start, 0, frames));
    const float* from = _data + start * _channels;
    for (int f = 0; f < run; ++f, out += channels, from += channels)
    {
        for (int c = 0; c < channels; ++c)
            out[c] += from[c] * _gain;
        StepGain();
    }
    _position += static_cast<double>(run);
    return IsReading();
}

bool ClipReader::WriteTo(float* out, int frames, int channels) noexcept
{
    // Cleared first, so whatever lies past the clip's end is silence.
    if (frames > 0 && channels > 0)
        std::fill_n(out, static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels), 0.0f);
    return AddTo(out, frames, channels);
}
} // namespace wf
