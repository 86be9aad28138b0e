// Requests against a small HTTP server on 127.0.0.1 that the test runs
// itself, delivered through the game step's asynchronous stage (event 62).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_table.h"
#include "engine/services/http.h"
#include "engine/world/step_dispatch.h"
#include "tests/services/ds_test_support.h"
#include "tests/support/address_space.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/run_game_fixture.h"

namespace {

std::atomic<bool> releaseSlow{false};
std::atomic<bool> progressSeen{false};

// Answers by path: /hello, /echo (the method, body and two headers back),
// /accept (the Accept header, or "none"), /cache ("none" without a header
// about caching), /cut (headers and no body), /big (a body without a length,
// sent in two halves), /held (the body held back until a progress event),
// /path... (the method and path back), /slow (held until released) and 404
// for anything else.
class LocalServer : public LoopbackHttpServer {
public:
    LocalServer() : LoopbackHttpServer(Serve) {}
    // Set before the base waits for the connections being answered.
    ~LocalServer() { releaseSlow = true; }

private:
    static void Serve(int client, const std::string& request)
    {
        const size_t headerEnd = request.find("\r\n\r\n");
        const std::string method = request.substr(0, request.find(' '));
        const size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        auto header = [&](const std::string& name) {
            const size_t h = request.find("\r\n" + name + ": ");
            return h == std::string::npos || h > headerEnd
                       ? std::string()
                       : request.substr(h + name.size() + 4, request.find("\r\n", h + 2) - h - name.size() - 4);
        };
        if (path == "/hello") {
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Dup: first\r\nX-Dup: second\r\nConnection: close\r\n\r\nhello");
        } else if (path == "/echo") {
            const std::string body = method + " " + request.substr(headerEnd + 4) + " " + header("Content-Type") + " " +
                                     header("X-Test");
            Send(client, "HTTP/1.1 201 Created\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
        } else if (path == "/big") {
            // No length: the body ends with the connection. The second half
            // waits until the game has seen a progress event.
            Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(150000, 'a'));
            for (int i = 0; i < 5000 && !progressSeen; ++i) usleep(1000);
            Send(client, std::string(150000, 'b'));
        } else if (path == "/announced") {
            // 1.5 GiB announced, three bytes sent.
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 1610612736\r\nConnection: close\r\n\r\nabc");
        } else if (path == "/cut") {
            // Ten bytes announced, none sent.
            Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\nX-Dup: cut\r\nConnection: close\r\n\r\n");
        } else if (path == "/reset") {
            // Half the headers, then the connection reset.
            Send(client, "HTTP/1.1 404 Not Found\r\nX-Dup: reset\r\n");
            const linger reset{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        } else if (path == "/held") {
            // The headers, then the body only once the game has seen a
            // progress event (bounded, in case of a fault).
            Send(client, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 5000 && !progressSeen; ++i) usleep(1000);
            Send(client, "heldx");
        } else if (path == "/cache") {
            Send(client, Ok(header("Cache-Control").empty() && header("Pragma").empty() ? "none" : "cache"));
        } else if (path == "/accept") {
            const size_t h = request.find("\r\nAccept: ");
            Send(client, Ok(h == std::string::npos || h > headerEnd ? "none" : header("Accept")));
        } else if (path.rfind("/path", 0) == 0) {
            Send(client, Ok(method + " " + path));
        } else if (path == "/slow") {
            for (int i = 0; i < 10000 && !releaseSlow; ++i) usleep(1000);
            Send(client, Ok("slow"));
        } else {
            Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
    }
};

struct Result {
    int32_t id;
    double status, httpStatus;
    std::string body, dup;
};
std::map<int32_t, Result> results;
std::vector<double> progressLengths;
std::vector<double> progressSizes;  // sizeDownloaded, beside each length

std::string Text(CDS_HashMap* map, const char* key)
{
    Held k(Str(key));
    CDS_MapElement* e = map ? map->Find(k.get()) : nullptr;
    const char* text = e ? Value_StringText(&e->value) : nullptr;
    return text ? text : "";
}

double Real(CDS_HashMap* map, const char* key)
{
    Held k(Str(key));
    CDS_MapElement* e = map ? map->Find(k.get()) : nullptr;
    return e && Value_Kind(&e->value) == VALUE_REAL ? e->value.real : -999;
}

// The result the game's own builders would make: status -1 without a body.
int32_t BuildResult(HTTP_REQ_CONTEXT* c, void*, int32_t* mapId)
{
    std::string body(reinterpret_cast<char*>(c->body), size_t(c->received));
    CDS_HashMap* headers = DS_Maps.slots[c->headerMap];
    results[c->id] = {c->id, c->received > 0 ? 0.0 : -1.0, double(c->httpStatus), body, Text(headers, "X-Dup")};
    *mapId = DsMap_CreateFromPairs(1, "id", double(c->id), static_cast<const char*>(nullptr));
    return ASYNC_EVENT_HTTP;
}

class HttpTest : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
        results.clear();
        progressLengths.clear();
        progressSizes.clear();
        releaseSlow = false;
        progressSeen = false;
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{7, 62, 1}})},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::Handlers()[1] = [](CInstance*, CInstance*) {
            CDS_HashMap* map = DsMap_Get(AsyncLoadMap);
            if (Real(map, "status") == 1 && Real(map, "contentLength") != -999) {
                progressLengths.push_back(Real(map, "contentLength"));
                progressSizes.push_back(Real(map, "sizeDownloaded"));
                progressSeen = true;
            }
        };
        Run_Start();
    }
    void TearDown() override
    {
        Http_Shutdown();
        AsyncRequest_ForgetAll();
        RunGameFixture<>::TearDown();
    }
    // Steps the game until the request has its result (bounded, in case of a fault).
    void StepUntil(int32_t id)
    {
        for (int i = 0; i < 20000 && !results.count(id); ++i) {
            Run_FrameTick();
            usleep(500);
        }
        ASSERT_TRUE(results.count(id)) << "no result for request " << id;
    }
};

