#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/memory_manager.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/string_builder.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/services/http.h"

namespace {

// The answer is written through the whole-file functions.
constexpr int32_t PathSize = FILE_PATH_CAPACITY;
const char* const NoText = nullptr;

int32_t BodyLength(const HTTP_REQ_CONTEXT* request)
{
    const int64_t received = request->received;
    if (!request->body || received <= 0) return 0;
    return int32_t(received < request->bodySize ? received : request->bodySize);
}

int32_t TextResult(HTTP_REQ_CONTEXT* request, void*, int32_t* mapId)
{
    const int32_t length = BodyLength(request);
    std::string body(reinterpret_cast<const char*>(request->body), size_t(length));
    *mapId = DsMap_CreateFromPairs(6, "id", double(request->id), NoText, "url", 0.0, request->url ? request->url : "",
                                   "result", 0.0, body.c_str(), "http_status", double(request->httpStatus), NoText,
                                   "response_headers", double(request->headerMap), NoText, "status",
                                   length > 0 ? 0.0 : -1.0, NoText);
    return ASYNC_EVENT_HTTP;
}

int32_t FileResult(HTTP_REQ_CONTEXT* request, void* data, int32_t* mapId)
{
    const char* path = static_cast<const char*>(data);
    const bool written = path && File_WriteWhole(path, request->body, uint32_t(BodyLength(request)));
    *mapId = DsMap_CreateFromPairs(6, "id", double(request->id), NoText, "url", 0.0, request->url ? request->url : "",
                                   "result", 0.0, path ? path : "", "http_status", double(request->httpStatus),
                                   NoText, "response_headers", double(request->headerMap), NoText, "status",
                                   written ? 0.0 : -1.0, NoText);
    return ASYNC_EVENT_HTTP;
}

int32_t BufferResult(HTTP_REQ_CONTEXT* request, void* data, int32_t* mapId)
{
    const int32_t length = BodyLength(request);
    double position = 0.0;
    // The buffer may have been freed meanwhile: then the answer has nowhere to go.
    if (Buffer* buffer = Buffer_Get(int32_t(reinterpret_cast<intptr_t>(data)))) {
        const int32_t at = buffer->position;
        if (length > 0) Buffer_CopyMemoryIn(buffer, request->body, length, 0, length, at, true, false, false);
        buffer->position = at + length;
        position = buffer->position;
    }
    *mapId = DsMap_CreateFromPairs(8, "id", double(request->id), NoText, "url", 0.0, request->url ? request->url : "",
                                   "result", position, NoText, "http_status", double(request->httpStatus), NoText,
                                   "response_headers", double(request->headerMap), NoText, "contentLength",
                                   double(length), NoText, "sizeDownloaded", double(length), NoText, "status",
                                   length > 0 ? 0.0 : -1.0, NoText);
    return ASYNC_EVENT_HTTP;
}

void FreePath(HTTP_REQ_CONTEXT* request)
{
    if (request->data) KW_FREE(request->data);
    request->data = nullptr;
}

// Only web addresses are fetched: the scheme is compared exactly, in lower case.
bool WebUrl(const char* url)
{
    return url && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

void F_HttpGet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    HttpScriptFlag = true;
    const char* url = VTGS(args, 0);
    result = Value_Real(-1.0);
    if (!WebUrl(url)) return;
    const int32_t id = AsyncRequestNextId;
    Http_Get(url, TextResult, nullptr, nullptr);
    result = Value_Real(id);
}

void F_HttpGetFile(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    HttpScriptFlag = true;
    const char* url = VTGS(args, 0);
    const char* name = VTGS(args, 1);
    result = Value_Real(-1.0);
    if (!WebUrl(url)) return;
    char path[PathSize];
    Path_MapToSaveArea(path, PathSize, name ? name : "");
    File_CreatePathFolders(path);
    const int32_t id = AsyncRequestNextId;
    Http_Get(url, FileResult, FreePath, KW_COPY_TEXT(path));
    result = Value_Real(id);
}

void F_HttpPostString(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    HttpScriptFlag = true;
    const char* url = VTGS(args, 0);
    const char* body = VTGS(args, 1);
    result = Value_Real(-1.0);
    if (!WebUrl(url)) return;
    const int32_t id = AsyncRequestNextId;
    Http_Post(url, body ? body : "", TextResult, nullptr, nullptr);
    result = Value_Real(id);
}

// A header's key or value as text: a string as it is, any other value in
// its text form (a length given as the number 5 is sent as "5").
std::string HeaderPart(const RValue* v)
{
    if (Value_Kind(v) == VALUE_STRING) {
        const char* text = Value_StringText(v);
        return text ? text : "";
    }
    StringBuilder builder;
    builder.AppendValue(v);
    return builder.Text();
}

// The header lines of a ds_map ("key: value" CR LF each). contentLength gets
// the value of "Content-Length", or -1.
std::string HeaderText(int32_t mapId, int32_t* contentLength)
{
    *contentLength = -1;
    std::string text;
    DsMutexGuard lock;
    CDS_HashMap* map = DS_Maps.Get(mapId);
    if (!map) return text;
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        const std::string key = HeaderPart(&n->element.key);
        const std::string value = HeaderPart(&n->element.value);
        text += key;
        text += ": ";
        text += value;
        text += "\r\n";
        if (key == "Content-Length") *contentLength = std::atoi(value.c_str());
    }
    return text;
}

