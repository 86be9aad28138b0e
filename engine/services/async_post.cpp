// Request contexts of the asynchronous list, and events that finished
// elsewhere (extension libraries, audio groups, gamepads, the store platform)
// posted onto it.
#include <cstring>

#include "engine/services/async_requests.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"

int32_t AsyncRequestNextId = 0;

namespace {

// The request's data: the map, the subtype to deliver and a buffer to free.
struct PostedEvent {
    int32_t map;
    int32_t subtype;
    int32_t buffer;
};

int32_t PostedResult(HTTP_REQ_CONTEXT*, void* data, int32_t* mapId)
{
    const auto* posted = static_cast<const PostedEvent*>(data);
    *mapId = posted->map;
    return posted->subtype;
}

void PostedCleanUp(HTTP_REQ_CONTEXT* request)
{
    auto* posted = static_cast<PostedEvent*>(request->data);
    if (!posted) return;
    // The stage has destroyed the map already (its slot may be another map's
    // by now): only the buffer and the record are left.
    if (posted->buffer >= 0) Buffer_Free(posted->buffer);
    KW_FREE(posted);
    request->data = nullptr;
}

void Link(HTTP_REQ_CONTEXT* request, bool append)
{
    if (append) {
        HTTP_REQ_CONTEXT** link = &AsyncRequestList;
        while (*link) link = &(*link)->next;
        request->next = nullptr;
        *link = request;
    } else {
        request->next = AsyncRequestList;
        AsyncRequestList = request;
    }
}

HTTP_REQ_CONTEXT* Post(int32_t map, int32_t buffer, int32_t subtype)
{
    auto* posted = static_cast<PostedEvent*>(KW_ALLOC(sizeof(PostedEvent)));
    posted->map = map;
    posted->subtype = subtype;
    posted->buffer = buffer;
    // Posted events are delivered in the order they were posted: at the tail.
    // The state is set under the lock too, so a stage running on the main
    // thread sees the event whole or not at all.
    DsMutexGuard lock;
    auto* request = new HTTP_REQ_CONTEXT(nullptr, 0, &PostedResult, &PostedCleanUp, posted, true);
    request->state = ASYNC_STATE_COMPLETE;
    return request;
}

}  // namespace

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT()
{
    DsMutexGuard lock;
    id = AsyncRequestNextId++;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url_, int32_t dataSize, AsyncResultBuilder onResult,
                                   AsyncCleanUp onCleanUp, void* userData, bool append)
{
    DsMutexGuard lock;
    if (dataSize > 0) {
        body = static_cast<uint8_t*>(KW_ALLOC(size_t(dataSize)));
        std::memset(body, 0xFF, size_t(dataSize));
        bodySize = dataSize;
    }
    resultBuilder = onResult;
    cleanUp = onCleanUp;
    data = userData;
    if (url_) {
        ownedUrl = KW_COPY_TEXT(url_);
        url = ownedUrl;
    }
    id = AsyncRequestNextId++;
    headerMap = DsMap_NewIndex();
    DS_Maps.slots[headerMap] = new CDS_HashMap(256);
    Link(this, append && AsyncRequestList != nullptr);
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT()
{
    if (body) KW_FREE(body);
    if (ownedUrl) KW_FREE(ownedUrl);
    if (headerMap >= 0) {
        DsMutexGuard lock;
        if (DS_Maps.InRange(headerMap)) {
            delete DS_Maps.slots[headerMap];
            DS_Maps.slots[headerMap] = nullptr;
        }
    }
}

void AsyncRequest_Remove(HTTP_REQ_CONTEXT* request)
{
    DsMutexGuard lock;
    for (HTTP_REQ_CONTEXT** link = &AsyncRequestList; *link; link = &(*link)->next) {
        if (*link == request) {
            *link = request->next;
            delete request;
            return;
        }
    }
}

HTTP_REQ_CONTEXT* AsyncEvent_Post(int32_t map, int32_t subtype) { return Post(map, -1, subtype); }

void AsyncEvent_PostWithBuffer(int32_t map, int32_t buffer, int32_t subtype) { Post(map, buffer, subtype); }

void AsyncRequest_ForgetAll()
{
    DsMutexGuard lock;
    while (HTTP_REQ_CONTEXT* request = AsyncRequestList) {
        AsyncRequestList = request->next;
        delete request;
    }
}
