// The one wrapper every engine thread runs in (web requests, audio-group
// loading, streamed music, the debugger's keep-alive): a record owned by the
// main thread, a callback that does the work, and a mutex that guards what the
// owner and the thread share.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

class NamedMutex;

struct WorkerThread {
    using Callback = int (*)(WorkerThread* record);

    // No thread, no error, both flags clear, no data or callback; the
    // terminate mutex "TermMutex" is made here (null when that failed).
    WorkerThread();
    // Waits for a thread still running: the callback may be using the record.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Stores data and callback, sets running and starts the thread. On
    // failure keeps the system's error code in lastError, clears running and
    // answers false.
    bool Start(Callback callback, void* data);
    // Waits without limit for the thread to end; nothing when none runs.
    void Join();
    // The thread's body: marks the thread as no main thread, runs the
    // callback with the record, then clears running.
    static void EntryPoint(WorkerThread* record);

    std::thread* handle;
    uint32_t lastError;
    // Read by one thread while the other writes them: atomic, so the owner's
    // polling sees the change.
    std::atomic<bool> stopRequested;
    std::atomic<bool> running;
    void* data;
    Callback callback;
    NamedMutex* terminateMutex;
};
