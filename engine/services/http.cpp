#include "engine/services/http.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <system_error>
#include <thread>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"

bool HttpScriptFlag = false;

namespace {

constexpr int32_t MaxThreads = 8;
constexpr int32_t FirstBodySize = 128 * 1024;
constexpr int32_t ErrorTextSize = 512;
// A body's size and length are 32-bit: a larger body cannot be held, and a
// response that would grow past this ends with the read error.
constexpr int64_t MaxBodySize = INT32_MAX;

enum class Kind { Get, Post, Request };

struct HttpThread {
    std::thread* thread;
    HTTP_REQ_CONTEXT_WIN32* context;
};
HttpThread threadTable[MaxThreads];
int32_t threadCount = 0;
bool curlReady = false;
std::atomic<bool> stopping{false};

bool OpenService()
{
    if (!curlReady) {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            RunnerConsole->Print("InternetOpen: the HTTP service could not start\n");
            return false;
        }
        curlReady = true;
    }
    return true;
}

void StoreError(HTTP_REQ_CONTEXT_WIN32* c, const char* call, const char* message)
{
    if (c->errorText) return;
    c->errorText = static_cast<char*>(KW_ALLOC(ErrorTextSize));
    std::snprintf(c->errorText, ErrorTextSize, "%s: %s\n", call, message);
}

// Grows the body block to hold `needed` bytes: to 3/2 of its size at a time,
// or to exactly that many.
bool GrowBody(HTTP_REQ_CONTEXT* c, int64_t needed, bool exactly = false)
{
    if (needed <= c->bodySize) return true;
    if (needed > MaxBodySize) return false;
    int64_t size = c->bodySize > 0 ? c->bodySize : FirstBodySize;
    if (exactly) size = needed;
    while (size < needed) size += size / 2;
    if (size > MaxBodySize) size = MaxBodySize;
    auto* bigger = static_cast<uint8_t*>(KW_ALLOC(size_t(size)));
    if (!bigger) return false;
    if (c->body) {
        std::memcpy(bigger, c->body, size_t(c->bodySize));
        KW_FREE(c->body);
    }
    c->body = bigger;
    c->bodySize = int32_t(size);
    return true;
}

// One worker's transfer state.
struct Transfer {
    HTTP_REQ_CONTEXT_WIN32* context;
    CURL* curl;
    std::string headerText;
    bool headersStored = false;
    bool moved = false;  // the response being read names a Location
};

void StoreHeaders(Transfer* t);

// A response the library answers itself and that another response follows:
// an interim one (1xx), or a redirect it follows (its Location given).
bool FollowedByAnother(Transfer* t)
{
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return (status >= 100 && status < 200) || (redirect && t->moved);
}

// Response headers: each response (redirects included) starts again with
// its status line. The headers of the last one go to the map as soon as
// they are complete (the empty line that ends them), before any body: from
// then on the request is receiving and has a progress event every step,
// also while no byte of the body has come.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->headerText.clear();
        t->moved = false;
    }
    if (strncasecmp(line.c_str(), "location:", 9) == 0) t->moved = true;
    t->headerText += line;
    if ((line == "\r\n" || line == "\n") && !FollowedByAnother(t)) StoreHeaders(t);
    return n;
}

void StoreHeaders(Transfer* t)
{
    if (t->headersStored) return;
    t->headersStored = true;
    HTTP_REQ_CONTEXT_WIN32* c = t->context;
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    c->httpStatus = int32_t(status);
    {
        DsMutexGuard lock;
        CDS_HashMap* map = DS_Maps.InRange(c->headerMap) ? DS_Maps.slots[c->headerMap] : nullptr;
        size_t start = 0;
        const std::string& text = t->headerText;
        while (map && start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            const size_t colon = line.find(": ");
            if (colon != std::string::npos)
                map->AddNamed(line.substr(0, colon).c_str(), 0.0, line.substr(colon + 2).c_str());
            start = end + 2;
        }
    }
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    c->totalLength = length;
    if (length >= 0 && length + 1 > c->bodySize) GrowBody(c, length + 1, true);
    c->received = 0;
    c->state = ASYNC_STATE_IN_PROGRESS;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    StoreHeaders(t);
    HTTP_REQ_CONTEXT_WIN32* c = t->context;
    const size_t n = size * count;
    const int64_t used = c->received;
    if (!GrowBody(c, used + int64_t(n))) return 0;
    std::memcpy(c->body + used, data, n);
    c->received = used + int64_t(n);
    return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return stopping ? 1 : 0; }

