// The asynchronous request list: work that finishes later than the call that
// started it (web requests, buffer save and load groups, dialogs, and events
// posted from elsewhere: audio groups, gamepads, the store platform,
// extensions) is delivered to the game as an asynchronous event by the
// step's asynchronous stage (Async_ProcessQueues), with its map in
// async_load. The list is guarded by the data-structure lock (DsMutexGuard).
//
// Producers either post a finished event (AsyncEvent_Post, from any thread),
// or make a context of their own (a subclass, or this struct with callbacks),
// link it with AsyncRequest_Add and set its state to ASYNC_STATE_COMPLETE
// when done; the stage then calls resultBuilder, delivers the subtype it
// answers (60 and above) with the map it set, destroys that map, calls
// cleanUp and deletes the context. perStep runs on the main thread each step
// before the state is looked at.
#pragma once

#include <atomic>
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
    ASYNC_STATE_IN_PROGRESS = 3,    // receiving: a progress event every step
    ASYNC_STATE_OPENED = 5,         // a web request opened and being sent
    ASYNC_STATE_OPENED_POST = 6,    // a POST opened by a request with its own method
    ASYNC_STATE_COMPLETE = 7,       // the next stage delivers and deletes it
    ASYNC_STATE_WAIT_POST = 8,      // waiting for a web worker thread
    ASYNC_STATE_WAIT_GET = 9,
    ASYNC_STATE_WAIT_REQUEST = 10,
};

// Event subtypes of the asynchronous stage.
enum : int32_t {
    ASYNC_EVENT_IMAGE_LOADED = 60,
    ASYNC_EVENT_HTTP = 62,
    ASYNC_EVENT_DIALOG = 63,
    ASYNC_EVENT_STEAM = 69,
    ASYNC_EVENT_SAVE_LOAD = 72,
    ASYNC_EVENT_AUDIO_RECORDING = 73,
    ASYNC_EVENT_AUDIO_PLAYBACK = 74,
    ASYNC_EVENT_SYSTEM = 75,
};

struct HTTP_REQ_CONTEXT {
    // A bare context: a new id, no header map, no body.
    HTTP_REQ_CONTEXT();
    // A context with a copy of the url (or none), a body block of dataSize
    // bytes (each 0xFF; none for 0), an empty header map, linked into the
    // list at the head, or at the tail when append is set.
    HTTP_REQ_CONTEXT(const char* url, int32_t dataSize, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp,
                     void* userData, bool append);
    // Frees the url copy, the body and the header map (not the list link).
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    HTTP_REQ_CONTEXT* next = nullptr;
    bool active = true;                 // a context that is not active is passed over
    std::atomic<int32_t> state{ASYNC_STATE_NEW};  // written by worker threads too
    AsyncStepCallback perStep = nullptr;
    AsyncResultBuilder resultBuilder = nullptr;
    AsyncCleanUp cleanUp = nullptr;
    void* data = nullptr;               // the producer's own record, handed to resultBuilder
    int32_t id = 0;
    const char* url = nullptr;
    std::atomic<int64_t> totalLength{-1};  // announced length of a response body; -1 none
    std::atomic<int64_t> received{0};      // bytes of body received or produced
    int32_t httpStatus = 200;           // the server's status, or a dialog's result
    int32_t headerMap = -1;             // map of response headers; -1 none
    int32_t requestKind = 0;            // 1 for dialogs
    uint8_t* body = nullptr;            // request body, then response body
    int32_t bodySize = 0;               // allocated bytes of body

private:
    char* ownedUrl = nullptr;
};

// Head of the list (null when empty). Read and changed only under the lock.
extern HTTP_REQ_CONTEXT* AsyncRequestList;
// The id the next context takes: 0 at start, shared by every kind.
extern int32_t AsyncRequestNextId;

// Adds a request at the head of the list, under the lock; the stage deletes
// it (virtual destructor) once it is delivered.
void AsyncRequest_Add(HTTP_REQ_CONTEXT* request);
// Unlinks a request that is in the list and deletes it.
void AsyncRequest_Remove(HTTP_REQ_CONTEXT* request);

// Queues an already finished event: the next asynchronous stage delivers the
// subtype with the map as async_load (and then destroys the map). Events are
// delivered in the order they were posted. Callable from any thread (gamepad
// events, system event 75, come this way); answers the request.
HTTP_REQ_CONTEXT* AsyncEvent_Post(int32_t map, int32_t subtype);
// The same with a buffer that is freed after the event.
void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t subtype);

// Forgets the list without delivering (shutdown, tests): every context is
// deleted without its clean-up.
void AsyncRequest_ForgetAll();