TEST_F(HttpTest, GetPostAndOwnMethodRequests)
{
    LocalServer server;
    HTTP_REQ_CONTEXT* get = Http_Get(server.Url("/hello").c_str(), BuildResult, nullptr, nullptr);
    ASSERT_NE(get, nullptr);
    const int32_t getId = get->id;
    const int32_t postId = Http_Post(server.Url("/echo").c_str(), "a=1&b=2", BuildResult, nullptr, nullptr)->id;
    const int32_t putId = Http_Request(server.Url("/echo").c_str(), "PUT", "X-Test: yes\r\n", "payload", BuildResult,
                                       nullptr, nullptr, -1)->id;
    EXPECT_EQ(postId, getId + 1);
    StepUntil(getId);
    StepUntil(postId);
    StepUntil(putId);
    EXPECT_EQ(results[getId].body, "hello");
    EXPECT_EQ(results[getId].httpStatus, 200);
    EXPECT_EQ(results[getId].dup, "first");  // the first of two equal headers
    EXPECT_EQ(results[postId].httpStatus, 201);
    EXPECT_EQ(results[postId].body, "POST a=1&b=2 application/x-www-form-urlencoded ");
    EXPECT_EQ(results[putId].body, "PUT payload  yes");

    // A response cut short before its body keeps its status and headers.
    const int32_t cutId = Http_Get(server.Url("/cut").c_str(), BuildResult, nullptr, nullptr)->id;
    StepUntil(cutId);
    EXPECT_EQ(results[cutId].httpStatus, 404);
    EXPECT_EQ(results[cutId].dup, "cut");
    EXPECT_EQ(results[cutId].status, -1);
    // A connection reset before the headers end fails the sending: nothing of
    // that answer is kept, and the error names the sending.
    {
        ConsoleCapture console;
        HttpScriptFlag = true;
        const int32_t resetId = Http_Get(server.Url("/reset").c_str(), BuildResult, nullptr, nullptr)->id;
        StepUntil(resetId);
        HttpScriptFlag = false;
        EXPECT_EQ(results[resetId].httpStatus, 200);
        EXPECT_EQ(results[resetId].dup, "");
        EXPECT_EQ(results[resetId].status, -1);
        EXPECT_EQ(console.text.rfind("HttpError:HttpSendRequest: ", 0), 0u) << console.text;
    }

    // A GET names no accepted types (its own header may); the others accept
    // "*/*". No request carries a header about caching: the library keeps no
    // cache, so none is used or filled.
    const std::string accept = server.Url("/accept");
    const std::string cache = server.Url("/cache");
    const struct {
        int32_t id;
        const char* expected;
    } accepts[] = {
        {Http_Get(cache.c_str(), BuildResult, nullptr, nullptr)->id, "none"},
        {Http_Post(cache.c_str(), "a=1", BuildResult, nullptr, nullptr)->id, "none"},
        {Http_Request(cache.c_str(), "PUT", "", "x", BuildResult, nullptr, nullptr, -1)->id, "none"},
        {Http_Get(accept.c_str(), BuildResult, nullptr, nullptr)->id, "none"},
        {Http_Post(accept.c_str(), "a=1", BuildResult, nullptr, nullptr)->id, "*/*"},
        {Http_Request(accept.c_str(), "GET", "", "", BuildResult, nullptr, nullptr, -1)->id, "none"},
        {Http_Request(accept.c_str(), "GET", "Accept: text/plain\r\n", "", BuildResult, nullptr, nullptr, -1)->id,
         "text/plain"},
        {Http_Request(accept.c_str(), "GET", "X-Accept: 1\r\n", "", BuildResult, nullptr, nullptr, -1)->id, "none"},
        {Http_Request(accept.c_str(), "PUT", "", "x", BuildResult, nullptr, nullptr, -1)->id, "*/*"},
        {Http_Request(accept.c_str(), "POST", "", "x", BuildResult, nullptr, nullptr, -1)->id, "*/*"},
    };
    for (const auto& a : accepts) {
        StepUntil(a.id);
        EXPECT_EQ(results[a.id].body, a.expected) << a.id;
    }
}

