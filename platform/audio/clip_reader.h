// Reads one clip's interleaved values at a rate from a read position of its own, with linear
// interpolation between neighbouring frames and a gain that can fade in or out: the one way a voice's hits
// and tails, a source, a lead pad, a preview or a recording plays a clip. A clip with fewer channels than the
// output repeats its last channel; extra clip channels are left out.
//
// The reader points at values it does not own: whoever starts it keeps them alive while it reads. It
// is a small value (copy it freely, e.g. to move a hit to the tails) and never allocates, locks or
// waits, so every operation is safe on the audio thread; the owner of a reader guards it as it guards
// the values it points at.
#pragma once

#include <cstdint>

namespace wf
{
class ClipReader
{
  public:
    // A reader with no clip: it adds nothing and is not reading.
    ClipReader() = default;
    // Reads `frames` frames of `channels` interleaved values at `data`, from frame `position`, at `rate`
    // clip frames per output frame (1 plays frame for frame; a rate of 0 or less reads as 1). `wholes`,
    // when given, holds the same values as 16-bit whole numbers (AudioClip::Wholes).
    ClipReader(const float* data, std::int64_t frames, int channels, double rate = 1.0, double position = 0.0,
               const std::int16_t* wholes = nullptr) noexcept;

    // Forgets the clip: from now on the reader adds nothing.
    void Clear() noexcept { *this = ClipReader{}; }

    // True while a clip is set and the position lies inside it (a looping reader always, once set).
    bool IsReading() const noexcept;
    // The values read (null: none); their frame and channel counts.
    const float* Data() const noexcept { return _data; }
    std::int64_t Frames() const noexcept { return _frames; }
    int Channels() const noexcept { return _channels; }

    // Read position in clip frames; may be fractional (below 0 reads as 0).
    double Position() const noexcept { return _position; }
    void SetPosition(double frame) noexcept;
    // Clip frames read per output frame (0 or less reads as 1).
    double Rate() const noexcept { return _rate; }
    void SetRate(double rate) noexcept { _rate = rate > 0.0 ? rate : 1.0; }
    // A looping reader starts over at the clip's end (interpolating across it) instead of ending.
    bool Loop() const noexcept { return _loop; }
    void SetLoop(bool loop) noexcept { _loop = loop; }

    // The gain of what the reader adds moves in a straight line to `gain` over the next `frames`
    // output frames, one step per frame (at once when frames ≤ 0), so a sound starts or ends without
    // a click. A new reader plays at gain 1.
    void FadeTo(float gain, int frames) noexcept;
    float Gain() const noexcept { return _gain; }
    // The gain is on its way to another value.
    bool IsFading() const noexcept { return _gainFramesLeft > 0; }
    // The gain is 0 and stays there: the reader moves on but adds nothing.
    bool IsSilent() const noexcept { return _gain == 0.0f && _gainTarget == 0.0f; }

    // Adds the next `frames` output frames into `out` (frames × channels interleaved values) and moves
    // the position on; false once the reader has run off the clip's end (in this block or before).
    bool AddTo(float* out, int frames, int channels) noexcept;
    // The same, but writes the block: frames after the clip's end become silence.
    bool WriteTo(float* out, int frames, int channels) noexcept;
    // When the next `frames` frames would be added value for value (gain 1, frame for frame, the
    // clip's channels, no turn of a loop), gives the values AddTo would add and their count (fewer
    // when the clip ends first), moves the position on as AddTo would and answers true: the caller
    // adds them, with other readers' in one pass (AddSumsInto). Otherwise changes nothing and answers
    // false: AddTo does the work. `wholes` then points at the same values as whole numbers, or is null
    // when the reader has none.
    bool TakeStraightRun(int frames, int channels, const float*& values, int& count) noexcept
    {
        const std::int16_t* wholes = nullptr;
        return TakeStraightRun(frames, channels, values, wholes, count);
    }
    bool TakeStraightRun(int frames, int channels, const float*& values, const std::int16_t*& wholes,
                         int& count) noexcept;

  private:
    template <bool kWithGain> bool AddFrames(float* out, int frames, int channels) noexcept;
    // AddFrames<true> where the reader goes frame for frame through the clip's own channels, without
    // a loop: the same values, without working out a reading position for every frame.
    bool AddFadingRun(float* out, int frames, int channels) noexcept;
    void StepGain() noexcept;

    const float* _data = nullptr;
    const std::int16_t* _wholes = nullptr;
    std::int64_t _frames = 0;
    int _channels = 0;
    double _position = 0.0;
    double _rate = 1.0;
    bool _loop = false;
    float _gain = 1.0f;
    float _gainTarget = 1.0f;
    float _gainStep = 0.0f;
    int _gainFramesLeft = 0;
};
} // namespace wf
