// The -memlog trace: a binary file of records {tag: 4 ASCII bytes, length:
// uint32 little-endian, payload}. "ALLC" and "FREE" for every allocation and
// free, "NAME" the first time a label is used (its id is the number of NAME
// records before it), "EVNT" for engine events. An ALLC payload is {uint32 0,
// uint32 address, uint32 size, uint32 0, int32 label id, uint32 n, n pairs
// {int32 code-name label id, int32 line}}, a FREE payload {uint32 0, uint32
// address}. Addresses here are 64 bits: the low half stands in the address
// word, where a reader of that layout looks for it, and the high half in the
// word before it, the one that would be 0 for a 32-bit address.
//
// Labels tell which engine activity allocated: the built-in function being
// called, else the top of the label stack; only on the main thread.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/console.h"
#include "engine/base/main_thread.h"
#include "engine/base/member_map.h"
#include "engine/base/memory_handlers.h"
#include "engine/base/memory_log.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/os/file_system.h"

namespace {

constexpr size_t WRITE_BUFFER_SIZE = 1024 * 1024;
constexpr size_t RECORD_BUFFER_SIZE = 16384;
constexpr size_t RECORD_HEADER_SIZE = 8;
constexpr size_t PATH_MAX_CHARACTERS = 2048;
constexpr int LABEL_STACK_SIZE = 32;
constexpr size_t EVENT_TEXT_SIZE = 512;

struct MemLogState {
    char* path;
    // Held: the file is not made or written yet and every record waits in
    // `kept`; made: the file has been made (empty) already. writableAtOnce:
    // what an end at once may write of the held records (MemLog_WriteAtOnce).
    bool held;
    bool made;
    bool writableAtOnce;
    unsigned char* kept;
    size_t keptUsed;
    size_t keptCapacity;
    unsigned char* writeBuffer;
    size_t writeUsed;
    unsigned char* recordBuffer;
    size_t recordUsed;
    bool recording;
    LabelMap labels;
    int32_t nextLabelId;
    MemLogFrame* frames;  // scratch for the interpreter's frames
    int32_t* frameLabels;
};

constexpr int MAX_FRAMES = int((RECORD_BUFFER_SIZE - RECORD_HEADER_SIZE - 24) / 8);

std::atomic<MemLogState*> memLog{nullptr};
std::atomic<MemLogFrameSource> frameSource{nullptr};
bool closeAtExitRegistered = false;

}  // namespace

std::atomic<bool> MemLogOpenFlag{false};

