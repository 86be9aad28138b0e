#include "engine/assets/image_requests.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/tbitmap.h"
#include "engine/services/ds_map.h"
#include "engine/services/http.h"

void Asset_FreeImageRecord(HTTP_REQ_CONTEXT* request)
{
    MemoryManager_FreeBlock(request->data);
    request->data = nullptr;
}

bool Asset_IsUrl(const char* path)
{
    return std::strncmp(path, "http://", 7) == 0 || std::strncmp(path, "https://", 8) == 0;
}

void Asset_GetImage(const char* url, AsyncResultBuilder onDone, AsyncCleanUp onCleanUp, const void* record,
                    size_t size)
{
    void* copy = MemoryManager_AllocBlock(size, __FILE__, __LINE__, true);
    std::memcpy(copy, record, size);
    HttpScriptFlag = true;
    // Without the web service the slot simply stays empty.
    if (!Http_Get(url, onDone, onCleanUp, copy)) MemoryManager_FreeBlock(copy);
}

int32_t Asset_ImageLoadedMap(const HTTP_REQ_CONTEXT* request, int32_t index)
{
    const char* url = request->url ? request->url : "";
    return DsMap_CreateFromPairs(4, "filename", 0.0, url, "id", double(index), static_cast<const char*>(nullptr),
                                 "http_status", double(request->httpStatus), static_cast<const char*>(nullptr),
                                 "status", request->received > 0 ? 0.0 : -1.0, static_cast<const char*>(nullptr));
}

bool Asset_SavePngAndDelete(TBitmap* image, const char* path)
{
    uint8_t* row = nullptr;
    int32_t stride = 0;
    const uint8_t* rgba = image->GetScanLine(0, &row, &stride);
    bool ok = rgba && write_png_file(path, rgba, image->GetWidth(), image->GetHeight());
    delete image;
    return ok;
}
