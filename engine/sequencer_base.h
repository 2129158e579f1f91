// The transport interface shared by a voice, a group of voices and the master transport: play, stop,
// pause, mute with optional fades, seek by percentage, tempo and readiness.
// Every operation runs on the frame loop (message thread). `bpm` and `isMuted` are atomics because a
// voice's audio callback reads them once per block.
#pragma once

#include "platform/frame/behaviour.h"

#include <atomic>
#include <functional>

namespace wf
{
class SequencerBase : public Behaviour
{
public:
    // Invoked once when the element becomes ready; may be empty.
    std::function<void()> OnReadyEvent;
    // Start playing as soon as ready.
    bool playWhenReady = false;
    // Tempo in beats per minute; the screen layout or the master transport sets it.
    std::atomic<int> bpm{120};
    // When true, a seek writes a log line.
    bool log = false;
    std::atomic<bool> isMuted{false};

    bool IsPlaying() const { return _isPlaying.load(std::memory_order_relaxed); }
    void SetIsPlaying(bool playing) { _isPlaying.store(playing, std::memory_order_relaxed); }

    // True once the element can play; the base never is.
    virtual bool IsReady() const { return false; }
    // Announces readiness: invokes OnReadyEvent when one is attached.
    virtual void OnReady()
    {
        if (OnReadyEvent)
            OnReadyEvent();
    }
    // Called when the component is created.
    virtual void OnAwake() = 0;

    virtual void Play() = 0;
    virtual void Play(double newPercentage) = 0;
    virtual void Play(float fadeDuration) = 0;
    virtual void Stop() = 0;
    virtual void Stop(float fadeDuration) = 0;
    virtual void SetBpm(int newBpm) = 0;
    virtual void SetPercentage(double newPercentage) = 0;
    virtual void Pause(bool isPaused) = 0;
    virtual void Pause(bool isPaused, float fadeDuration) = 0;
    virtual void Mute(bool muted) = 0;
    virtual void Mute(bool muted, float fadeDuration) = 0;
    virtual void SetFadeDurations(float fadeIn, float fadeOut) = 0;
    virtual void ToggleMute() = 0;

    // The tempo floor of every SetBpm.
    static int FlooredBpm(int newBpm) { return newBpm > 10 ? newBpm : 10; }

protected:
    void Awake() override { OnAwake(); }

    std::atomic<bool> _isPlaying{false};
};
} // namespace wf