size_t ReadNothing(char*, size_t, size_t, void*) { return 0; }

const char* CallOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "InternetConnect";
    case CURLE_WRITE_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return "InternetReadFile";
    default:
        return "HttpSendRequest";
    }
}

// Whether one of the caller's header lines (CR or LF ends each) begins with
// the name and its colon, in any case: a name met inside another header's
// name or value does not count.
bool NamesHeader(const std::string& lines, const char* nameAndColon)
{
    const size_t n = std::strlen(nameAndColon);
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find_first_of("\r\n", start);
        if (end == std::string::npos) end = lines.size();
        if (end - start >= n && strncasecmp(lines.c_str() + start, nameAndColon, n) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool IsHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The characters a URL carries as they are: letters, digits, the unreserved
// marks and the reserved delimiters (which keep their meaning).
bool CarriedRaw(unsigned char ch)
{
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return true;
    return ch != 0 && std::strchr("-._~:/?#[]@!$&'()*+,;=", ch) != nullptr;
}

// The URL as sent: every character a URL may not carry raw (blanks, tabs and
// other controls, quotes, angle brackets, braces, bars, carets, backslashes,
// back quotes, bytes above 127, a '%' that starts no escape) is escaped as
// %XX; escapes already there stay as they are. A raw one would be refused by
// the URL parser or break the request line. A plain http URL to port 443
// goes over TLS. False, with the parser's reason, for a URL that cannot be
// split into its parts.
bool RequestUrl(const char* url, std::string* sent, const char** problem)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (const char* p = url ? url : ""; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (CarriedRaw(ch) || (ch == '%' && IsHexDigit(p[1]) && IsHexDigit(p[2]))) {
            result += char(ch);
        } else {
            result += '%';
            result += hex[ch >> 4];
            result += hex[ch & 15];
        }
    }
    *sent = result;
    CURLU* u = curl_url();
    if (!u) {
        *problem = curl_url_strerror(CURLUE_OUT_OF_MEMORY);
        return false;
    }
    const CURLUcode parsed = curl_url_set(u, CURLUPART_URL, result.c_str(), 0);
    if (parsed == CURLUE_OK) {
        char* scheme = nullptr;
        char* port = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_PORT, &port, 0);
        if (scheme && port && std::strcmp(scheme, "http") == 0 && std::strcmp(port, "443") == 0) {
            curl_url_set(u, CURLUPART_SCHEME, "https", 0);
            char* changed = nullptr;
            if (curl_url_get(u, CURLUPART_URL, &changed, 0) == CURLUE_OK) *sent = changed;
            curl_free(changed);
        }
        curl_free(scheme);
        curl_free(port);
    }
    curl_url_cleanup(u);
    *problem = curl_url_strerror(parsed);
    return parsed == CURLUE_OK;
}