namespace {

// Main thread only, no lock.
const char* labelStack[LABEL_STACK_SIZE];
MemLogCallNameSource callNameSource = nullptr;
int labelDepth = 0;

void* CHeapAlloc(size_t bytes)
{
    void* p = std::malloc(bytes);
    if (!p) Memory_OutOfMemory(bytes);
    return p;
}

// The log is written only into a plain file, and its opening never waits:
// it is made and written under the allocator's lock, where a FIFO's open,
// waiting for a reader, held every allocation and the whole game for good,
// deaf to a close (the mend). The name is asked as each opening reaches it.
// The opening's errno when the file cannot be opened, else 0.
int AppendToFile(const char* path, const void* data, size_t length)
{
    if (length == 0) return 0;
    const int file = OS_OpenPlainFileForWriting(path, false);
    if (file < 0) return errno;
    OS_WriteAll(file, data, length);
    close(file);
    return 0;
}

// The file made empty, as an opened log makes it; as AppendToFile answers.
int MakeEmpty(const char* path)
{
    const int file = OS_OpenPlainFileForWriting(path, true);
    if (file < 0) return errno;
    close(file);
    return 0;
}

void FlushWriteBuffer(MemLogState& log)
{
    AppendToFile(log.path, log.writeBuffer, log.writeUsed);
    log.writeUsed = 0;
}

void Keep(MemLogState& log, const void* data, size_t length)
{
    if (log.keptUsed + length > log.keptCapacity) {
        const size_t capacity = (log.keptUsed + length) * 2 + 65536;
        auto* grown = static_cast<unsigned char*>(std::realloc(log.kept, capacity));
        if (!grown) Memory_OutOfMemory(capacity);
        log.kept = grown;
        log.keptCapacity = capacity;
    }
    std::memcpy(log.kept + log.keptUsed, data, length);
    log.keptUsed += length;
}

// The held records written: the file made empty the first time, as an
// opened log makes it. The errno of an opening that failed, else 0.
int WriteKept(MemLogState& log)
{
    int error = 0;
    if (!log.made) {
        error = MakeEmpty(log.path);
        log.made = true;
    }
    if (!error) error = AppendToFile(log.path, log.kept, log.keptUsed);
    std::free(log.kept);
    log.kept = nullptr;
    log.keptUsed = log.keptCapacity = 0;
    return error;
}

void WriteBytes(MemLogState& log, const void* data, size_t length)
{
    if (log.held) {
        Keep(log, data, length);
        return;
    }
    if (!log.writeBuffer) {
        AppendToFile(log.path, data, length);
        return;
    }
    if (log.writeUsed + length >= WRITE_BUFFER_SIZE) FlushWriteBuffer(log);
    if (length >= WRITE_BUFFER_SIZE) {
        AppendToFile(log.path, data, length);
        return;
    }
    std::memcpy(log.writeBuffer + log.writeUsed, data, length);
    log.writeUsed += length;
}

void PutU32(unsigned char* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

// The two words {0, address} of an ALLC or FREE payload: the high half first.
void PutAddress(unsigned char* out, const void* block)
{
    const uint64_t value = uint64_t(reinterpret_cast<uintptr_t>(block));
    PutU32(out, uint32_t(value >> 32));
    PutU32(out + 4, uint32_t(value));
}

void WriteRecord(MemLogState& log, const char* tag, const void* payload, size_t length)
{
    unsigned char header[RECORD_HEADER_SIZE];
    std::memcpy(header, tag, 4);
    PutU32(header + 4, uint32_t(length));
    WriteBytes(log, header, sizeof header);
    WriteBytes(log, payload, length);
}

// The label's id, writing its NAME record when it is new.
int32_t LabelId(MemLogState& log, const char* text)
{
    const int32_t slot = log.labels.Find(text);
    if (slot >= 0) return log.labels.At(slot).value;
    const int32_t id = log.nextLabelId++;
    log.labels.Insert(text, id);
    WriteRecord(log, "NAME", text, std::strlen(text));
    return id;
}

const char* CurrentLabelText()
{
    if (const char* name = callNameSource ? callNameSource() : nullptr) return name;
    if (labelDepth >= 0 && labelDepth < LABEL_STACK_SIZE) return labelStack[labelDepth];
    return nullptr;
}

// Appends to the record being assembled; callers keep within its size.
void RecordAppend(MemLogState& log, const void* data, size_t length)
{
    std::memcpy(log.recordBuffer + log.recordUsed, data, length);
    log.recordUsed += length;
}

}  // namespace

bool MemLog_IsOpen()
{
    return memLog.load(std::memory_order_acquire) != nullptr;
}

void MemLog_RecordAlloc(const void* block, size_t size)
{
    MemLogState* log = memLog.load(std::memory_order_relaxed);
    if (!log || log->recording) return;
    log->recording = true;

    int32_t labelId = -1;
    int frameCount = 0;
    if (MainThreadTlsSlot) {
        if (const char* text = CurrentLabelText()) labelId = LabelId(*log, text);
        if (MemLogFrameSource source = frameSource.load(std::memory_order_relaxed)) {
            // One frame more than fits tells that the record overflows.
            frameCount = source(log->frames, MAX_FRAMES + 1);
            if (frameCount > MAX_FRAMES + 1) frameCount = MAX_FRAMES + 1;
            if (frameCount < 0) frameCount = 0;
            for (int i = 0; i < frameCount && i < MAX_FRAMES; ++i) {
                const char* name = log->frames[i].codeName;
                log->frameLabels[i] = name ? LabelId(*log, name) : -1;
            }
        }
    }

    log->recordUsed = RECORD_HEADER_SIZE;
    unsigned char fixed[24];
    PutAddress(fixed, block);
    PutU32(fixed + 8, uint32_t(size));
    PutU32(fixed + 12, 0);
    PutU32(fixed + 16, uint32_t(labelId));
    PutU32(fixed + 20, 0);  // pair count, patched below
    RecordAppend(*log, fixed, sizeof fixed);
    uint32_t pairs = 0;
    for (int i = 0; i < frameCount; ++i) {
        if (i == MAX_FRAMES) {
            RunnerConsole->Print("block too big (> 16384 bytes)\n");
            break;
        }
        unsigned char pair[8];
        PutU32(pair, uint32_t(log->frameLabels[i]));
        PutU32(pair + 4, uint32_t(log->frames[i].line));
        RecordAppend(*log, pair, sizeof pair);
        ++pairs;
    }
    PutU32(log->recordBuffer + RECORD_HEADER_SIZE + 20, pairs);
    std::memcpy(log->recordBuffer, "ALLC", 4);
    PutU32(log->recordBuffer + 4, uint32_t(log->recordUsed - RECORD_HEADER_SIZE));
    WriteBytes(*log, log->recordBuffer, log->recordUsed);
    log->recordUsed = 0;

    log->recording = false;
}

void MemLog_RecordFree(const void* block)
{
    MemLogState* log = memLog.load(std::memory_order_relaxed);
    if (!log || log->recording) return;
    unsigned char payload[8];
    PutAddress(payload, block);
    WriteRecord(*log, "FREE", payload, sizeof payload);
}

bool MemLog_FindPathInCommandLine(const char* commandLine, char* path, size_t capacity)
{
    static const char SWITCH[] = "-memlog ";
    if (!commandLine || capacity == 0) return false;
    const char* found = std::strstr(commandLine, SWITCH);
    if (!found) return false;
    const char* text = found + sizeof SWITCH - 1;
    size_t length = 0;
    while (text[length] && text[length] != ' ' && length < PATH_MAX_CHARACTERS && length + 1 < capacity) ++length;
    std::memcpy(path, text, length);
    path[length] = 0;
    return length > 0;
}

// The process's arguments joined by blanks, as one command line.
static char* ReadOwnCommandLine()
{
    FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (!file) return nullptr;
    size_t capacity = 4096, length = 0;
    char* text = static_cast<char*>(CHeapAlloc(capacity));
    size_t got;
    while ((got = std::fread(text + length, 1, capacity - length - 1, file)) > 0) {
        length += got;
        if (capacity - length - 1 == 0) {
            capacity *= 2;
            char* bigger = static_cast<char*>(std::realloc(text, capacity));
            if (!bigger) Memory_OutOfMemory(capacity);
            text = bigger;
        }
    }
    std::fclose(file);
    while (length > 0 && text[length - 1] == 0) --length;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 0) text[i] = ' ';
    text[length] = 0;
    return text;
}

