#include "engine/services/ds_map_secure.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/base/base64.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_json.h"
#include "engine/services/ds_neighbour_services.h"
#include "engine/services/sha1.h"

namespace {

constexpr size_t TagLength = 80;

// The machine's identity as systemd and D-Bus keep it; the same on every run.
// It is only ever fed to SHA-1 together with this program's own prefixes, so
// neither the identity nor anything reversible to it lands in a file.
std::string MachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line) && !line.empty()) return line;
    }
    return std::string();
}

void Digest(const std::string& text, uint32_t out[5])
{
    Sha1Context c;
    Sha1_Reset(&c);
    Sha1_Input(&c, text.data(), uint32_t(text.size()));
    Sha1_Result(&c);
    std::memcpy(out, c.messageDigest, sizeof c.messageDigest);
}
}  // namespace

char* DsMapSecure_ComputeDigest()
{
    std::string id = MachineId();
    uint32_t first[5], second[5];
    Digest("Lawnsiege secure ds_map, first half\n" + id, first);
    Digest("Lawnsiege secure ds_map, second half\n" + id, second);
    char* tag = static_cast<char*>(Mem_Alloc(TagLength + 1));
    for (int i = 0; i < 5; ++i) {
        std::snprintf(tag + 16 * i, 9, "%08x", first[i]);
        std::snprintf(tag + 16 * i + 8, 9, "%08x", second[i]);
    }
    tag[TagLength] = 0;
    return tag;
}

bool DsMapSecure_CheckDigest(const char* text)
{
    char* tag = DsMapSecure_ComputeDigest();
    bool same = std::strncmp(text, tag, TagLength) == 0 && std::strlen(text) >= TagLength;
    Mem_Free(tag);
    return same;
}

char* DsMapSecure_MakeContent(int32_t mapId, uint32_t* length)
{
    char* tag = DsMapSecure_ComputeDigest();
    char* json = nullptr;
    Json_EncodeMap(mapId, &json);
    const char* text = json ? json : "{ }";
    size_t n = std::strlen(text) + 1;  // the terminating NUL is encoded too
    size_t encoded = 4 * ((n + 2) / 3);
    char* content = static_cast<char*>(Mem_Alloc(TagLength + encoded + 1));
    std::memcpy(content, tag, TagLength);
    Base64_Encode(text, n, content + TagLength);
    if (json) Mem_Free(json);
    Mem_Free(tag);
    *length = uint32_t(TagLength + encoded);
    return content;
}

int32_t DsMapSecure_LoadContent(const char* bytes, uint32_t size)
{
    char tag[TagLength + 1] = {};
    std::memcpy(tag, bytes, size < TagLength ? size : TagLength);
    if (!DsMapSecure_CheckDigest(tag)) return -1;
    size_t restLength = size - TagLength;
    char* rest = static_cast<char*>(Mem_Alloc(restLength + 1));
    std::memcpy(rest, bytes + TagLength, restLength);
    rest[restLength] = 0;
    size_t capacity = (restLength + 1) * 3 / 4 + 4;
    unsigned char* decoded = static_cast<unsigned char*>(Mem_Alloc(capacity));
    std::memset(decoded, 0, capacity);
    Base64_Decode(rest, capacity, decoded, true);
    int32_t id = Json_DecodeToMap(reinterpret_cast<const char*>(decoded), -1);
    Mem_Free(decoded);
    Mem_Free(rest);
    return id;
}

void F_DsMapSecureSave(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Ds_SetResultReal(result, 0.0);
    int32_t id = VTGI32(args, 0);
    const char* name = VTGS(args, 1);
    uint32_t length;
    char* content = DsMapSecure_MakeContent(id, &length);
    if (name) File_WriteWhole(name, content, length);  // a failed write is not reported
    Mem_Free(content);
}

void F_DsMapSecureLoad(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Ds_SetResultReal(result, -1.0);
    const char* name = VTGS(args, 0);
    uint32_t size = 0;
    char* bytes = name ? File_ReadFromSaveArea(name, &size) : nullptr;
    if (!bytes) return;
    Ds_SetResultReal(result, DsMapSecure_LoadContent(bytes, size));
    Mem_Free(bytes);
}

void F_DsMapSecureSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    int32_t index = VTGI32(args, 1);
    uint32_t length;
    char* content = DsMapSecure_MakeContent(id, &length);
    RValue text = Value_Undefined();
    Value_MakeString(&text, content);
    Mem_Free(content);
    int code = -1;
    code = Buffer_WriteValue(index, BUFFER_TEXT, &text);
    Value_Clear(&text);
    Ds_SetResultReal(result, code);
}

void F_DsMapSecureLoadBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Ds_SetResultReal(result, -1.0);
    Buffer* buffer = Buffer_Get(VTGI32(args, 0));
    if (!buffer) return;
    // The tag from the seek position, then at most size - 79 further bytes
    // (the content after a tag at the start is size - 80 bytes, so the text
    // stays terminated).
    const int64_t n = buffer->size;
    char tag[TagLength + 1] = {};
    buffer->ReadBytes(tag, 1, int32_t(TagLength));
    // A buffer shorter than the tag gives the tag only when it wraps; its
    // content block of n - 78 bytes would then have no room at all.
    if (!DsMapSecure_CheckDigest(tag) || n < int64_t(TagLength)) return;
    const int64_t restLength = n - 79;
    std::string bytes(tag, TagLength);
    std::string rest(size_t(restLength) + 1, '\0');
    const int32_t got = buffer->ReadBytes(rest.data(), 1, int32_t(restLength));
    bytes.append(rest.data(), size_t(got > 0 ? got : 0));
    Ds_SetResultReal(result, DsMapSecure_LoadContent(bytes.data(), uint32_t(bytes.size())));
}
