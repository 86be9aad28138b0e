// The maps the HTTP built-ins hand to the asynchronous HTTP event: the text,
// file and buffer results of one answer from a server on 127.0.0.1, and an
// http_request whose body is an empty text (no buffer named).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/services/buffer.h"
#include "engine/services/buffer_table.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_table.h"
#include "engine/services/file_builtins.h"
#include "engine/services/file_io.h"
#include "engine/services/http.h"
#include "engine/world/step_dispatch.h"
#include "tests/services/ds_test_support.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/run_game_fixture.h"

namespace {

// Answers every request with the five bytes "hello".
class HelloServer {
public:
    HelloServer()
    {
        listener = LoopbackListener_Open(8, &port);
        acceptor = std::thread([this] {
            for (;;) {
                const int client = accept(listener, nullptr, nullptr);
                if (client < 0) return;
                std::string request;
                char chunk[4096];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = read(client, chunk, sizeof chunk);
                    if (n <= 0) break;
                    request.append(chunk, size_t(n));
                }
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
                (void)!write(client, answer.data(), answer.size());
                close(client);
            }
        });
    }
    ~HelloServer()
    {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        acceptor.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/hello"; }

private:
    int listener = -1;
    int port = 0;
    std::thread acceptor;
};

// One delivered map: every key with its value as text or real.
struct Delivered {
    std::map<std::string, std::string> texts;
    std::map<std::string, double> reals;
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

class HttpResultMaps : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture<>::SetUp();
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
        RunGameFixture<>::TearDown();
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

}  // namespace
