// The asset archive: a FORM container of tagged chunks, used in place for the
// whole run. The header pass reads GEN8 before the window exists; the chunk
// walk hands every chunk to its loader in archive order and then binds the
// compiled game's names.
#pragma once

#include <cstddef>
#include <cstdint>

struct VTObjectBase;

// A chunk tag: the four letters in reading order as one little-endian word.
constexpr uint32_t Archive_Tag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

// ---- State kept for the run -------------------------------------------------

extern uint8_t* ArchiveBase;
extern uint8_t* ArchiveEnd;         // base + length
extern uint32_t ArchiveLength;
extern const char* ArchiveFileName; // named in fault messages

extern const uint8_t* GameHeader;   // GEN8 data
extern uint32_t GameHeaderSize;
extern int32_t HeaderFormat;
extern bool NewBytecodeLayout;
extern bool LayersMode;
extern bool ScriptObjectMode;
extern bool ExternalCallsDisabled;
// "-steam" was given: every game of the process starts with external calls
// disabled, whatever its header says.
extern bool CommandLineDisablesExternalCalls;
extern int32_t ArchiveApiLevel;

extern int32_t WindowWidth;
extern int32_t WindowHeight;
extern uint32_t GameOptionFlags;
extern char* ConfigName;
extern char* GameName;
extern char* DisplayName;
extern int32_t GameId;
extern uint64_t GameGuid[2];
extern uint64_t ActiveTargets;
extern uint64_t FunctionClassifications;
extern int32_t SteamAppId;
extern int32_t DebuggerPort;
extern float GameSpeed;             // read only with layers (format 14 and above)

// Last issued ids: the next instance gets NextInstanceId + 1.
extern int32_t NextInstanceId;
extern int32_t TileIdCounter;

// {count, offsets}: the common list form of chunk data.
struct ArchiveList {
    uint32_t count;
    const uint8_t* offsets;   // count little-endian 32-bit archive offsets (0: empty slot)
};

extern bool CodeChunkPresent;
extern ArchiveList CodeEntries;
extern ArchiveList ArchiveStrings;
extern const uint8_t* VariData;
extern uint32_t VariWordCount;
extern ArchiveList GlobalInitCodes;    // GLOB: count, then code indices
extern const uint8_t* TexturePageList; // TPAG chunk data
extern uint32_t TexturePageListSize;
extern int32_t* PageTextureIds;
extern int32_t PageTextureCount;

// The object that holds the global variables.
extern VTObjectBase* GlobalObject;

// GameOptionFlags bits read here.
constexpr uint32_t OPTION_FULLSCREEN = 0x1;
constexpr uint32_t OPTION_NO_EXTERNAL_CALLS = 0x1000;
constexpr uint32_t OPTION_SCRIPT_OBJECTS = 0x8000;

// Set by "-inawindow": bit 0 of the option flags is cleared at load.
extern bool ArchiveForceWindow;

// ---- Loading ----------------------------------------------------------------

// Checks the container (its FORM tag, and its length against the archive's)
// without reading any chunk: the walks read on through chunks cut by the
// archive's end. False with a message naming the file and the fault.
bool Archive_CheckContainer(const uint8_t* archive, uint32_t length, const char* fileName);
// The container's first 8 bytes (FORM and its length) against the length of
// the whole file, before the file is read: a large file that is no archive is
// refused without reading it. False with the same messages.
bool Archive_CheckContainerStart(const uint8_t* first, uint64_t fileLength, const char* fileName);
// The same test, silent: whether a file of fileLength bytes that starts with
// these 8 is an archive's container (nothing is reported, nothing kept).
bool Archive_IsContainerStart(const uint8_t* first, uint64_t fileLength);
// Hands over `count` bytes (8 at most) of a file from offset `at`; false
// when they cannot be read.
using ArchiveReadAt = bool (*)(uint64_t at, uint8_t* into, size_t count, void* context);
// Whether a file of fileLength bytes that starts with these 8 is one the
// loader takes for a game's archive as far as its chunk headers tell: its
// container's start, and no chunk the walk refuses (one that holds bytes
// under a tag it does not know). Only the chunk headers are read, through
// readAt; silent, nothing kept.
bool Archive_IsGameArchiveFile(const uint8_t* first, uint64_t fileLength, ArchiveReadAt readAt, void* context);

// The header pass. The archive must stay valid and writable for the run.
// False (message printed) when the container is not a well-formed FORM.
bool Archive_ReadHeader(uint8_t* archive, uint32_t length);
bool Archive_ReadGameHeader(const uint8_t* header, uint32_t size);
// The chunk walk: true when every chunk was known and loaded.
bool Archive_LoadChunks(uint8_t* archive, uint32_t length);
bool LoadGameData();
bool Archive_LoadTextures(const uint8_t* chunk, uint32_t size);
bool Archive_ContainsPointer(const void* p);
// The archive's memory-manager block, when the runner read the archive into
// one: Archive_Free releases it.
void Archive_SetOwnedBlock(uint8_t* block);
void Archive_Free();

// ---- Loaders of other subsystems ----------------------------------------------

