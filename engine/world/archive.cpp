// The asset archive: container checks, the header pass, the chunk walk with
// its tag table, texture pages and the binding of the compiled game's names.
#include "engine/world/archive.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/views.h"
#include "engine/os/window.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/scriptobj/script_object.h"
#include "engine/services/game_clock.h"
#include "engine/world/debug_info.h"
#include "engine/world/descriptor.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/runtime_services.h"
#include "engine/world/script.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

uint8_t* ArchiveBase = nullptr;
uint8_t* ArchiveEnd = nullptr;
uint32_t ArchiveLength = 0;
const char* ArchiveFileName = nullptr;

const uint8_t* GameHeader = nullptr;
uint32_t GameHeaderSize = 0;
int32_t HeaderFormat = 0;
bool NewBytecodeLayout = false;
bool LayersMode = false;
bool ScriptObjectMode = false;
bool ExternalCallsDisabled = false;
bool CommandLineDisablesExternalCalls = false;
int32_t ArchiveApiLevel = 0;

int32_t WindowWidth = 0;
int32_t WindowHeight = 0;
uint32_t GameOptionFlags = 0;
char* ConfigName = nullptr;
char* GameName = nullptr;
char* DisplayName = nullptr;
int32_t GameId = 0;
uint64_t GameGuid[2] = {0, 0};
uint64_t ActiveTargets = 0;
uint64_t FunctionClassifications = ~uint64_t(0);
int32_t SteamAppId = 0;
int32_t DebuggerPort = 0;
float GameSpeed = 0.0f;

int32_t NextInstanceId = 0;
int32_t TileIdCounter = 0;

bool CodeChunkPresent = false;
ArchiveList CodeEntries = {0, nullptr};
ArchiveList ArchiveStrings = {0, nullptr};
const uint8_t* VariData = nullptr;
uint32_t VariWordCount = 0;
ArchiveList GlobalInitCodes = {0, nullptr};
const uint8_t* TexturePageList = nullptr;
uint32_t TexturePageListSize = 0;
int32_t* PageTextureIds = nullptr;
int32_t PageTextureCount = 0;

VTObjectBase* GlobalObject = nullptr;
bool ArchiveForceWindow = false;

