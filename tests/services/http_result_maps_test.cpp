// The maps the HTTP built-ins hand to the asynchronous HTTP event: the text,
// file and buffer results of one answer from a server on 127.0.0.1, and an
// http_request whose body is an empty text (no buffer named); and what the
// built-ins send, as a server on 127.0.0.1 echoes it: empty POST bodies, the
// escaped URL, the header map's lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/directory_services.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/services/http.h"
#include "engine/world/step_dispatch.h"
#include "tests/services/ds_test_support.h"
#include "tests/services/io_test_support.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/builtin_result_kind.h"
#include "tests/support/run_game_fixture.h"

namespace {

// Answers every request with the five bytes "hello".
class HelloServer : public LoopbackHttpServer {
public:
    HelloServer() : LoopbackHttpServer([](int client, const std::string&) { Send(client, Ok("hello")); }) {}
    std::string Url() const { return LoopbackHttpServer::Url("/hello"); }
};

// Answers every request with the request itself as its body: the request
// line, the headers and as much of the body as its Content-Length names.
class EchoServer : public LoopbackHttpServer {
public:
    EchoServer() : LoopbackHttpServer([](int client, const std::string& request) { Send(client, Ok(request)); }) {}
};

// Standard input replaced by a pipe holding a few bytes, for as long as it lives.
class StandardInputPipe {
public:
    explicit StandardInputPipe(const std::string& bytes)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        (void)!write(ends[1], bytes.data(), bytes.size());
        close(ends[1]);
        saved = dup(0);
        dup2(ends[0], 0);
        close(ends[0]);
        clearerr(stdin);
    }
    ~StandardInputPipe()
    {
        dup2(saved, 0);
        close(saved);
        clearerr(stdin);
    }

private:
    int saved = -1;
};

// One delivered map: every key with its value as text or real, and the kind
// typeof names for it.
struct Delivered {
    std::map<std::string, std::string> texts;
    std::map<std::string, double> reals;
    std::map<std::string, std::string> kinds;
};
std::map<int32_t, Delivered> delivered;

void Capture()
{
    CDS_HashMap* map = DsMap_Get(AsyncLoadMap);
    if (!map) return;
    Delivered d;
    int32_t id = -1;
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        const std::string key = Value_StringText(&n->element.key);
        const RValue& v = n->element.value;
        if (Value_Kind(&v) == VALUE_STRING) d.texts[key] = Value_StringText(&v) ? Value_StringText(&v) : "";
        else d.reals[key] = v.real;
        d.kinds[key] = Builtin_TypeOf(v);
        if (key == "id") id = int32_t(v.real);
    }
    if (d.reals.count("status") && d.reals["status"] == 1) return;  // a progress report
    delivered[id] = d;
}

RValue CallBuiltin(const char* name, std::vector<RValue> args)
{
    const int32_t index = Code_Function_Find(name);
    EXPECT_GE(index, 0) << name;
    RValue result = Value_Undefined();
    Code_Function_Entry(index)->entryPoint(result, nullptr, nullptr, int(args.size()), args.data());
    for (RValue& a : args) Value_Clear(&a);
    return result;
}

// A save area of its own: the file results land there, and go with it.
class HttpResultMaps : public RunGameFixture<SaveAreaTest> {
protected:
    void SetUp() override
    {
        RunGameFixture<SaveAreaTest>::SetUp();
        SaveAreaTest::SetUp();
        if (Code_Function_Find("http_request") < 0) BuiltinRows_Register(HttpBuiltins_Rows());
        delivered.clear();
        ArchiveDescription game = RunGame::Game({RunGame::Object("obj_a", {{7, 62, 1}})},
                                                {RunGame::Room("room0", {RunGame::Placed(0, 100001)})});
        ASSERT_TRUE(RunGame::Load(game));
        RunGame::Handlers()[1] = [](CInstance*, CInstance*) { Capture(); };
        Run_Start();
    }
    void TearDown() override
    {
        Http_Shutdown();
        AsyncRequest_ForgetAll();
        SaveAreaTest::TearDown();
        RunGameFixture<SaveAreaTest>::TearDown();
    }
    void StepUntil(int32_t id)
    {
        for (int i = 0; i < 20000 && !delivered.count(id); ++i) {
            Run_FrameTick();
            usleep(500);
        }
        ASSERT_TRUE(delivered.count(id)) << "no map for request " << id;
    }
};

