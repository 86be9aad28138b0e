// The usage report: its text from known facts, the request's address (data
// that decodes back to the text, the validation digest) and when a report
// goes out at all. Requests go only to a server on 127.0.0.1 run here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/base64.h"
#include "engine/base/memory_manager.h"
#include "engine/input/gamepad.h"
#include "engine/services/async_requests.h"
#include "engine/services/http.h"
#include "engine/services/md5.h"
#include "engine/world/archive.h"
#include "engine/world/usage_report.h"
#include "tests/support/loopback_listener.h"

namespace {

std::string Owned(char* text)
{
    std::string copy = text ? text : "";
    KW_FREE(text);
    return copy;
}

std::string UrlDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The query value of key in a URL.
std::string QueryValue(const std::string& url, const std::string& key)
{
    const size_t at = url.find(key + "=");
    if (at == std::string::npos) return "";
    const size_t end = url.find('&', at);
    return url.substr(at + key.size() + 1, end == std::string::npos ? std::string::npos : end - at - key.size() - 1);
}

std::string Inflate(const std::string& base64)
{
    std::vector<unsigned char> packed(base64.size());
    const size_t n = Base64_Decode(base64.c_str(), packed.size(), packed.data(), false);
    std::vector<Bytef> text(65536);
    uLongf length = uLongf(text.size());
    if (uncompress(text.data(), &length, packed.data(), uLong(n)) != Z_OK) return "<not deflate>";
    return std::string(reinterpret_cast<char*>(text.data()), length);
}

// Answers one request on 127.0.0.1 and hands over its request line.
class OneShotServer {
public:
    OneShotServer()
    {
        listener = LoopbackListener_Open(4, &port);
        requestLine = line.get_future();
        server = std::thread([this] { Serve(); });
    }
    ~OneShotServer()
    {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        server.join();
    }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::future<std::string> requestLine;

private:
    void Serve()
    {
        pollfd p = {listener, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) return line.set_value("");
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) return line.set_value("");
        std::string request;
        char chunk[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = read(client, chunk, sizeof chunk);
            if (n <= 0) break;
            request.append(chunk, size_t(n));
        }
        const char answer[] = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
        (void)!write(client, answer, sizeof answer - 1);
        close(client);
        line.set_value(request.substr(0, request.find("\r\n")));
    }

    int listener = -1;
    int port = 0;
    std::promise<std::string> line;
    std::thread server;
};

class UsageReportTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedName = GameName;
        GameName = const_cast<char*>("Lawnsiege");
        std::memcpy(savedGuid, GameGuid, sizeof savedGuid);
        const uint8_t guid[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0, 1, 2, 3, 4, 5, 6, 7};
        std::memcpy(GameGuid, guid, 16);
        savedSlots = GamepadSlots;
        savedCount = GamepadCount;
        pads[0] = new CGamepadDevice(17, 4);
        pads[0]->connected = true;
        pads[1] = new CGamepadDevice(11, 6);
        GamepadSlots = pads;
        GamepadCount = 2;
        savedEndpoint = UsageReport_Endpoint;
        UsageReport_Reset();
    }
    void TearDown() override
    {
        Http_Shutdown();
        AsyncRequest_ForgetAll();
        UsageReport_Record = {0, {}};
        UsageReport_Endpoint = savedEndpoint;
        UsageReport_Reset();
        GamepadSlots = savedSlots;
        GamepadCount = savedCount;
        delete pads[0];
        delete pads[1];
        GameName = savedName;
        std::memcpy(GameGuid, savedGuid, sizeof savedGuid);
    }

    static int32_t Requests()
    {
        int32_t n = 0;
        for (HTTP_REQ_CONTEXT* r = AsyncRequestList; r; r = r->next) ++n;
        return n;
    }

    char* savedName = nullptr;
    uint64_t savedGuid[2] = {};
    CGamepadDevice* pads[2] = {};
    CGamepadDevice** savedSlots = nullptr;
    int32_t savedCount = 0;
    const char* savedEndpoint = nullptr;
};

// The validation a report's data carries: two bytes of the MD5 of the data
// between the two words, from byte `first` of the digest, in hex.
std::string Validation(const std::string& data, int first)
{
    Md5Context md5;
    Md5_Init(&md5);
    const std::string validated = "lawns" + data + "siege";
    Md5_Update(&md5, validated.data(), uint32_t(validated.size()));
    Md5_Final(&md5);
    char hex[5];
    std::snprintf(hex, sizeof hex, "%02x%02x", md5.digest[first], md5.digest[first + 1]);
    return hex;
}

}  // namespace

TEST(UrlEncodeTest, KeepsUnreservedCharactersAndEscapesTheRest)
{
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"a b", "a%20b"},
        {"Az09-._~", "Az09-._~"},
        {"a+b/c=", "a%2Bb%2Fc%3D"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Owned(Url_Encode(c.text)), c.encoded) << c.text;
}

