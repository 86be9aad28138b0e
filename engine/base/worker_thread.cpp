#include "engine/base/worker_thread.h"

#include <new>
#include <system_error>

#include "engine/base/main_thread.h"
#include "engine/base/memory_manager.h"
#include "engine/base/named_mutex.h"

WorkerThread::WorkerThread()
    : handle(nullptr), lastError(0), stopRequested(false), running(false), data(nullptr), callback(nullptr),
      terminateMutex(nullptr)
{
    void* block = MemoryManager_AllocBlock(sizeof(NamedMutex), __FILE__, __LINE__, false);
    if (block) terminateMutex = new (block) NamedMutex("TermMutex");
}

WorkerThread::~WorkerThread()
{
    Join();
    if (terminateMutex) {
        terminateMutex->~NamedMutex();
        MemoryManager_FreeBlock(terminateMutex);
    }
}

bool WorkerThread::Start(Callback newCallback, void* newData)
{
    // Mend: a record holds one thread. Started again while its thread runs,
    // the running one would be left without its handle (never waited for,
    // and still using the record after the record is gone): it is waited for.
    Join();
    data = newData;
    callback = newCallback;
    running = true;
    void* block = MemoryManager_AllocBlock(sizeof(std::thread), __FILE__, __LINE__, false);
    try {
        handle = new (block) std::thread(EntryPoint, this);
    } catch (const std::system_error& error) {
        MemoryManager_FreeBlock(block);
        handle = nullptr;
        lastError = uint32_t(error.code().value());
        running = false;
        return false;
    }
    return true;
}

void WorkerThread::Join()
{
    if (!handle) return;
    if (handle->joinable()) handle->join();
    handle->~thread();
    MemoryManager_FreeBlock(handle);
    handle = nullptr;
}

void WorkerThread::EntryPoint(WorkerThread* record)
{
    MainThreadTlsSlot = 0;
    if (record->callback) record->callback(record);
    record->running = false;
}