void Work(HTTP_REQ_CONTEXT_WIN32* c, Kind kind)
{
    Transfer t{c, curl_easy_init(), {}, false};
    curl_slist* headers = nullptr;
    if (!t.curl) {
        StoreError(c, "InternetConnect", "the HTTP service could not make a connection");
        c->threadDone = true;
        return;
    }
    std::string url;
    const char* problem = nullptr;
    if (!RequestUrl(c->url, &url, &problem)) {
        // A URL that cannot be split leaves the connection no host: the
        // splitting's error goes to the console, the connection's is stored.
        RunnerConsole->Print("InternetCanonicalizeUrl: %s\n", problem);
        StoreError(c, "InternetConnect", curl_easy_strerror(CURLE_URL_MALFORMAT));
        curl_easy_cleanup(t.curl);
        c->threadDone = true;
        return;
    }
    curl_easy_setopt(t.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t.curl, CURLOPT_USERAGENT, "Kilnwright HTTP");
    curl_easy_setopt(t.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t.curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t.curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(t.curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t.curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(t.curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(t.curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(t.curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(t.curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(t.curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    // The library keeps no cache: every request is answered by the server and
    // nothing is kept, with no header of its own about caching.
    auto* full = kind == Kind::Request ? static_cast<HTTP_REQ_CONTEXT_FULL*>(c) : nullptr;
    const std::string lines = full && full->headers ? full->headers : "";
    bool sendsBody = kind == Kind::Post;
    // A GET, also one with its own method, names no accepted types: no Accept
    // header unless the caller's lines have one. Every other request accepts
    // "*/*", the library's own.
    const bool acceptsNothing = kind == Kind::Get || (full && full->method && std::strcmp(full->method, "GET") == 0 &&
                                                      !NamesHeader(lines, "accept:"));
    if (acceptsNothing) headers = curl_slist_append(headers, "Accept:");
    if (kind == Kind::Post) {
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(t.curl, CURLOPT_POST, 1L);
    } else if (full) {
        const char* method = full->method ? full->method : "GET";
        // The method is sent as given, also a GET with a body (the library
        // would otherwise turn a request with a body into a POST).
        if (std::strcmp(method, "GET") != 0 || c->bodyLength > 0)
            curl_easy_setopt(t.curl, CURLOPT_CUSTOMREQUEST, method);
        sendsBody = std::strcmp(method, "POST") == 0 || c->bodyLength > 0;
        if (sendsBody) curl_easy_setopt(t.curl, CURLOPT_POST, 1L);
        if (std::strcmp(method, "HEAD") == 0) curl_easy_setopt(t.curl, CURLOPT_NOBODY, 1L);
        // Only the caller's headers: no content type of the library's own.
        if (!NamesHeader(lines, "content-type:")) headers = curl_slist_append(headers, "Content-Type:");
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find_first_of("\r\n", start);
            if (end == std::string::npos) end = lines.size();
            if (end > start) headers = curl_slist_append(headers, lines.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
    // Every request that sends a body is given it, empty when it is empty:
    // a POST without one would have the library read the program's standard
    // input as its body (and wait on it for ever when nothing comes).
    if (sendsBody) {
        // The request body leaves the block before the response overwrites it.
        curl_easy_setopt(t.curl, CURLOPT_POSTFIELDSIZE, long(c->bodyLength));
        curl_easy_setopt(t.curl, CURLOPT_COPYPOSTFIELDS, c->bodyLength > 0 ? reinterpret_cast<char*>(c->body) : "");
    }
    // Nothing is ever read from standard input, whatever the library decides to upload.
    curl_easy_setopt(t.curl, CURLOPT_READFUNCTION, ReadNothing);
    curl_easy_setopt(t.curl, CURLOPT_HTTPHEADER, headers);
    // A request with its own method is "opened" only for POST and GET; any
    // other method leaves the state as it was.
    if (!full) c->state = ASYNC_STATE_OPENED;
    else if (std::strcmp(full->method, "POST") == 0) c->state = ASYNC_STATE_OPENED_POST;
    else if (std::strcmp(full->method, "GET") == 0) c->state = ASYNC_STATE_OPENED;
    const CURLcode code = curl_easy_perform(t.curl);
    // A response whose body could not be read whole (even none of it) had its
    // status and headers in as their block ended (OnHeader), before the
    // reading began. A connection lost before that block ended fails the
    // sending, whose answer they are: no status or header of it is kept.
    const char* call = CallOf(code);
    if (!t.headersStored && std::strcmp(call, "InternetReadFile") == 0) call = "HttpSendRequest";
    if (code == CURLE_OK) StoreHeaders(&t);
    else StoreError(c, call, curl_easy_strerror(code));
    curl_slist_free_all(headers);
    curl_easy_cleanup(t.curl);
    c->threadDone = true;
}

// False when the thread could not be made (the request is then gone).
bool Start(HTTP_REQ_CONTEXT_WIN32* c, Kind kind)
{
    c->state = ASYNC_STATE_NEW;
    std::thread* thread = nullptr;
    try {
        thread = new std::thread(Work, c, kind);
    } catch (const std::system_error& e) {
        RunnerConsole->Print("Create Http Thread: %s\n", e.what());
        AsyncRequest_Remove(c);
        return false;
    }
    threadTable[threadCount++] = {thread, c};
    return true;
}

Kind KindOfWaiting(int32_t state)
{
    return state == ASYNC_STATE_WAIT_POST ? Kind::Post : state == ASYNC_STATE_WAIT_GET ? Kind::Get : Kind::Request;
}

template <class Context>
Context* Begin(const char* url, int32_t dataSize, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp,
               void* userData)
{
    if (!OpenService()) return nullptr;
    stopping = false;
    return new Context(url, dataSize, onResult, onCleanUp, userData);
}

HTTP_REQ_CONTEXT* Launch(HTTP_REQ_CONTEXT_WIN32* c, Kind kind, int32_t waitingState)
{
    if (threadCount < MaxThreads) return Start(c, kind) ? c : nullptr;
    c->state = waitingState;
    return c;
}

}  // namespace

HTTP_REQ_CONTEXT_WIN32::HTTP_REQ_CONTEXT_WIN32(const char* url_, int32_t dataSize, AsyncResultBuilder onResult,
                                               AsyncCleanUp onCleanUp, void* userData)
    : HTTP_REQ_CONTEXT(url_, dataSize, onResult, onCleanUp, userData, false)
{
}

HTTP_REQ_CONTEXT_WIN32::~HTTP_REQ_CONTEXT_WIN32()
{
    if (errorText) KW_FREE(errorText);
}

HTTP_REQ_CONTEXT_FULL::~HTTP_REQ_CONTEXT_FULL()
{
    if (method) KW_FREE(method);
    if (headers) KW_FREE(headers);
}

HTTP_REQ_CONTEXT* Http_Get(const char* url, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp, void* userData)
{
    auto* c = Begin<HTTP_REQ_CONTEXT_WIN32>(url, FirstBodySize, onResult, onCleanUp, userData);
    return c ? Launch(c, Kind::Get, ASYNC_STATE_WAIT_GET) : nullptr;
}

HTTP_REQ_CONTEXT* Http_Post(const char* url, const char* body, AsyncResultBuilder onResult, AsyncCleanUp onCleanUp,
                            void* userData)
{
    const size_t length = body ? std::strlen(body) : 0;
    if (int64_t(length) > MaxBodySize) return nullptr;
    auto* c = Begin<HTTP_REQ_CONTEXT_WIN32>(url, FirstBodySize, onResult, onCleanUp, userData);
    if (!c) return nullptr;
    GrowBody(c, int64_t(length));
    if (length) std::memcpy(c->body, body, length);
    c->bodyLength = int32_t(length);
    return Launch(c, Kind::Post, ASYNC_STATE_WAIT_POST);
}

HTTP_REQ_CONTEXT* Http_Request(const char* url, const char* method, const char* headers, const void* body,
                               AsyncResultBuilder onResult, AsyncCleanUp onCleanUp, void* userData,
                               int32_t bodyLength)
{
    if (bodyLength < 0) bodyLength = body ? int32_t(std::strlen(static_cast<const char*>(body))) : 0;
    if (!body) bodyLength = 0;
    auto* c = Begin<HTTP_REQ_CONTEXT_FULL>(url, FirstBodySize, onResult, onCleanUp, userData);
    if (!c) return nullptr;
    c->method = KW_COPY_TEXT(method ? method : "GET");
    c->headers = KW_COPY_TEXT(headers ? headers : "");
    if (!GrowBody(c, bodyLength)) bodyLength = 0;
    if (bodyLength > 0) std::memcpy(c->body, body, size_t(bodyLength));
    c->bodyLength = bodyLength;
    return Launch(c, Kind::Request, ASYNC_STATE_WAIT_REQUEST);
}

void Http_PollThreads()
{
    for (int32_t i = 0; i < threadCount;) {
        HttpThread& entry = threadTable[i];
        if (!entry.context->threadDone) {
            ++i;
            continue;
        }
        entry.thread->join();
        delete entry.thread;
        HTTP_REQ_CONTEXT_WIN32* c = entry.context;
        if (c->errorText && HttpScriptFlag) RunnerConsole->Print("HttpError:%s\n", c->errorText);
        c->state = ASYNC_STATE_COMPLETE;
        // The last entry fills the slot and is looked at in the next step.
        entry = threadTable[--threadCount];
        ++i;
        if (threadCount >= MaxThreads - 1) Http_StartWaiting();
    }
}

void Http_StartWaiting()
{
    if (threadCount >= MaxThreads) return;
    DsMutexGuard lock;
    HTTP_REQ_CONTEXT* oldest = nullptr;
    for (HTTP_REQ_CONTEXT* c = AsyncRequestList; c; c = c->next) {
        const int32_t s = c->state;
        if (c->active && (s == ASYNC_STATE_WAIT_POST || s == ASYNC_STATE_WAIT_GET || s == ASYNC_STATE_WAIT_REQUEST))
            oldest = c;
    }
    if (oldest) Start(static_cast<HTTP_REQ_CONTEXT_WIN32*>(oldest), KindOfWaiting(oldest->state));
}

int32_t Http_RunningCount() { return threadCount; }

void Http_Shutdown()
{
    stopping = true;
    for (int32_t i = 0; i < threadCount; ++i) {
        threadTable[i].thread->join();
        delete threadTable[i].thread;
        threadTable[i].context->state = ASYNC_STATE_COMPLETE;
    }
    threadCount = 0;
    stopping = false;
}
