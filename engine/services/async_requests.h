// The asynchronous request list: web requests and other work that finishes
// off the main thread and is delivered to the game as an asynchronous event
// by the step's asynchronous stage. Worker threads and extensions add
// requests under the data-structure lock (DsMutexGuard).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

struct HTTP_REQ_CONTEXT;

// The per-step callback, the result builder (answers the event subtype and
// sets async_load to its map's id through mapId) and the clean-up.
using AsyncStepCallback = void (*)(HTTP_REQ_CONTEXT* request);
using AsyncResultBuilder = int32_t (*)(HTTP_REQ_CONTEXT* request, void* data, int32_t* mapId);
using AsyncCleanUp = void (*)(HTTP_REQ_CONTEXT* request);

// Request states.
enum : int32_t {
    ASYNC_STATE_NEW = 1,
    ASYNC_STATE_IN_PROGRESS = 3,
    ASYNC_STATE_COMPLETE = 7,
};

struct HTTP_REQ_CONTEXT {
    virtual ~HTTP_REQ_CONTEXT() = default;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    HTTP_REQ_CONTEXT* next = nullptr;
    bool active = true;
    int32_t state = ASYNC_STATE_NEW;
    AsyncStepCallback perStep = nullptr;
    AsyncResultBuilder resultBuilder = nullptr;
    AsyncCleanUp cleanUp = nullptr;
    void* data = nullptr;
    int32_t id = 0;
    const char* url = nullptr;
    int64_t totalLength = 0;
    int64_t received = 0;
};

// Head of the list (null when empty). Read and changed only under the lock.
extern HTTP_REQ_CONTEXT* AsyncRequestList;

// Adds a request at the head of the list, under the lock; the stage deletes
// it (virtual destructor) once it is delivered.
void AsyncRequest_Add(HTTP_REQ_CONTEXT* request);

// Queues an already finished event: the next asynchronous stage delivers the
// subtype with the map as async_load (and then destroys the map). Callable
// from any thread; answers the request.
HTTP_REQ_CONTEXT* AsyncEvent_Post(int32_t map, int32_t subtype);