// A loader takes the chunk's data and size (never called for empty chunks).
// False means the chunk is malformed: it should report through Archive_Fault.
using ArchiveChunkLoader = bool (*)(const uint8_t* chunk, uint32_t size, uint8_t* archive);
// Resets the subsystem's tables before the walk.
using ArchiveChunkReset = void (*)();

// Registers the loader of a tag of the walk's table (OPTN, LANG, EXTN, SOND,
// AGRP, SPRT, BGND, PATH, SHDR, FONT, TMLN, CODE, FUNC, AUDO, EMBI); a chunk
// whose tag has no loader yet is kept and can be fetched with Archive_FindChunk.
// False for a tag the walk loads itself or does not know.
bool Archive_RegisterChunkLoader(uint32_t tag, ArchiveChunkLoader loader, ArchiveChunkReset reset);
// A chunk of the loaded archive: its data and size, or null when absent.
const uint8_t* Archive_FindChunk(uint32_t tag, uint32_t* size);

// ---- Services of other subsystems ---------------------------------------------

// Registers every built-in function group (run by the header pass).
using ArchiveBuiltinInit = void (*)();
void Archive_SetBuiltinInit(ArchiveBuiltinInit init);
// Creates the texture of a texture page from its image data (at most
// maxLength bytes); answers the texture id.
using ArchivePageTextureCreator = int (*)(const uint8_t* data, uint32_t maxLength, bool flag, int mipLevels);
void Archive_SetPageTextureCreator(ArchivePageTextureCreator creator);

// ---- Checked access for loaders -------------------------------------------

// Every offset, count, size and string a loader takes from the archive goes
// through these checks. Read unchecked, a damaged or foreign file would make
// the loaders read (and, where they patch records in place, write) memory
// outside the archive, or size tables past what its bytes hold: the load
// stops at the first such fault instead, names it, and the start-up fails.

// Records the first fault of the current load ("<file>: <text>") and prints it
// on the runner console. Always returns false so loaders can return it.
bool Archive_Fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* Archive_LastFault();   // "" when none
void Archive_ClearFault();

// True when [offset, offset + size) lies inside the archive.
bool Archive_InRange(uint64_t offset, uint64_t size);
// The 32-bit word at an archive offset; false (fault recorded) outside the archive.
bool Archive_ReadWord(uint32_t offset, uint32_t* out);
// The NUL-terminated text at an offset: null for offset 0; null with a fault
// when it starts or runs outside the archive.
const char* Archive_String(uint32_t offset, bool* ok);
// An ArchiveList at an archive offset, checked to fit.
bool Archive_ReadList(uint32_t offset, ArchiveList* out);
// A record used in place: 4-byte aligned and wholly inside the archive.
bool Archive_CheckRecord(uint32_t offset, uint32_t size, const char* what);
// A record read by copy (through a cursor or into a local): wholly inside the
// archive, at any offset.
bool Archive_CheckCopiedRecord(uint32_t offset, uint32_t size, const char* what);
// Entry i of a list (its archive offset, 0 for an empty slot).
uint32_t ArchiveList_At(const ArchiveList& list, uint32_t i);

inline uint32_t Archive_U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The asset chunks (SPRT, BGND, FONT, PATH, TMLN) are a count and one offset
// per record, 0 for an empty slot, each record starting with its name's
// offset. The walk checks the list fits the chunk, calls resize(count), then
// for each record present checks that minSize bytes lie in the archive and
// calls load(index, offset, name); load answers false for a malformed record.
struct ArchiveRecordKind {
    const char* tag;        // "SPRT"
    const char* plural;     // "sprites"
    const char* singular;   // "sprite"
    uint32_t minSize;
};

template <class Resize, class Load>
bool Archive_LoadRecords(const uint8_t* chunk, uint32_t size, const ArchiveRecordKind& kind, Resize&& resize,
                         Load&& load)
{
    if (size < 4) return Archive_Fault("%s chunk is too short (%u bytes)", kind.tag, size);
    const uint32_t n = Archive_U32(chunk);
    if (uint64_t(n) * 4 + 4 > size)
        return Archive_Fault("%s chunk lists %u %s, more than it holds", kind.tag, n, kind.plural);
    resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = Archive_U32(chunk + 4 + 4 * i);
        if (offset == 0) continue;
        if (!Archive_InRange(offset, kind.minSize))
            return Archive_Fault("%s %u at offset %u lies outside the archive", kind.singular, i, offset);
        bool ok = true;
        const char* name = Archive_String(Archive_U32(ArchiveBase + offset), &ok);
        if (!ok || !load(i, offset, name ? name : ""))
            return Archive_Fault("%s %u at offset %u is malformed", kind.singular, i, offset);
    }
    return true;
}

// Reads consecutive words of a record. Past the archive's end every read
// gives 0 and ok turns false (the fault is recorded once).
struct ArchiveCursor {
    uint32_t at;
    bool ok;
    explicit ArchiveCursor(uint32_t offset) : at(offset), ok(true) {}
    uint32_t Word()
    {
        uint32_t v = 0;
        if (ok && !Archive_ReadWord(at, &v)) ok = false;
        at += 4;
        return ok ? v : 0;
    }
    int32_t Int() { return int32_t(Word()); }
    float Float()
    {
        uint32_t w = Word();
        float f;
        __builtin_memcpy(&f, &w, 4);
        return f;
    }
};
