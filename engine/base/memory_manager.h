// The process-wide allocator: six size-class pools for blocks up to 256 bytes,
// headed C-heap blocks above that, one mutex, and the optional -memlog trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Blocks of 1..256 bytes come from pools of these classes; anything larger
// carries a MemBlockHeader in front of it.
constexpr size_t MEM_POOL_CLASS_COUNT = 6;
constexpr size_t MEM_POOL_MAX_SIZE = 256;

struct MemBlockHeader {
    uint32_t size;    // the requested byte count
    uint32_t guard1;  // MEM_GUARD_1
    uint32_t guard2;  // MEM_GUARD_2
    uint32_t zero;
};
static_assert(sizeof(MemBlockHeader) == 16, "the header keeps blocks 16-byte aligned");
constexpr uint32_t MEM_GUARD_1 = 0xDEADC0DEu;
constexpr uint32_t MEM_GUARD_2 = 0xBAADB00Bu;
// The largest block the allocator gives: the header records sizes in 32 bits.
constexpr size_t MEM_LARGEST_BLOCK = 0xFFFFFFFFu - sizeof(MemBlockHeader) - 1;

// size 0 gives null. Pooled blocks are cleared whole when clear is set,
// headed blocks their requested size. Never null for a size that can be
// served: a C-heap failure ends the process (Memory_OutOfMemory).
void* MemoryManager_AllocBlock(size_t size, const char* file, int line, bool clear);
// As AllocBlock, without a log record.
void* MemoryManager_AllocRaw(size_t size, const char* file, int line, bool clear);
// Null is ignored; pointers the allocator does not know go to the C heap.
void MemoryManager_FreeBlock(void* p);
// Grows a block (never shrinks it): a new zero-filled block with the old
// contents, or p itself when it is already big enough. Null for a pointer
// the allocator does not own, which is left alone.
void* MemoryManager_ResizeBlock(void* p, size_t size, const char* file, int line);
void* MemoryManager_ResizePointer(void** pp, size_t size, const char* file, int line);
// True only for headed blocks of this allocator (not pooled, not foreign).
bool MemoryManager_IsOwnBlock(const void* p);
// The class size of a pooled block, 0 when p lies in no pool page.
size_t MemoryManager_BlockSize(const void* p);
// What a block of `size` bytes takes: its pool class, or the block with its header.
size_t MemoryManager_BytesTaken(size_t size);
void MemoryManager_PrintTotal();
int64_t MemoryManager_TotalBytes();   // bytes in headed blocks
int64_t MemoryManager_HeadedCount();

struct MemPoolStats {
    int32_t pageCount;
    int64_t blocksInUse;
    int64_t freeBlocks;
};
// The state of the pool serving one class size (8, 16, ... 256).
MemPoolStats MemoryManager_PoolStats(size_t classSize);

// Allocation labels of the memory log, main thread only (elsewhere nothing
// happens and push returns 0). Push returns the new depth.
int MemLabel_Push(const char* text);
void MemLabel_Pop();
int MemLabel_Depth();

// Opens the -memlog trace once per process. path null: look for "-memlog "
// on the process's command line; without it there is no log and no record
// work. A path given is created empty. The command line's is held: not made,
// its records kept in memory, until MemLog_ReleaseFile answers for it.
void MemLog_Open(const char* path);
// Writes what is buffered and ends the trace (also run at exit). For a trace
// still held the runner answers first (Console_AnswerHeldFilesAtTheEnd).
void MemLog_Close();
// The trace's file, null when none is open.
const char* MemLog_Path();
// Records from now on wait in memory (the runner holds the trace again for
// each game of the process until its guard has answered).
void MemLog_HoldFile();
// write: the held records are written (the file made empty first, the first
// time) and recording goes on into the file; else the trace ends with
// nothing more written. The errno of an opening of the file that failed
// (the trace then ends too), else 0.
int MemLog_ReleaseFile(bool write);
bool MemLog_FileHeld();
// An end at once (a fault, a lack of memory) cannot ask the guard: it writes
// the held records when the runner has said the guard lets the file be
// written as things stand (false from each hold on), else nothing; a trace
// not held gets its buffered tail. The trace ends. Safe in a signal handler:
// system calls only, no lock, no allocation.
void MemLog_SetWritableAtOnce(bool write);
void MemLog_WriteAtOnce();
bool MemLog_IsOpen();
void MemLog_Event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The path behind "-memlog " in a command line, cut at its first blank;
// false when the switch is absent.
bool MemLog_FindPathInCommandLine(const char* commandLine, char* path, size_t capacity);

// The bytecode interpreter's call frames for ALLC records, innermost first.
struct MemLogFrame {
    const char* codeName;
    int32_t line;
};
// Fills up to capacity frames and returns how many there are in all.
using MemLogFrameSource = int (*)(MemLogFrame* frames, int capacity);
void MemLog_SetFrameSource(MemLogFrameSource source);
// The name of the built-in running now, which labels records ahead of the
// label stack; the value runtime installs it at start-up. Null: none.
using MemLogCallNameSource = const char* (*)();
void MemLog_SetCallNameSource(MemLogCallNameSource source);

// Allocation helpers that tag the caller's place.
#define KW_ALLOC(size) MemoryManager_AllocBlock((size), __FILE__, __LINE__, true)
#define KW_FREE(p) MemoryManager_FreeBlock(p)

// A copy of a C string in a block of this allocator; null gives null.
inline char* MemoryManager_CopyText(const char* text, const char* file, int line)
{
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(n + 1, file, line, false));
    std::memcpy(copy, text, n + 1);
    return copy;
}
#define KW_COPY_TEXT(text) MemoryManager_CopyText((text), __FILE__, __LINE__)
