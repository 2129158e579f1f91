// A lock shared by the audio thread and the UI thread. The audio thread only ever try-locks it and
// leaves its block unchanged when it is busy; the UI thread may wait for it, but holds it only while
// it swaps or resets playback state, and the audio thread holds it for one block at most.
// Unlocking never makes a system call, so the audio thread never blocks or wakes anyone through it.
#pragma once

#include <atomic>
#include <thread>

namespace wf
{
class AudioLock
{
public:
    // Any thread: takes the lock if it is free; never waits.
    bool TryLock() noexcept { return !_held.exchange(true, std::memory_order_acquire); }
    // UI thread only: waits (yielding) until the lock is free, then takes it.
    void Lock() noexcept
    {
        while (!TryLock())
            std::this_thread::yield();
    }
    // The holder: releases the lock.
    void Unlock() noexcept { _held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> _held{false};
};

// Holds an AudioLock for a scope, waiting for it (UI thread).
class AudioLockGuard
{
public:
    explicit AudioLockGuard(AudioLock& lock) noexcept : _lock(lock) { _lock.Lock(); }
    ~AudioLockGuard() { _lock.Unlock(); }
    AudioLockGuard(const AudioLockGuard&) = delete;
    AudioLockGuard& operator=(const AudioLockGuard&) = delete;

private:
    AudioLock& _lock;
};

// Try-locks an AudioLock for a scope (audio thread); check Owns() before touching guarded state.
class AudioTryLockGuard
{
public:
    explicit AudioTryLockGuard(AudioLock& lock) noexcept : _lock(lock), _owns(lock.TryLock()) {}
    ~AudioTryLockGuard()
    {
        if (_owns)
            _lock.Unlock();
    }
    AudioTryLockGuard(const AudioTryLockGuard&) = delete;
    AudioTryLockGuard& operator=(const AudioTryLockGuard&) = delete;
    bool Owns() const noexcept { return _owns; }

private:
    AudioLock& _lock;
    bool _owns;
};
} // namespace wf
