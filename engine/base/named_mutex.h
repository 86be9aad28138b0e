// The engine's lock: a re-entrant mutex created with a name. The name only
// documents the lock at its construction site; it is not kept.
#pragma once

#include <mutex>

class NamedMutex {
public:
    constexpr explicit NamedMutex(const char* /*name*/) {}
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Re-entrant for the owning thread: every Lock needs its own Unlock.
    // Answers true once the lock is held.
    bool Lock()
    {
        mutex.lock();
        return true;
    }
    void Unlock() { mutex.unlock(); }

private:
    std::recursive_mutex mutex;
};