void MemLog_Open(const char* path)
{
    if (memLog.load()) return;
    char found[PATH_MAX_CHARACTERS + 1];
    const bool fromCommandLine = !path;
    if (!path) {
        if (char* commandLine = ReadOwnCommandLine()) {
            if (MemLog_FindPathInCommandLine(commandLine, found, sizeof found)) path = found;
            std::free(commandLine);
        }
    }
    if (!path || !*path) return;

    MemLogState* log = new (CHeapAlloc(sizeof(MemLogState))) MemLogState{};
    log->path = static_cast<char*>(CHeapAlloc(std::strlen(path) + 1));
    std::strcpy(log->path, path);
    // Mend (lost data): the file named on the command line was made empty
    // here, before anything could tell whether it was the game's save or its
    // data file. It is held until the runner's guard answers (MemLog_ReleaseFile).
    log->held = fromCommandLine;
    if (!log->held) {
        MakeEmpty(log->path);
        log->made = true;
    }
    log->writeBuffer = static_cast<unsigned char*>(CHeapAlloc(WRITE_BUFFER_SIZE));
    log->recordBuffer = static_cast<unsigned char*>(CHeapAlloc(RECORD_BUFFER_SIZE));
    log->frames = static_cast<MemLogFrame*>(CHeapAlloc(sizeof(MemLogFrame) * (MAX_FRAMES + 1)));
    log->frameLabels = static_cast<int32_t*>(CHeapAlloc(sizeof(int32_t) * MAX_FRAMES));
    memLog.store(log, std::memory_order_release);
    MemLogOpenFlag.store(true);
    // The tail of the trace is worth keeping too.
    if (!closeAtExitRegistered) {
        closeAtExitRegistered = true;
        std::atexit(MemLog_Close);
    }
}