namespace {

ArchiveBuiltinInit builtinInit = nullptr;
ArchivePageTextureCreator pageTextureCreator = nullptr;

char lastFault[512];
uint8_t* ownedBlock = nullptr;

// What the walk does with a tag.
enum ChunkAction : uint8_t {
    CHUNK_HEADER,        // GEN8
    CHUNK_HEADER_OLD,    // GEN7, GENL: API level 700, then as GEN8
    CHUNK_REGISTERED,    // loader of another subsystem
    CHUNK_SCRIPTS,
    CHUNK_GLOBAL_INIT,
    CHUNK_OBJECTS,
    CHUNK_ROOMS,
    CHUNK_PAGE_LIST,     // TPAG
    CHUNK_TEXTURES,      // TXTR
    CHUNK_NOTHING,       // read by the header pass, or not used
};

struct ChunkTableEntry {
    const char* name;    // also the memory label while the chunk loads
    uint32_t tag;
    ChunkAction action;
    ArchiveChunkLoader loader;
    ArchiveChunkReset reset;
};

// Every tag the walk knows. The registered tags keep their loaders here.
ChunkTableEntry chunkTable[] = {
    {"GEN8", Archive_Tag("GEN8"), CHUNK_HEADER, nullptr, nullptr},
    {"GEN7", Archive_Tag("GEN7"), CHUNK_HEADER_OLD, nullptr, nullptr},
    {"GENL", Archive_Tag("GENL"), CHUNK_HEADER_OLD, nullptr, nullptr},
    {"OPTN", Archive_Tag("OPTN"), CHUNK_REGISTERED, nullptr, nullptr},
    {"LANG", Archive_Tag("LANG"), CHUNK_REGISTERED, nullptr, nullptr},
    {"EXTN", Archive_Tag("EXTN"), CHUNK_REGISTERED, nullptr, nullptr},
    {"SOND", Archive_Tag("SOND"), CHUNK_REGISTERED, nullptr, nullptr},
    {"AGRP", Archive_Tag("AGRP"), CHUNK_REGISTERED, nullptr, nullptr},
    {"SPRT", Archive_Tag("SPRT"), CHUNK_REGISTERED, nullptr, nullptr},
    {"BGND", Archive_Tag("BGND"), CHUNK_REGISTERED, nullptr, nullptr},
    {"PATH", Archive_Tag("PATH"), CHUNK_REGISTERED, nullptr, nullptr},
    {"SCPT", Archive_Tag("SCPT"), CHUNK_SCRIPTS, nullptr, nullptr},
    {"GLOB", Archive_Tag("GLOB"), CHUNK_GLOBAL_INIT, nullptr, nullptr},
    {"SHDR", Archive_Tag("SHDR"), CHUNK_REGISTERED, nullptr, nullptr},
    {"FONT", Archive_Tag("FONT"), CHUNK_REGISTERED, nullptr, nullptr},
    {"TMLN", Archive_Tag("TMLN"), CHUNK_REGISTERED, nullptr, nullptr},
    {"OBJT", Archive_Tag("OBJT"), CHUNK_OBJECTS, nullptr, nullptr},
    {"ROOM", Archive_Tag("ROOM"), CHUNK_ROOMS, nullptr, nullptr},
    {"TPAG", Archive_Tag("TPAG"), CHUNK_PAGE_LIST, nullptr, nullptr},
    {"CODE", Archive_Tag("CODE"), CHUNK_REGISTERED, nullptr, nullptr},
    {"FUNC", Archive_Tag("FUNC"), CHUNK_REGISTERED, nullptr, nullptr},
    {"TXTR", Archive_Tag("TXTR"), CHUNK_TEXTURES, nullptr, nullptr},
    {"AUDO", Archive_Tag("AUDO"), CHUNK_REGISTERED, nullptr, nullptr},
    {"EMBI", Archive_Tag("EMBI"), CHUNK_REGISTERED, nullptr, nullptr},
    {"STRG", Archive_Tag("STRG"), CHUNK_NOTHING, nullptr, nullptr},
    // VARI is read by the header pass; its registered loader runs there.
    {"VARI", Archive_Tag("VARI"), CHUNK_REGISTERED, nullptr, nullptr},
    {"DAFL", Archive_Tag("DAFL"), CHUNK_NOTHING, nullptr, nullptr},
    {"HELP", Archive_Tag("HELP"), CHUNK_NOTHING, nullptr, nullptr},
    {"RASP", Archive_Tag("RASP"), CHUNK_NOTHING, nullptr, nullptr},
    {"PSPS", Archive_Tag("PSPS"), CHUNK_NOTHING, nullptr, nullptr},
    {"STAT", Archive_Tag("STAT"), CHUNK_NOTHING, nullptr, nullptr},
};

ChunkTableEntry* FindChunkEntry(uint32_t tag)
{
    for (ChunkTableEntry& e : chunkTable)
        if (e.tag == tag) return &e;
    return nullptr;
}

// Whether the walk takes a chunk: an empty one is never acted on, so an
// empty unknown one passes; one that holds bytes needs a tag it knows.
bool WalkTakesChunk(uint32_t tag, uint32_t size)
{
    return size == 0 || FindChunkEntry(tag);
}

// Chunks of the loaded archive, for Archive_FindChunk.
struct KeptChunk {
    uint32_t tag;
    uint32_t size;
    const uint8_t* data;
};
KeptChunk* keptChunks = nullptr;
int32_t keptCount = 0;
int32_t keptCapacity = 0;

void KeepChunk(uint32_t tag, const uint8_t* data, uint32_t size)
{
    if (keptCount == keptCapacity) {
        int32_t capacity = keptCapacity ? keptCapacity * 2 : 32;
        auto* grown = static_cast<KeptChunk*>(KW_ALLOC(sizeof(KeptChunk) * size_t(capacity)));
        if (keptCount) std::memcpy(grown, keptChunks, sizeof(KeptChunk) * size_t(keptCount));
        KW_FREE(keptChunks);
        keptChunks = grown;
        keptCapacity = capacity;
    }
    keptChunks[keptCount++] = {tag, size, data};
}

void ForgetKeptChunks()
{
    KW_FREE(keptChunks);
    keptChunks = nullptr;
    keptCount = keptCapacity = 0;
}

void TagText(uint32_t tag, char out[5])
{
    for (int i = 0; i < 4; ++i) {
        char c = char((tag >> (8 * i)) & 0xFF);
        out[i] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    out[4] = 0;
}

void FreeText(char*& text)
{
    KW_FREE(text);
    text = nullptr;
}

// The container check of any buffer (not only the loaded archive).
// The FORM length against the file's: the first 8 bytes only. The tag itself
// is not read: a container whose length is its own is walked whatever its
// first four bytes say. An archive whose FORM length is not its own is
// refused with the reason, where a walk that read nothing would start a game
// without any data and report that as success.
bool CheckContainerStart(const uint8_t* data, uint64_t length)
{
    if (length == 0 || !data) return Archive_Fault("the file is empty");
    if (length < 8) return Archive_Fault("the file is too short for an archive header (%u bytes)", uint32_t(length));
    uint32_t formLength = Archive_U32(data + 4);
    if (!Archive_IsContainerStart(data, length))
        return Archive_Fault("FORM length %u does not match the file size %llu (expected %llu)", formLength,
                             (unsigned long long)length, (unsigned long long)(length - 8));
    return true;
}

// A chunk as the walks meet it.
struct WalkChunk {
    uint32_t tag;
    uint32_t size;       // the size its header states
    uint32_t held;       // the bytes of it the archive holds
    uint8_t* data;
};

// The chunk at offset `at`, cut where the archive ends: the walk goes on past
// a chunk as its header says, and a chunk that claims more than the archive
// still holds is handed over with what it holds (a header cut short reads
// zeros past the end), so its loader never reads outside the archive.
WalkChunk ChunkAt(uint8_t* archive, uint32_t length, uint64_t at)
{
    uint8_t header[8] = {};
    const uint64_t left = length - at;
    std::memcpy(header, archive + at, left < 8 ? size_t(left) : 8);
    WalkChunk chunk;
    chunk.tag = Archive_U32(header);
    chunk.size = Archive_U32(header + 4);
    const uint64_t dataLeft = left > 8 ? left - 8 : 0;
    chunk.held = uint64_t(chunk.size) > dataLeft ? uint32_t(dataLeft) : chunk.size;
    chunk.data = archive + (left > 8 ? at + 8 : length);
    return chunk;
}

// A {count, offsets} list at the start of a chunk, checked to fit the chunk:
// a count past it would read offsets beyond the chunk (see Archive_Fault).
bool ReadChunkList(const uint8_t* chunk, uint32_t size, const char* what, ArchiveList* out)
{
    if (size < 4) return Archive_Fault("%s chunk is too short for its count", what);
    uint32_t count = Archive_U32(chunk);
    if (uint64_t(count) * 4 > size - 4)
        return Archive_Fault("%s chunk lists %u entries, more than its %u bytes hold", what, count, size);
    out->count = count;
    out->offsets = chunk + 4;
    return true;
}

bool ReadHeaderPassHeader(const uint8_t* header, uint32_t size)
{
    TraceConsole->Print("Get Header Information\n");
    if (size < 48) return Archive_Fault("GEN8 chunk is too short (%u bytes)", size);
    int format = header[1];
    GameHeader = header;
    GameHeaderSize = size;
    HeaderFormat = format;
    bool ok = true;
    const char* config = Archive_String(Archive_U32(header + 8), &ok);
    const char* name = Archive_String(Archive_U32(header + 40), &ok);
    if (!ok) return false;
    FreeText(ConfigName);
    ConfigName = KW_COPY_TEXT(config ? config : "");
    FreeText(GameName);
    GameName = KW_COPY_TEXT(name ? name : "");
    GameId = int32_t(Archive_U32(header + 20));

    uint32_t needed = format > 13 ? 128 : format > 12 ? 124 : format > 11 ? 120 : format > 10 ? 112
                    : format > 9 ? 104 : format > 7 ? 72 : 48;
    if (size < needed)
        return Archive_Fault("GEN8 chunk is too short for format %d (%u bytes, %u needed)", format, size, needed);

    if (format > 7) {
        uint32_t flags = Archive_U32(header + 68);
        if (flags & OPTION_NO_EXTERNAL_CALLS) ExternalCallsDisabled = true;
    }
    if (ChainedGame) ExternalCallsDisabled = true;
    if (format > 9) {
        uint32_t displayOffset = Archive_U32(header + 100);
        if (displayOffset != 0) {
            const char* display = Archive_String(displayOffset, &ok);
            if (!ok) return false;
            FreeText(DisplayName);
            DisplayName = KW_COPY_TEXT(display);
        }
    }
    if (format > 10) std::memcpy(&ActiveTargets, header + 104, 8);
    if (format > 11)
        std::memcpy(&FunctionClassifications, header + 112, 8);
    else
        FunctionClassifications = ~uint64_t(0);
    if (format > 12) SteamAppId = int32_t(Archive_U32(header + 120));
    if (format > 13) DebuggerPort = int32_t(Archive_U32(header + 124));
    if (format > 7) {
        WindowWidth = int32_t(Archive_U32(header + 60));
        WindowHeight = int32_t(Archive_U32(header + 64));
        GameOptionFlags = Archive_U32(header + 68);
        ScriptObjectMode = (GameOptionFlags & OPTION_SCRIPT_OBJECTS) != 0;
        if (ArchiveForceWindow) GameOptionFlags &= ~OPTION_FULLSCREEN;
    }
    NewBytecodeLayout = format > 14;
    // An older header's level 700 stands, so the built-ins registered next
    // take that header's older argument lists.
    if (ArchiveApiLevel != 700) ArchiveApiLevel = 800;
    TraceConsole->Print("InitKWLFunctions\n");
    LayersMode = int32_t(Archive_U32(header + 44)) >= 2;
    if (builtinInit) builtinInit();
    return true;
}

// Sizes the variable-name tables from the descriptor's records, before the chunks.
void PrepareVariableTables()
{
    int globalCount = GlobalNameTable.capacity;
    int instanceCount = InstanceNameTable.capacity;
    CompiledGameDescriptor* d = GameDescriptor;
    if (d) {
        if (!GlobalObject && d->globalCount > 0) globalCount = d->globalCount;
        if (d->instanceCount > 0) instanceCount = d->instanceCount;
    }
    Code_Variable_SetCounts(globalCount, instanceCount);
    if (d && d->variableNames) {
        VariableNameRecord** records = d->variableNames;
        for (int i = 0; i < instanceCount && records[i]; ++i) InstanceNameTable.SetAt(i, records[i]->name);
        for (int i = 0; i < globalCount && records[i]; ++i) GlobalNameTable.SetAt(i, records[i]->name);
        for (int i = 0; records[i]; ++i)
            if (records[i]->id == -1) records[i]->id = BuiltinVariable_Find(records[i]->name);
    }
    if (!GlobalObject)
        GlobalObject = VTObjectBase_Acquire(globalCount > instanceCount ? globalCount : instanceCount, VALUE_UNSET, true);
}

void BindCompiledNames()
{
    CompiledGameDescriptor* d = GameDescriptor;
    if (!d) return;
    if (d->variableNames)
        for (VariableNameRecord** r = d->variableNames; *r; ++r) (*r)->id = Code_Variable_Resolve((*r)->name);
    if (d->builtinNames)
        for (BuiltinNameRecord** r = d->builtinNames; *r; ++r) {
            int id = -1;
            Code_Function_Lookup((*r)->name, &id);
            (*r)->id = id;
        }
    if (CompiledGameBoundFunction check = CompiledGame_GetBoundCheck()) check();
}

bool LoadGlobalInit(const uint8_t* chunk, uint32_t size)
{
    ArchiveList list;
    if (!ReadChunkList(chunk, size, "GLOB", &list)) return false;
    GlobalInitCodes = list;
    return true;
}

void ResetTag(const char (&tag)[5]);

// Header values of a previous game do not carry over to the next one.
void ResetHeaderState()
{
    GameHeader = nullptr;
    GameHeaderSize = 0;
    HeaderFormat = 0;
    // Mend: the flag is taken afresh for each game, from the command line
    // here and from the header and ChainedGame by the header pass. Set once
    // for a chained game and never cleared, the game that game returns to
    // would lose its external_* built-ins and their constants: one that names
    // them would fail to load, and every later built-in id would move.
    ExternalCallsDisabled = CommandLineDisablesExternalCalls;
    NewBytecodeLayout = LayersMode = ScriptObjectMode = false;
    ArchiveApiLevel = 0;
    WindowWidth = WindowHeight = 0;
    GameOptionFlags = 0;
    FreeText(ConfigName);
    FreeText(GameName);
    FreeText(DisplayName);
    GameId = 0;
    GameGuid[0] = GameGuid[1] = 0;
    ActiveTargets = 0;
    FunctionClassifications = ~uint64_t(0);
    SteamAppId = DebuggerPort = 0;
    GameSpeed = 0.0f;
    CodeChunkPresent = false;
    CodeEntries = ArchiveStrings = GlobalInitCodes = {0, nullptr};
    // The bytecode made from the code entries goes with them, as code objects
    // live for one game: kept, the next archive would run this one's code at
    // every code index both use, with this one's function ids.
    ResetTag("CODE");
    VariData = nullptr;
    VariWordCount = 0;
    // The VARI chunk of this archive, if any, sets it again.
    ScriptObjectSlotCount = 0;
}

void ResetTag(const char (&tag)[5])
{
    ChunkTableEntry* e = FindChunkEntry(Archive_Tag(tag));
    if (e && e->reset) e->reset();
}

}  // namespace

// ---- Hooks -------------------------------------------------------------------

void Archive_SetBuiltinInit(ArchiveBuiltinInit init) { builtinInit = init; }
void Archive_SetPageTextureCreator(ArchivePageTextureCreator creator) { pageTextureCreator = creator; }

bool Archive_RegisterChunkLoader(uint32_t tag, ArchiveChunkLoader loader, ArchiveChunkReset reset)
{
    ChunkTableEntry* e = FindChunkEntry(tag);
    if (!e || e->action != CHUNK_REGISTERED) return false;
    e->loader = loader;
    e->reset = reset;
    return true;
}

const uint8_t* Archive_FindChunk(uint32_t tag, uint32_t* size)
{
    for (int32_t i = 0; i < keptCount; ++i)
        if (keptChunks[i].tag == tag) {
            if (size) *size = keptChunks[i].size;
            return keptChunks[i].data;
        }
    if (size) *size = 0;
    return nullptr;
}

// ---- Checked access ----------------------------------------------------------

bool Archive_Fault(const char* format, ...)
{
    if (lastFault[0]) return false;  // the first fault explains the rest
    char text[400];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    std::snprintf(lastFault, sizeof lastFault, "%s: %s", ArchiveFileName ? ArchiveFileName : "game data", text);
    RunnerConsole->Print("%s\n", lastFault);
    return false;
}

const char* Archive_LastFault() { return lastFault; }
void Archive_ClearFault() { lastFault[0] = 0; }

bool Archive_InRange(uint64_t offset, uint64_t size)
{
    return offset <= ArchiveLength && size <= ArchiveLength - offset;
}

bool Archive_ReadWord(uint32_t offset, uint32_t* out)
{
    if (!Archive_InRange(offset, 4))
        return Archive_Fault("offset %u points outside the archive (%u bytes)", offset, ArchiveLength);
    *out = Archive_U32(ArchiveBase + offset);
    return true;
}

const char* Archive_String(uint32_t offset, bool* ok)
{
    if (offset == 0) return nullptr;
    if (offset >= ArchiveLength) {
        *ok = Archive_Fault("string offset %u points outside the archive (%u bytes)", offset, ArchiveLength);
        return nullptr;
    }
    const void* end = std::memchr(ArchiveBase + offset, 0, ArchiveLength - offset);
    if (!end) {
        *ok = Archive_Fault("string at offset %u runs past the end of the archive", offset);
        return nullptr;
    }
    return reinterpret_cast<const char*>(ArchiveBase + offset);
}

bool Archive_ReadList(uint32_t offset, ArchiveList* out)
{
    uint32_t count = 0;
    if (!Archive_ReadWord(offset, &count)) return false;
    if (!Archive_InRange(uint64_t(offset) + 4, uint64_t(count) * 4))
        return Archive_Fault("list at offset %u has %u entries, more than the archive holds", offset, count);
    out->count = count;
    out->offsets = ArchiveBase + offset + 4;
    return true;
}

uint32_t ArchiveList_At(const ArchiveList& list, uint32_t i) { return Archive_U32(list.offsets + size_t(i) * 4); }

// Records used in place are read through pointers to their structures, which
// a misaligned record would make undefined reads (the archive is not copied);
// the container leaves chunks unaligned, so only what is used in place is
// asked to be aligned.
bool Archive_CheckRecord(uint32_t offset, uint32_t size, const char* what)
{
    if (offset % 4 != 0) return Archive_Fault("%s at offset %u is not aligned to 4 bytes", what, offset);
    return Archive_CheckCopiedRecord(offset, size, what);
}

bool Archive_CheckCopiedRecord(uint32_t offset, uint32_t size, const char* what)
{
    if (!Archive_InRange(offset, size))
        return Archive_Fault("%s at offset %u runs outside the archive (%u bytes)", what, offset, ArchiveLength);
    return true;
}

// ---- Loading -----------------------------------------------------------------

bool Archive_IsContainerStart(const uint8_t* first, uint64_t fileLength)
{
    return first && fileLength >= 8 && uint64_t(Archive_U32(first + 4)) + 8 == fileLength;
}

bool Archive_IsGameArchiveFile(const uint8_t* first, uint64_t fileLength, ArchiveReadAt readAt, void* context)
{
    if (!Archive_IsContainerStart(first, fileLength) || !readAt) return false;
    // The walk's own steps (ChunkAt): on past each chunk as its header says,
    // a header cut by the file's end read as zeros.
    for (uint64_t at = 8; at < fileLength;) {
        uint8_t header[8] = {};
        const uint64_t left = fileLength - at;
        if (!readAt(at, header, left < 8 ? size_t(left) : 8, context)) return false;
        const uint32_t tag = Archive_U32(header), size = Archive_U32(header + 4);
        if (!WalkTakesChunk(tag, size)) return false;
        at += uint64_t(size) + 8;
    }
    return true;
}

bool Archive_CheckContainerStart(const uint8_t* first, uint64_t fileLength, const char* fileName)
{
    if (fileName) ArchiveFileName = fileName;
    lastFault[0] = 0;
    return CheckContainerStart(first, fileLength);
}

bool Archive_CheckContainer(const uint8_t* archive, uint32_t length, const char* fileName)
{
    if (fileName) ArchiveFileName = fileName;
    return CheckContainerStart(archive, length);
}

bool Archive_ReadHeader(uint8_t* archive, uint32_t length)
{
    ArchiveEnd = archive + length;
    ArchiveBase = archive;
    ArchiveLength = length;
    lastFault[0] = 0;
    ResetHeaderState();
    if (!CheckContainerStart(archive, length)) return false;
    for (uint64_t at = 8; at < length;) {
        const WalkChunk chunk = ChunkAt(archive, length, at);
        const uint32_t tag = chunk.tag, size = chunk.held;
        uint8_t* data = chunk.data;
        at += uint64_t(chunk.size) + 8;
        if (chunk.size == 0) continue;
        if (tag == Archive_Tag("GEN7") || tag == Archive_Tag("GEN8") || tag == Archive_Tag("GENL")) {
            ArchiveApiLevel = tag == Archive_Tag("GEN8") ? 0 : 700;
            if (!ReadHeaderPassHeader(data, size)) return false;
        } else if (tag == Archive_Tag("CODE")) {
            TraceConsole->Print("Code_Load()\n");
            if (!ReadChunkList(data, size, "CODE", &CodeEntries)) return false;
            CodeChunkPresent = true;
        } else if (tag == Archive_Tag("STRG")) {
            TraceConsole->Print("ID_STRG\n");
            if (!ReadChunkList(data, size, "STRG", &ArchiveStrings)) return false;
        } else if (tag == Archive_Tag("VARI")) {
            TraceConsole->Print("VARI_Load()\n");
            ChunkTableEntry* e = FindChunkEntry(tag);
            if (e->loader && !e->loader(data, size, archive)) return false;
            VariData = data;
            VariWordCount = size / 4;
        }
    }
    return true;
}

bool Archive_ReadGameHeader(const uint8_t* header, uint32_t size)
{
    if (size < 48) return Archive_Fault("GEN8 chunk is too short (%u bytes)", size);
    GameHeader = header;
    GameHeaderSize = size;
    HeaderFormat = header[1];
    int format = HeaderFormat;
    GameId = int32_t(Archive_U32(header + 20));
    std::memcpy(GameGuid, header + 24, 16);
    NextInstanceId = int32_t(Archive_U32(header + 12));
    TileIdCounter = int32_t(Archive_U32(header + 16));
    if (format >= 8) {
        if (size < 72) return Archive_Fault("GEN8 chunk is too short for format %d (%u bytes)", format, size);
        WindowWidth = int32_t(Archive_U32(header + 60));
        WindowHeight = int32_t(Archive_U32(header + 64));
        GameOptionFlags = Archive_U32(header + 68);
        if (ArchiveForceWindow) GameOptionFlags &= ~OPTION_FULLSCREEN;
    }
    if (!Room_LoadOrder(header, size, format)) return false;
    if (format >= 14 && LayersMode) {
        uint64_t at = 128 + 4 + uint64_t(RoomOrderCount) * 4 + 40;
        if (at + 4 > size) return Archive_Fault("GEN8 chunk ends before the game speed");
        std::memcpy(&GameSpeed, header + at, 4);
        MainGameClock.SetFPS(GameSpeed);
    }
    return true;
}

bool Archive_LoadTextures(const uint8_t* chunk, uint32_t size)
{
    ArchiveList list;
    if (!ReadChunkList(chunk, size, "TXTR", &list)) return false;
    KW_FREE(PageTextureIds);
    PageTextureIds = list.count ? static_cast<int32_t*>(KW_ALLOC(sizeof(int32_t) * list.count)) : nullptr;
    PageTextureCount = int32_t(list.count);
    uint32_t recordSize = LayersMode ? 12 : 8;
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t record = ArchiveList_At(list, i);
        PageTextureIds[i] = -1;
        if (OS_CloseSignalled()) return false;
        if (!Archive_InRange(record, recordSize))
            return Archive_Fault("texture page %u: record at offset %u lies outside the archive", i, record);
        const uint8_t* r = ArchiveBase + record;
        uint32_t flags = Archive_U32(r);
        uint32_t mipLevels = LayersMode ? Archive_U32(r + 4) : 0;
        uint32_t dataOffset = Archive_U32(r + recordSize - 4);
        if (dataOffset >= ArchiveLength)
            return Archive_Fault("texture page %u: image offset %u lies outside the archive", i, dataOffset);
        // The image cannot run past the archive, whatever the chunk size says.
        uint32_t bound = ArchiveLength - dataOffset;
        if (bound > size) bound = size;
        // Offset 0 names no image: the creator is given none.
        const uint8_t* image = dataOffset != 0 ? ArchiveBase + dataOffset : nullptr;
        if (pageTextureCreator)
            PageTextureIds[i] = pageTextureCreator(image, bound, (flags & 1) != 0, LayersMode ? int32_t(mipLevels) : 0);
    }
    if (!TexturePageList) return true;
    ArchiveList pages;
    if (!ReadChunkList(TexturePageList, TexturePageListSize, "TPAG", &pages)) return false;
    for (uint32_t i = 0; i < pages.count; ++i) {
        uint32_t entry = ArchiveList_At(pages, i);
        if (!Archive_InRange(entry, 22))
            return Archive_Fault("texture page entry %u at offset %u lies outside the archive", i, entry);
        uint8_t* field = ArchiveBase + entry + 20;
        int16_t page;
        std::memcpy(&page, field, 2);
        if (page < 0 || page >= PageTextureCount) {
            RunnerConsole->Print("what!!!!\n");
            continue;
        }
        int16_t id = int16_t(uint16_t(PageTextureIds[page] & 0xFFFF));
        std::memcpy(field, &id, 2);
    }
    return true;
}

