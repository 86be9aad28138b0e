// Events that finished elsewhere (extension libraries, and later audio groups,
// pads and the store platform) posted onto the asynchronous request list.
#include "engine/services/async_requests.h"
#include "engine/services/ds_mutex.h"

namespace {

// The request's data: the map and the subtype to deliver.
struct PostedEvent {
    int32_t map;
    int32_t subtype;
};

int32_t PostedResult(HTTP_REQ_CONTEXT*, void* data, int32_t* mapId)
{
    const auto* posted = static_cast<const PostedEvent*>(data);
    *mapId = posted->map;
    return posted->subtype;
}

void PostedCleanUp(HTTP_REQ_CONTEXT* request)
{
    KW_FREE(request->data);
    request->data = nullptr;
}

}  // namespace

HTTP_REQ_CONTEXT* AsyncEvent_Post(int32_t map, int32_t subtype)
{
    auto* posted = static_cast<PostedEvent*>(KW_ALLOC(sizeof(PostedEvent)));
    posted->map = map;
    posted->subtype = subtype;
    auto* request = new HTTP_REQ_CONTEXT();
    request->resultBuilder = &PostedResult;
    request->cleanUp = &PostedCleanUp;
    request->data = posted;
    request->state = ASYNC_STATE_COMPLETE;
    // Posted events are delivered in the order they were posted: at the tail.
    DsMutexGuard lock;
    HTTP_REQ_CONTEXT** link = &AsyncRequestList;
    while (*link) link = &(*link)->next;
    *link = request;
    return request;
}
