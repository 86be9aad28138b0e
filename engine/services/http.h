// HTTP requests on worker threads (libcurl), at most eight at a time; more
// wait and start, oldest first, as running ones end. Results reach the game
// through the asynchronous request list: a progress event each step while
// the body arrives, then whatever the caller's result builder makes of the
// finished request (the response body in body/received, the status in
// httpStatus, the headers in headerMap). Certificates are checked; a request
// that fails (no connection, a refused certificate) ends with received 0 and
// an error text, printed as "HttpError:%s" for script requests.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/services/async_requests.h"

struct HTTP_REQ_CONTEXT_WIN32 : HTTP_REQ_CONTEXT {
    HTTP_REQ_CONTEXT_WIN32(const char* url, int32_t dataSize, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp,
                           void* userData);
    ~HTTP_REQ_CONTEXT_WIN32() override;

    int32_t bodyLength = 0;         // bytes of request body in body
    char* errorText = nullptr;      // null until the first error
    std::atomic<bool> threadDone{false};
};

// A request with a method, header lines (CR LF separated) and body of its own.
struct HTTP_REQ_CONTEXT_FULL : HTTP_REQ_CONTEXT_WIN32 {
    using HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32;
    ~HTTP_REQ_CONTEXT_FULL() override;

    char* method = nullptr;
    char* headers = nullptr;
};

// Set by every script-level request: errors are then printed when a request ends.
extern bool HttpScriptFlag;

// Each answers the new request (already in the list), or null when the
// HTTP service cannot start.
HTTP_REQ_CONTEXT* Http_Get(const char* url, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp, void* userData);
HTTP_REQ_CONTEXT* Http_Post(const char* url, const char* body, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp,
                            void* userData);
// bodyLength < 0: the body is a text.
HTTP_REQ_CONTEXT* Http_Request(const char* url, const char* method, const char* headers, const void* body,
                               AsyncResultBuilder onResult, AsyncCleanUp onCleanUp, void* userData,
                               int32_t bodyLength);

// Each step, before the list is walked: ended workers are joined and their
// requests marked done; waiting requests start in freed slots.
void Http_PollThreads();
void Http_StartWaiting();
// Running workers now (for tests and the debugger).
int32_t Http_RunningCount();
// Stops every worker (their transfers are abandoned) and waits for them.
void Http_Shutdown();