// A request's own method is sent as given, with or without a body; spaces
// in the URL are escaped, also after the "?".
TEST_F(HttpTest, OwnMethodsAndEscapedSpaces)
{
    LocalServer server;
    struct Row {
        const char* method;
        const char* headers;
        const char* body;
        const char* expected;
    };
    const Row rows[] = {
        {"GET", "", "payload", "GET payload  "},
        {"GET", "", "", "GET   "},
        {"DELETE", "", "payload", "DELETE payload  "},
        {"POST", "", "payload", "POST payload  "},
        // Only a line of the caller's own names a content type.
        {"POST", "X-Test: content-type: no\r\nX-Content-Type: no\r\n", "payload", "POST payload  content-type: no"},
    };
    std::vector<int32_t> ids;
    for (const Row& row : rows)
        ids.push_back(Http_Request(server.Url("/echo").c_str(), row.method, row.headers, row.body, BuildResult, nullptr,
                                   nullptr, -1)->id);
    const int32_t getId = Http_Get(server.Url("/path with space?q=a b").c_str(), BuildResult, nullptr, nullptr)->id;
    const int32_t ownId = Http_Request(server.Url("/path x").c_str(), "GET", "", "", BuildResult, nullptr, nullptr,
                                       -1)->id;
    for (size_t i = 0; i < ids.size(); ++i) {
        StepUntil(ids[i]);
        EXPECT_EQ(results[ids[i]].body, rows[i].expected) << rows[i].method << " " << rows[i].body;
    }
    StepUntil(getId);
    StepUntil(ownId);
    EXPECT_EQ(results[getId].body, "GET /path%20with%20space?q=a%20b");
    EXPECT_EQ(results[ownId].body, "GET /path%20x");
}

TEST_F(HttpTest, ProgressWithoutALengthAndALongBody)
{
    LocalServer server;
    const int32_t id = Http_Get(server.Url("/big").c_str(), BuildResult, nullptr, nullptr)->id;
    StepUntil(id);
    ASSERT_FALSE(progressLengths.empty());
    EXPECT_EQ(progressLengths[0], -1);
    ASSERT_EQ(results[id].body.size(), 300000u);
    EXPECT_EQ(results[id].body.substr(149999, 2), "ab");

    // Progress starts as soon as the headers are in, before any of the body:
    // the server sends the body only after the game has seen one.
    progressLengths.clear();
    progressSizes.clear();
    progressSeen = false;
    const int32_t held = Http_Get(server.Url("/held").c_str(), BuildResult, nullptr, nullptr)->id;
    StepUntil(held);
    ASSERT_FALSE(progressSizes.empty());
    EXPECT_EQ(progressLengths[0], 5);
    EXPECT_EQ(progressSizes[0], 0);
    EXPECT_EQ(results[held].body, "heldx");
}

