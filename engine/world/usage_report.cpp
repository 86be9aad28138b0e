#include "engine/world/usage_report.h"

#include <zlib.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/base64.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/device_globals.h"
#include "engine/input/gamepad.h"
#include "engine/services/http.h"
#include "engine/services/md5.h"
#include "engine/services/os_queries.h"
#include "engine/services/random.h"
#include "engine/world/archive.h"

UsageReportRecord UsageReport_Record = {0, {}};
const char* UsageReport_Endpoint = "https://usage.lawnsiege.invalid";

namespace {

bool Sent = false;

// The validation digest's two fixed words, around the Base64 text.
constexpr const char* kValidationHead = "lawns";
constexpr const char* kValidationTail = "siege";

void Member(std::string& text, const char* key, const std::string& value)
{
    text += "\"";
    text += key;
    text += "\" : \"";
    text += value;
    text += "\", ";
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

uint32_t HeaderWord(uint32_t offset)
{
    if (!GameHeader) return 0;
    uint32_t word;
    std::memcpy(&word, GameHeader + offset, 4);
    return word;
}

// Only TLS, or plain http to this machine's loopback.
bool EndpointAllowed(const char* endpoint)
{
    if (!endpoint) return false;
    if (std::strncmp(endpoint, "https://", 8) == 0) return endpoint[8] != 0;
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                                 "http://[::1]:", "http://[::1]/"})
        if (std::strncmp(endpoint, loopback, std::strlen(loopback)) == 0) return true;
    return false;
}

}  // namespace

char* Url_Encode(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~')
            out += char(c);
        else
            out += Format("%%%02X", c);
    }
    return KW_COPY_TEXT(out.c_str());
}

char* UsageReport_BuildText()
{
    std::string text = "{";
    char* machine = nullptr;
    OS_GetMachineId(&machine);
    Member(text, "mID", Md5_HexDigest(machine ? machine : "", machine ? std::strlen(machine) : 0));
    KW_FREE(machine);
    uint8_t guid[16];
    std::memcpy(guid, GameGuid, 16);
    Member(text, "mUS", Digest_Hex(guid, 16));
    Member(text, "mGM", Digest_Hex(UsageReport_Record.gameId, 16));
    Member(text, "gN", GameName ? GameName : "");
    Member(text, "gV",
           Format("%d.%d.%d.%d", int(HeaderWord(44)), int(HeaderWord(48)), int(HeaderWord(52)), int(HeaderWord(56))));
    Member(text, "osT", Format("%d", int(OS_GetPlatformType())));
    const double version = OS_GetVersion();
    Member(text, "osV", version == std::floor(version) ? Format("0x%08x", unsigned(int64_t(version)))
                                                       : Format("%f", version));
    Member(text, "osL", OS_GetLanguage());
    char* region = OS_GetRegion();
    Member(text, "osR", region ? region : "");
    KW_FREE(region);
    char* hardware = OS_BuildHardwareReport();
    if (hardware) text += hardware;
    KW_FREE(hardware);
    Member(text, "win", Format("%d,%d", int(BackBufferWidth), int(BackBufferHeight)));
    Member(text, "dpi", Format("%.2f,%.2f", Display_GetDpiX(), Display_GetDpiY()));
    Member(text, "micN", Format("%d", int(Audio_GetRecorderCount())));
    const char* device = Audio_GetDeviceName();
    Member(text, "aud", device ? device : "");
    uint32_t mask = 0;
    std::string pads;
    for (int32_t i = 0; i < GamepadCount; ++i) {
        const CGamepadDevice* pad = GamepadSlots ? GamepadSlots[i] : nullptr;
        const bool connected = pad && pad->connected;
        mask = (mask << 1) | (connected ? 1u : 0u);
        if (connected) pads += Format("(%d,%d),", int(pad->buttonCount), int(pad->axisCount));
    }
    mask <<= 1;
    // The last member ends the list: no comma after it.
    text += "\"gpad\" : \"" + Format("%d,0x%08x,", int(GamepadCount), mask) + pads + "\"}";
    return KW_COPY_TEXT(text.c_str());
}

char* UsageReport_BuildUrl(const char* endpoint, const char* report, int32_t digestOffset)
{
    const size_t length = std::strlen(report);
    std::vector<uint8_t> packed(length * 2 + 4);
    // A compression that fails (its buffer too small for a text of a few
    // characters) sends the bytes it made before it failed.
    uLong packedLength = 0;
    z_stream stream{};
    if (deflateInit(&stream, 9) == Z_OK) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(report));
        stream.avail_in = uInt(length);
        stream.next_out = packed.data();
        stream.avail_out = uInt(packed.size());
        deflate(&stream, Z_FINISH);
        packedLength = stream.total_out;
        deflateEnd(&stream);
    }
    std::vector<char> base64(4 * ((packedLength + 2) / 3) + 1);
    Base64_Encode(packed.data(), packedLength, base64.data());
    const std::string signedText = std::string(kValidationHead) + base64.data() + kValidationTail;
    Md5Context context;
    Md5_Init(&context);
    Md5_Update(&context, signedText.data(), uint32_t(signedText.size()));
    Md5_Final(&context);
    if (digestOffset < 0 || digestOffset > 11) digestOffset = 0;
    const std::string validate = Digest_Hex(context.digest + digestOffset, 2);
    char* data = Url_Encode(base64.data());
    std::string url = std::string(endpoint ? endpoint : "") + "/pingback?data=" + data + "&validate=" + validate;
    KW_FREE(data);
    return KW_COPY_TEXT(url.c_str());
}

void UsageReport_Send()
{
    if (UsageReport_Record.enabled == 0) return;
    if (Sent) return;
    Sent = true;
    if (!EndpointAllowed(UsageReport_Endpoint)) return;
    char* report = UsageReport_BuildText();
    char* url = UsageReport_BuildUrl(UsageReport_Endpoint, report, int32_t(Random_Int(12)));
    Http_Get(url, nullptr, nullptr, nullptr);
    KW_FREE(url);
    KW_FREE(report);
}

void UsageReport_Step() { UsageReport_Send(); }

void UsageReport_Reset() { Sent = false; }