TEST_F(HttpResultMaps, TextFileAndBufferResults)
{
    HelloServer server;
    const int32_t text = int32_t(CallBuiltin("http_get", {Str(server.Url().c_str())}).real);
    const int32_t file = int32_t(CallBuiltin("http_get_file", {Str(server.Url().c_str()), Str("maps/got.txt")}).real);
    const int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    Buffer_Get(buffer)->position = 0;
    const int32_t headers = DsMap_CreateFromPairs(0);
    const int32_t intoBuffer = int32_t(
        CallBuiltin("http_request", {Str(server.Url().c_str()), Str("GET"), Value_Real(headers), Value_Real(buffer)})
            .real);
    ASSERT_GE(text, 0);
    EXPECT_EQ(file, text + 1);
    EXPECT_EQ(intoBuffer, text + 2);
    StepUntil(text);
    StepUntil(file);
    StepUntil(intoBuffer);

    // Every value is a number but the URL and a text or file result.
    const std::map<std::string, std::string> kinds = {
        {"id", "number"}, {"url", "string"}, {"result", "string"}, {"http_status", "number"},
        {"response_headers", "number"}, {"status", "number"}};
    EXPECT_EQ(delivered[text].kinds, kinds);
    EXPECT_EQ(delivered[file].kinds, kinds);
    std::map<std::string, std::string> bufferKinds = kinds;
    bufferKinds["result"] = "number";
    bufferKinds["contentLength"] = bufferKinds["sizeDownloaded"] = "number";
    EXPECT_EQ(delivered[intoBuffer].kinds, bufferKinds);
    // The request ids are numbers, as typeof names them.
    const std::string url = server.Url();
    EXPECT_EQ(Builtin_ResultKind("http_get", {Str(url.c_str())}), "number");
    EXPECT_EQ(Builtin_ResultKind("http_post_string", {Str(url.c_str()), Str("a=1")}), "number");
    StepUntil(intoBuffer + 1);
    StepUntil(intoBuffer + 2);

    Delivered& t = delivered[text];
    EXPECT_EQ(t.texts["url"], server.Url());
    EXPECT_EQ(t.texts["result"], "hello");
    EXPECT_EQ(t.reals["http_status"], 200);
    EXPECT_EQ(t.reals["status"], 0);
    EXPECT_TRUE(t.reals.count("response_headers"));
    EXPECT_FALSE(t.reals.count("contentLength"));
    EXPECT_EQ(t.texts.size() + t.reals.size(), 6u);

    char path[1024];
    Path_MapToSaveArea(path, sizeof path, "maps/got.txt");
    Delivered& f = delivered[file];
    EXPECT_EQ(f.texts["result"], path);
    EXPECT_EQ(f.reals["status"], 0);
    EXPECT_EQ(f.texts.size() + f.reals.size(), 6u);
    std::ifstream written(path, std::ios::binary);
    std::stringstream content;
    content << written.rdbuf();
    EXPECT_EQ(content.str(), "hello");
    std::remove(path);

    Delivered& b = delivered[intoBuffer];
    EXPECT_EQ(b.reals["result"], 5);  // the buffer's position after the body
    EXPECT_EQ(b.reals["contentLength"], 5);
    EXPECT_EQ(b.reals["sizeDownloaded"], 5);
    EXPECT_EQ(b.reals["status"], 0);
    EXPECT_EQ(b.texts.size() + b.reals.size(), 8u);
    EXPECT_EQ(Buffer_Get(buffer)->position, 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Buffer_Get(buffer)->data), 5), "hello");
    Buffer_Free(buffer);
    DsMap_Destroy(headers);
}

// The file result goes to a save-area path past 1024 bytes as the whole-file
// functions take it (up to their 2048).
TEST_F(HttpResultMaps, AFileResultTakesAPathOfAnyLengthTheFileFunctionsTake)
{
    HelloServer server;
    std::string name = "long/";
    while (name.size() < 1400) name += std::string(200, 'd') + "/";
    name += "got.txt";
    const int32_t file = int32_t(CallBuiltin("http_get_file", {Str(server.Url().c_str()), Str(name.c_str())}).real);
    StepUntil(file);
    char path[FILE_PATH_CAPACITY];
    Path_MapToSaveArea(path, sizeof path, name.c_str());
    ASSERT_GT(std::strlen(path), 1024u);
    EXPECT_EQ(delivered[file].texts["result"], path);
    EXPECT_EQ(delivered[file].reals["status"], 0);
    std::ifstream written(path, std::ios::binary);
    std::stringstream content;
    content << written.rdbuf();
    EXPECT_EQ(content.str(), "hello");
    Path_MapToSaveArea(path, sizeof path, "long");
    Directory_DeleteTree(path);
}

TEST_F(HttpResultMaps, AnEmptyTextBodyNamesNoBuffer)
{
    HelloServer server;
    // Buffer 0 exists and stands at 0: read as a number, "" would name it.
    const int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    ASSERT_EQ(buffer, 0);
    const int32_t headers = DsMap_CreateFromPairs(0);
    const int32_t id = int32_t(
        CallBuiltin("http_request", {Str(server.Url().c_str()), Str("GET"), Value_Real(headers), Str("")}).real);
    ASSERT_GE(id, 0);
    StepUntil(id);
    Delivered& d = delivered[id];
    EXPECT_EQ(d.texts["result"], "hello");  // the answer comes back as text
    EXPECT_FALSE(d.reals.count("contentLength"));
    EXPECT_EQ(Buffer_Get(buffer)->position, 0);  // the buffer is untouched
    Buffer_Free(buffer);
    DsMap_Destroy(headers);
}