void F_HttpRequest(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    HttpScriptFlag = true;
    const char* url = VTGS(args, 0);
    const char* method = VTGS(args, 1);
    const int32_t headerMap = VTGI32(args, 2);
    result = Value_Real(-1.0);
    int32_t length = -1;
    const std::string headers = HeaderText(headerMap, &length);
    if (!WebUrl(url)) return;
    const int32_t id = AsyncRequestNextId;
    const char* bodyText = Value_Kind(&args[3]) == VALUE_STRING ? Value_StringText(&args[3]) : nullptr;
    if (bodyText && *bodyText) {
        Http_Request(url, method, headers.c_str(), bodyText, TextResult, nullptr, nullptr, -1);
        result = Value_Real(id);
        return;
    }
    // An empty text names no buffer: read as a number it would be buffer 0,
    // and the answer would land in a buffer the script never gave.
    const int32_t bufferId = bodyText ? -1 : VTGI32(args, 3);
    Buffer* buffer = Buffer_Get(bufferId);
    if (!buffer) {
        // Neither a text nor a buffer: nothing to send, the answer comes back as text.
        Http_Request(url, method, headers.c_str(), nullptr, TextResult, nullptr, nullptr, 0);
        result = Value_Real(id);
        return;
    }
    if (buffer->position != 0) {
        int32_t bodyLength = length;
        // A "Content-Length" past the buffer's used bytes, or a text with no
        // zero byte, would read beyond the buffer: the body ends at its used size.
        if (bodyLength < 0) bodyLength = int32_t(strnlen(reinterpret_cast<const char*>(buffer->data), size_t(buffer->usedSize)));
        if (bodyLength > buffer->usedSize) bodyLength = buffer->usedSize;
        Http_Request(url, method, headers.c_str(), buffer->data, TextResult, nullptr, nullptr, bodyLength);
    } else {
        Http_Request(url, method, headers.c_str(), nullptr, BufferResult, nullptr,
                     reinterpret_cast<void*>(intptr_t(bufferId)), 0);
    }
    result = Value_Real(id);
}

const BuiltinRow kRows[] = {
    {"http_post_string", F_HttpPostString, 2, 0},
    {"http_get", F_HttpGet, 1, 0},
    {"http_get_file", F_HttpGetFile, 2, 0},
    {"http_request", F_HttpRequest, 4, 0},
};

}  // namespace

BuiltinRowSet HttpBuiltins_Rows() { return BuiltinRows_Of(kRows); }