namespace {

// Ends the trace: what is buffered is written, what is held is dropped.
void EndLog()
{
    NamedMutex& mutex = MemoryManager_Mutex();
    mutex.Lock();
    MemLogState* log = memLog.exchange(nullptr);
    MemLogOpenFlag.store(false);
    mutex.Unlock();
    // Nobody else reaches the log now.
    if (log) {
        if (!log->held && log->writeBuffer) FlushWriteBuffer(*log);
        std::free(log->kept);
        std::free(log->frameLabels);
        std::free(log->frames);
        std::free(log->recordBuffer);
        std::free(log->writeBuffer);
        std::free(log->path);
        log->~MemLogState();
        std::free(log);
    }
}

}  // namespace

void MemLog_Close()
{
    // One still held (a process that ends before the guard answered) is
    // answered for by the runner first; still held then, it is dropped.
    if (const MemLogState* log = memLog.load(); log && log->held) Console_AnswerHeldFilesAtTheEnd();
    EndLog();
}

const char* MemLog_Path()
{
    const MemLogState* log = memLog.load(std::memory_order_acquire);
    return log ? log->path : nullptr;
}

void MemLog_HoldFile()
{
    NamedMutex& mutex = MemoryManager_Mutex();
    mutex.Lock();
    if (MemLogState* log = memLog.load()) {
        if (!log->held && log->writeBuffer) FlushWriteBuffer(*log);
        log->held = true;
        log->writableAtOnce = false;
    }
    mutex.Unlock();
}

bool MemLog_FileHeld()
{
    const MemLogState* log = memLog.load(std::memory_order_acquire);
    return log && log->held;
}

void MemLog_SetWritableAtOnce(bool write)
{
    NamedMutex& mutex = MemoryManager_Mutex();
    mutex.Lock();
    if (MemLogState* log = memLog.load()) log->writableAtOnce = write;
    mutex.Unlock();
}

void MemLog_WriteAtOnce()
{
    // No lock and nothing but system calls: this may run in a signal handler,
    // or while another thread holds the allocator's lock. The trace ends here.
    MemLogState* log = memLog.exchange(nullptr);
    MemLogOpenFlag.store(false);
    if (!log) return;
    if (log->held) {
        if (!log->writableAtOnce) return;
        const int file = OS_OpenPlainFileForWriting(log->path, !log->made);
        if (file < 0) return;
        if (log->kept) OS_WriteAll(file, log->kept, log->keptUsed);
        close(file);
        return;
    }
    // The tail of the trace, as at any other exit.
    if (!log->writeBuffer || log->writeUsed == 0) return;
    const int file = OS_OpenPlainFileForWriting(log->path, false);
    if (file < 0) return;
    OS_WriteAll(file, log->writeBuffer, log->writeUsed);
    close(file);
}

int MemLog_ReleaseFile(bool write)
{
    if (!write) {
        EndLog();
        return 0;
    }
    NamedMutex& mutex = MemoryManager_Mutex();
    mutex.Lock();
    int error = 0;
    if (MemLogState* log = memLog.load(); log && log->held) {
        log->held = false;
        error = WriteKept(*log);
    }
    mutex.Unlock();
    // A file that cannot be opened takes no trace: the trace ends.
    if (error) EndLog();
    return error;
}

void MemLog_Event(const char* format, ...)
{
    if (!MemLog_IsOpen() || !format) return;
    char text[EVENT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[sizeof text - 1] = 0;
    // Worker threads write records too, so the event takes the lock.
    NamedMutex& mutex = MemoryManager_Mutex();
    mutex.Lock();
    if (MemLogState* log = memLog.load()) WriteRecord(*log, "EVNT", text, std::strlen(text));
    mutex.Unlock();
}

void MemLog_SetFrameSource(MemLogFrameSource source)
{
    frameSource.store(source);
}

void MemLog_SetCallNameSource(MemLogCallNameSource source)
{
    callNameSource = source;
}

int MemLabel_Push(const char* text)
{
    if (!MainThreadTlsSlot) return 0;
    ++labelDepth;
    if (labelDepth > 0 && labelDepth < LABEL_STACK_SIZE) labelStack[labelDepth] = text;
    return labelDepth;
}

void MemLabel_Pop()
{
    if (!MainThreadTlsSlot) return;
    --labelDepth;
}

int MemLabel_Depth()
{
    return labelDepth;
}

// Before the engine's own static objects are built: the out-of-memory handler
// first, so that a failure there already ends with the box and -1, then the
// trace, so that their allocations are recorded too.
__attribute__((constructor(101))) static void MemLog_OpenAtStartUp()
{
    Memory_InstallHandlers();
    MemLog_Open(nullptr);
}