// A POST with nothing to send goes out with an empty body of length 0,
// whichever way the script asks for it; the program's standard input is
// never sent in its place.
TEST_F(HttpResultMaps, APostWithoutABodySendsAnEmptyOne)
{
    EchoServer server;
    StandardInputPipe input("FROM-STANDARD-INPUT");
    const int32_t headers = DsMap_CreateFromPairs(0);
    const int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    Buffer_Get(buffer)->position = 0;
    struct Row {
        const char* what;
        int32_t id;
    };
    const Row rows[] = {
        {"http_request with an empty text",
         int32_t(CallBuiltin("http_request", {Str(server.Url("/a").c_str()), Str("POST"), Value_Real(headers), Str("")})
                     .real)},
        {"http_post_string with an empty text",
         int32_t(CallBuiltin("http_post_string", {Str(server.Url("/b").c_str()), Str("")}).real)},
        {"http_request into a buffer at position 0",
         int32_t(CallBuiltin("http_request",
                             {Str(server.Url("/c").c_str()), Str("POST"), Value_Real(headers), Value_Real(buffer)})
                     .real)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_GE(row.id, 0);
        StepUntil(row.id);
        std::string echoed = delivered[row.id].texts["result"];
        if (echoed.empty() && Buffer_Get(buffer)->position > 0)
            echoed.assign(reinterpret_cast<const char*>(Buffer_Get(buffer)->data), size_t(Buffer_Get(buffer)->position));
        EXPECT_EQ(echoed.rfind("POST ", 0), 0u) << echoed;
        EXPECT_NE(echoed.find("\r\nContent-Length: 0\r\n"), std::string::npos) << echoed;
        EXPECT_EQ(echoed.find("Transfer-Encoding"), std::string::npos) << echoed;
        EXPECT_EQ(echoed.find("FROM-STANDARD-INPUT"), std::string::npos) << echoed;
    }
    Buffer_Free(buffer);
    DsMap_Destroy(headers);
}

// Every character a URL may not carry raw is escaped, in the path and in the
// query; escapes already there, and the reserved delimiters, stay as given.
TEST_F(HttpResultMaps, CharactersAURLMayNotCarryRawAreEscaped)
{
    EchoServer server;
    struct Row {
        std::string path, sent;
    };
    const Row rows[] = {
        {"/a b", "/a%20b"},
        {"/q\"<>|{}^\\`", "/q%22%3C%3E%7C%7B%7D%5E%5C%60"},
        {"/tab\there", "/tab%09here"},
        {"/caf\xC3\xA9", "/caf%C3%A9"},
        {"/100%", "/100%25"},
        {"/%41%2fkept", "/%41%2fkept"},
        {"/p?x=1&y={2}", "/p?x=1&y=%7B2%7D"},
        {"/r:@!$&'()*+,;=~-._", "/r:@!$&'()*+,;=~-._"},
    };
    std::vector<int32_t> ids;
    for (const Row& row : rows) ids.push_back(int32_t(CallBuiltin("http_get", {Str(server.Url(row.path).c_str())}).real));
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(rows[i].path);
        StepUntil(ids[i]);
        const std::string& echoed = delivered[ids[i]].texts["result"];
        EXPECT_EQ(echoed.substr(0, echoed.find("\r\n")), "GET " + rows[i].sent + " HTTP/1.1");
    }
}

// The header map's keys and values that are not strings go out in their
// text form; a Content-Length given as a number also sets how many bytes of
// the buffer are sent.
TEST_F(HttpResultMaps, HeaderNumbersAreWrittenAsText)
{
    EchoServer server;
    const int32_t headers = DsMap_CreateFromPairs(2, "X-Count", 12.0, static_cast<const char*>(nullptr),
                                                  "Content-Length", 4.0, static_cast<const char*>(nullptr));
    {
        DsMutexGuard lock;
        RValue key = Value_Real(7), value = Str("seven");
        DsMap_Get(headers)->Add(&key, &value);
        Value_Clear(&value);
    }
    const int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    Buffer* b = Buffer_Get(buffer);
    std::memcpy(b->data, "bodyEXTRA", 9);
    b->usedSize = 9;
    b->position = 9;
    const int32_t id = int32_t(CallBuiltin("http_request", {Str(server.Url("/h").c_str()), Str("PUT"),
                                                            Value_Real(headers), Value_Real(buffer)})
                                   .real);
    StepUntil(id);
    const std::string& echoed = delivered[id].texts["result"];
    EXPECT_NE(echoed.find("\r\nX-Count: 12\r\n"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("\r\n7: seven\r\n"), std::string::npos) << echoed;
    EXPECT_NE(echoed.find("\r\nContent-Length: 4\r\n"), std::string::npos) << echoed;
    EXPECT_EQ(echoed.substr(echoed.find("\r\n\r\n") + 4), "body");
    Buffer_Free(buffer);
    DsMap_Destroy(headers);
}

}  // namespace
