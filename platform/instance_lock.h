// One window per data folder: an advisory lock on "wubforge.lock" in the folder, held while this
// object lives. The kernel lets go of it when the process ends in any way, so a crash never leaves a
// lock behind; the empty lock file itself may stay and means nothing on its own. Message thread.
#pragma once

#include <filesystem>

namespace wf
{
class InstanceLock
{
public:
    enum class State
    {
        Held,          // this process owns the folder's store until the lock goes
        HeldElsewhere, // another live process (or lock object) already holds it
        Unavailable    // the lock file can not be opened or locked (logged); nothing guards the folder
    };

    // Tries once, without waiting, to take the lock of `folder`.
    explicit InstanceLock(const std::filesystem::path& folder);
    // Lets go of the lock (the file stays).
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State Result() const { return _state; }
    bool Held() const { return _state == State::Held; }
    bool HeldElsewhere() const { return _state == State::HeldElsewhere; }
    // The lock file: "wubforge.lock" in the folder.
    const std::filesystem::path& File() const { return _file; }

private:
    std::filesystem::path _file;
    int _fd = -1;
    State _state = State::Unavailable;
};
} // namespace wf