TEST_F(UsageReportTest, TextListsTheFactsInOrder)
{
    UsageReport_Record.enabled = 1;
    for (int i = 0; i < 16; ++i) UsageReport_Record.gameId[i] = uint8_t(0xF0 + i);
    const std::string text = Owned(UsageReport_BuildText());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.substr(text.size() - 2), "\"}");
    EXPECT_EQ(text.find("\"mID\" : \""), 1u);
    EXPECT_NE(text.find("\"mUS\" : \"0123456789abcdef0001020304050607\", "), std::string::npos);
    EXPECT_NE(text.find("\"mGM\" : \"f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff\", "), std::string::npos);
    EXPECT_NE(text.find("\"gN\" : \"Lawnsiege\", "), std::string::npos);
    // Two slots, the first connected: its bit highest, one more shift at the end.
    EXPECT_NE(text.find("\"gpad\" : \"2,0x00000004,(17,4),\"}"), std::string::npos);
    size_t last = 0;
    for (const char* key : {"mID", "mUS", "mGM", "gN", "gV", "osT", "osV", "osL", "osR", "cpu", "cpuN", "win", "dpi",
                            "micN", "aud", "gpad"}) {
        const size_t at = text.find("\"" + std::string(key) + "\" : ");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last > 0 ? last : 0) << key;
        last = at;
    }
}

TEST_F(UsageReportTest, AddressCarriesTheTextAndItsValidation)
{
    const std::string report = "{\"gN\" : \"x y\"}";
    const std::string url = Owned(UsageReport_BuildUrl("https://reports.example", report.c_str(), 3));
    EXPECT_EQ(url.rfind("https://reports.example/pingback?data=", 0), 0u);
    const std::string data = UrlDecode(QueryValue(url, "data"));
    EXPECT_EQ(Inflate(data), report);
    EXPECT_EQ(QueryValue(url, "validate"), Validation(data, 3));
}

// A text whose compression does not fit its buffer (twice its length and
// four bytes: too small for one or two characters) sends the compressed
// bytes made before the compression failed, the start of its whole stream,
// and its validation is taken over them. (Nothing was sent.)
TEST_F(UsageReportTest, ACompressionThatFailsSendsTheBytesItMade)
{
    for (const std::string report : {"{", "{}"}) {
        SCOPED_TRACE(report);
        std::vector<Bytef> whole(64);
        uLongf wholeLength = uLongf(whole.size());
        ASSERT_EQ(compress2(whole.data(), &wholeLength, reinterpret_cast<const Bytef*>(report.data()),
                            uLong(report.size()), 9),
                  Z_OK);
        const size_t buffer = report.size() * 2 + 4;
        ASSERT_GT(wholeLength, buffer);  // the compression fails
        const std::string url = Owned(UsageReport_BuildUrl("https://reports.example", report.c_str(), 0));
        const std::string data = UrlDecode(QueryValue(url, "data"));
        std::vector<unsigned char> sent(data.size() + 4);
        sent.resize(Base64_Decode(data.c_str(), sent.size(), sent.data(), false));
        EXPECT_EQ(sent, std::vector<unsigned char>(whole.begin(), whole.begin() + long(buffer)));
        EXPECT_EQ(QueryValue(url, "validate"), Validation(data, 0));
    }
}

TEST_F(UsageReportTest, SentOnceAndOnlyWhenTheHeaderAsks)
{
    OneShotServer server;
    const std::string endpoint = server.Endpoint();
    UsageReport_Endpoint = endpoint.c_str();
    UsageReport_Send();  // no record: nothing built, nothing sent
    EXPECT_EQ(Requests(), 0);

    UsageReport_Record.enabled = 1;
    UsageReport_Send();
    EXPECT_EQ(Requests(), 1);
    UsageReport_Send();  // never a second time
    EXPECT_EQ(Requests(), 1);
    ASSERT_EQ(server.requestLine.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const std::string line = server.requestLine.get();
    EXPECT_EQ(line.rfind("GET /pingback?data=", 0), 0u) << line;
    const std::string path = line.substr(4, line.rfind(' ') - 4);
    EXPECT_EQ(Inflate(UrlDecode(QueryValue(path, "data"))).substr(0, 9), "{\"mID\" : ");
}

TEST_F(UsageReportTest, NothingGoesOutInTheClearToAnotherMachine)
{
    UsageReport_Record.enabled = 1;
    for (const char* endpoint : {"http://reports.example", "ftp://127.0.0.1", "https://", "http://127.0.0.1.example"}) {
        UsageReport_Reset();
        UsageReport_Endpoint = endpoint;
        UsageReport_Send();
        EXPECT_EQ(Requests(), 0) << endpoint;
    }
}
