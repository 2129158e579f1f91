// Whether a render's mix gains from sharing its voices out to the mix threads, found out as it goes.
// A busy beat (many hits sounding in every row) gains from them; a light one loses more to handing
// each block over than the threads give back. A beat's density changes along the way, so early in every
// stretch of audio the render mixes a moment on its own thread, a moment shared, and keeps the quicker
// for the rest of the stretch (a render's first half second, while the beat's tails build up, is
// shared). The file is the same to the bit either way.
// Render thread only.
#pragma once

#include "platform/audio/audio_mixer.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace wf
{
class SharingTrials
{
  public:
    // `threads`: whether the mixer has mix threads at all (else nothing is tried).
    SharingTrials(AudioMixer& mixer, bool threads, double sampleRate)
        : _mixer(mixer), _threads(threads), _trialFrames(static_cast<std::int64_t>(sampleRate * kTrialSeconds)),
          _stretchFrames(static_cast<std::int64_t>(sampleRate * kStretchSeconds))
    {
    }
    ~SharingTrials() { _mixer.ShareSources(true); }
    SharingTrials(const SharingTrials&) = delete;
    SharingTrials& operator=(const SharingTrials&) = delete;

    // Mixes `frames` frames through `mix()`, timing them while a trial is under way.
    template <typename Render> void Mix(int frames, Render&& mix)
    {
        if (!_threads)
        {
            mix();
            return;
        }
        const std::int64_t stretch = _frames / _stretchFrames;
        // The trials start a trial's length into the stretch: at a render's start, after its tails build up.
        const std::int64_t at = _frames - stretch * _stretchFrames - _trialFrames;
        const int way = at < 0 ? -1 : at < _trialFrames ? 0 : at < 2 * _trialFrames ? 1 : -1;
        if (stretch != _stretch)
        {
            _took[0] = _took[1] = 0.0;
            _mixed[0] = _mixed[1] = 0;
            _stretch = stretch;
        }
        _frames += frames;
        if (way != _way)
        {
            // Each trial's first block is not timed: it still pays for the move between the ways.
            if (_way == 1 && way < 0) _shareChosen = SharedIsQuicker();
            _mixer.ShareSources(way < 0 ? _shareChosen : way == 1);
            _way = way;
            mix();
            return;
        }
        if (way < 0)
        {
            mix();
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        mix();
        _took[static_cast<std::size_t>(way)] +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        _mixed[static_cast<std::size_t>(way)] += frames;
    }

  private:
    static constexpr double kTrialSeconds = 0.5;   // of audio, each way
    static constexpr double kStretchSeconds = 8.0; // of audio, from one pair of trials to the next

    // Time per frame, shared against alone (cross-multiplied: a trial may have mixed no frame yet).
    bool SharedIsQuicker() const
    {
        return _took[1] * static_cast<double>(_mixed[0]) <= _took[0] * static_cast<double>(_mixed[1]);
    }

    AudioMixer& _mixer;
    const bool _threads;
    const std::int64_t _trialFrames;
    const std::int64_t _stretchFrames;
    std::int64_t _frames = 0;
    std::int64_t _stretch = -1;
    int _way = -2; // the last block's: 0 a trial alone, 1 a trial shared, −1 the way chosen
    bool _shareChosen = true; // the quicker way at the last trials (shared before the first)
    std::array<double, 2> _took{};         // seconds mixing, alone and shared
    std::array<std::int64_t, 2> _mixed{}; // frames mixed, alone and shared
};
} // namespace wf