// A body announced above 1 GiB (1.5 GiB) is given room whole as soon as its
// length is known: in a child whose address space cannot hold that much, the
// room asked for ends it out of memory.
TEST_F(HttpTest, ABodyAnnouncedAboveOneGigabyteIsGivenRoomWhole)
{
#ifndef KW_TEST_UNDER_ASAN  // no address-space limit holds under AddressSanitizer
    EXPECT_EXIT(
        {
            LimitAddressSpaceToOneGiBMore();
            Memory_SuppressOutOfMemoryBox(true);
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the console's lines, for the death test to read
            LocalServer server;
            const int32_t id = Http_Get(server.Url("/announced").c_str(), BuildResult, nullptr, nullptr)->id;
            for (int i = 0; i < 20000 && !results.count(id); ++i) {
                Run_FrameTick();
                usleep(500);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 16106127[0-9][0-9] bytes");
#endif
}

// A port that was free a moment ago: nothing listens there.
std::string RefusedUrl()
{
    int port = 0;
    close(LoopbackSocket_Bind(&port));
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

// A host nobody answers on, and a URL that cannot be split into its parts:
// that one's splitting error goes to the console at once, then the
// connection without a host fails as the refused one does.
TEST_F(HttpTest, ARefusedConnectionEndsWithStatusMinusOne)
{
    const struct {
        std::string url;
        const char* console;
    } rows[] = {
        {RefusedUrl(), "HttpError:InternetConnect: "},
        {"not a url", "InternetCanonicalizeUrl: "},
    };
    for (const auto& row : rows) {
        ConsoleCapture console;
        HttpScriptFlag = true;
        const int32_t id = Http_Get(row.url.c_str(), BuildResult, nullptr, nullptr)->id;
        StepUntil(id);
        HttpScriptFlag = false;
        EXPECT_EQ(results[id].status, -1) << row.url;
        EXPECT_EQ(results[id].httpStatus, 200) << row.url;
        EXPECT_EQ(console.text.rfind(row.console, 0), 0u) << console.text;
        const size_t stored = console.text.find("HttpError:InternetConnect: ");
        EXPECT_NE(stored, std::string::npos) << console.text;
        EXPECT_EQ(console.text.find("InternetCanonicalizeUrl"), row.url == "not a url" ? 0 : std::string::npos)
            << console.text;
    }
}

TEST_F(HttpTest, AnEndedWorkerMovedIntoAFreedSlotIsPolledInTheNextStep)
{
    const std::string url = RefusedUrl();
    auto* first = static_cast<HTTP_REQ_CONTEXT_WIN32*>(Http_Get(url.c_str(), BuildResult, nullptr, nullptr));
    auto* second = static_cast<HTTP_REQ_CONTEXT_WIN32*>(Http_Get(url.c_str(), BuildResult, nullptr, nullptr));
    for (int i = 0; i < 20000 && !(first->threadDone && second->threadDone); ++i) usleep(500);
    ASSERT_TRUE(first->threadDone && second->threadDone);
    ASSERT_EQ(Http_RunningCount(), 2);
    // Both have ended; the second moves into the first one's slot and waits a step.
    Http_PollThreads();
    EXPECT_EQ(Http_RunningCount(), 1);
    EXPECT_EQ(first->state, ASYNC_STATE_COMPLETE);
    EXPECT_NE(second->state, ASYNC_STATE_COMPLETE);
    Http_PollThreads();
    EXPECT_EQ(Http_RunningCount(), 0);
    EXPECT_EQ(second->state, ASYNC_STATE_COMPLETE);
}

TEST_F(HttpTest, ANinthRequestWaitsForAFreeWorker)
{
    LocalServer server;
    std::vector<int32_t> ids;
    std::vector<HTTP_REQ_CONTEXT*> requests;
    for (int i = 0; i < 9; ++i) {
        requests.push_back(Http_Get(server.Url("/slow").c_str(), BuildResult, nullptr, nullptr));
        ids.push_back(requests.back()->id);
    }
    EXPECT_EQ(Http_RunningCount(), 8);
    EXPECT_EQ(requests[8]->state, ASYNC_STATE_WAIT_GET);
    releaseSlow = true;
    for (int32_t id : ids) StepUntil(id);
    for (int32_t id : ids) EXPECT_EQ(results[id].body, "slow");
    EXPECT_EQ(Http_RunningCount(), 0);
}

}  // namespace