bool Archive_LoadChunks(uint8_t* archive, uint32_t length)
{
    TraceConsole->Print("initialise everything!\n");
    ArchiveBase = archive;
    ArchiveEnd = archive + length;
    ArchiveLength = length;
    lastFault[0] = 0;
    ForgetKeptChunks();
    TexturePageList = nullptr;
    TexturePageListSize = 0;
    GlobalInitCodes = {0, nullptr};

    ResetTag("SOND");
    ResetTag("SPRT");
    ResetTag("BGND");
    ResetTag("PATH");
    Script_ResetAll();
    ResetTag("FONT");
    ResetTag("TMLN");
    Object_ResetTable();
    Room_ResetTables();
    ResetTag("OPTN");
    // The embedded images point into the previous archive.
    ResetTag("EMBI");
    // Mend: so do the shaders' names and texts; an archive without shaders
    // must not keep the last one's.
    ResetTag("SHDR");
    // Every game starts with an empty camera registry, with layers or
    // without (a chained game without layers went on with the first game's
    // cameras and numbered its own after them); in layers mode the rooms'
    // cameras join it after the default one.
    CameraRegistry_Clear();
    if (LayersMode) Camera_CreateDefault();

    PrepareVariableTables();

    if (!CheckContainerStart(archive, length)) return false;
    bool result = true;
    for (uint64_t at = 8; at < length;) {
        const WalkChunk chunk = ChunkAt(archive, length, at);
        const uint32_t tag = chunk.tag, size = chunk.held;
        uint8_t* data = chunk.data;
        at += uint64_t(chunk.size) + 8;
        // A close asked for meanwhile stops the load: the start-up ends there.
        if (OS_CloseSignalled()) return false;
        char tagText[5];
        TagText(tag, tagText);
        TraceConsole->Print("Process Chunk: %s   %d\n", tagText, int32_t(chunk.size));
        ChunkTableEntry* e = FindChunkEntry(tag);
        // An empty chunk is never acted on, so an empty unknown one passes unnoticed.
        if (chunk.size == 0) {
            if (e) KeepChunk(tag, data, size);
            continue;
        }
        if (!WalkTakesChunk(tag, chunk.size)) {
            RunnerConsole->Print("unknown Chunk %s:%d\n", tagText, int32_t(tag));
            result = false;
            continue;
        }
        KeepChunk(tag, data, size);
        MemLabel_Push(e->name);
        bool ok = true;
        switch (e->action) {
        case CHUNK_HEADER_OLD:
            ArchiveApiLevel = 700;
            ok = Archive_ReadGameHeader(data, size);
            break;
        case CHUNK_HEADER: ok = Archive_ReadGameHeader(data, size); break;
        case CHUNK_REGISTERED:
            // VARI was handed to its loader by the header pass.
            if (e->loader && tag != Archive_Tag("VARI")) ok = e->loader(data, size, archive);
            break;
        case CHUNK_SCRIPTS: ok = Script_Load(data, size, archive); break;
        case CHUNK_GLOBAL_INIT: ok = LoadGlobalInit(data, size); break;
        case CHUNK_OBJECTS: ok = Object_Load(data, size, archive); break;
        case CHUNK_ROOMS: ok = Room_Load(data, size, archive); break;
        case CHUNK_PAGE_LIST:
            TexturePageList = data;
            TexturePageListSize = size;
            break;
        case CHUNK_TEXTURES: ok = Archive_LoadTextures(data, size); break;
        case CHUNK_NOTHING: break;
        }
        MemLabel_Pop();
        if (!ok) {
            // A load stopped by a close is no fault of the archive.
            if (OS_CloseSignalled()) return false;
            // A loader that failed without saying why still names the chunk.
            Archive_Fault("chunk %s could not be loaded", tagText);
            return false;
        }
    }
    if (ScriptObjectMode) JS_AddResourceNamesToGlobal();
    BindCompiledNames();
    return result;
}

bool LoadGameData()
{
    TraceConsole->Print("LoadGameData()\n");
    return Archive_LoadChunks(ArchiveBase, ArchiveLength);
}

bool Archive_ContainsPointer(const void* p)
{
    auto* q = static_cast<const uint8_t*>(p);
    return ArchiveBase && ArchiveBase <= q && q <= ArchiveEnd;
}

void Archive_SetOwnedBlock(uint8_t* block) { ownedBlock = block; }

void Archive_Free()
{
    Room_FreeAll();
    Object_FreeTable();
    Script_FreeAll();
    ForgetKeptChunks();
    KW_FREE(ownedBlock);
    ownedBlock = nullptr;
    ArchiveBase = ArchiveEnd = nullptr;
    ArchiveLength = 0;
    ResetHeaderState();
    TexturePageList = nullptr;
    TexturePageListSize = 0;
    KW_FREE(PageTextureIds);
    PageTextureIds = nullptr;
    PageTextureCount = 0;
    if (GameDescriptor) {
        KW_FREE(GameDescriptor);
        GameDescriptor = nullptr;
    }
    DebugInfo_Free();
    lastFault[0] = 0;
}
