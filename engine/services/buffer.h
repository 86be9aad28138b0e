// Binary buffers: a block of bytes with a seek position that scripts fill and
// read value by value, and that the engine uses as a byte container (text
// files of scripts, saved states, packets, sound data). Fixed, grow and wrap
// buffers share one implementation; fast buffers serve single bytes only.
#pragma once

#include <cstdint>

#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value.h"

enum Buffer_Kind : int32_t {
    BUFFER_FIXED = 0,
    BUFFER_GROW = 1,
    BUFFER_WRAP = 2,
    BUFFER_FAST = 3,
    BUFFER_VBUFFER = 4,  // behaves as fixed here
};

// Half floats have a length but no operation reads or writes them.
constexpr int32_t BUFFER_F16 = 7;

// Result codes of typed writes and reads, as scripts see them.
constexpr int BUFFER_OK = 0;
constexpr int BUFFER_REFUSED = -1;
constexpr int BUFFER_NO_SPACE = -2;
constexpr int BUFFER_OUTSIDE = -3;      // the value of a read outside the buffer
constexpr int BUFFER_FAST_TYPE = -4;    // a fast buffer takes only u8

// Byte length of a type; 0 for strings, texts and unknown numbers.
int32_t Buffer_SizeOf(int32_t type);

class Buffer : public IBuffer {
public:
    // An empty grow buffer without memory (filled later by loading).
    Buffer();
    // size zeroed bytes; the alignment is raised to a power of two, at most 1,024.
    Buffer(int32_t size, int32_t kind, int32_t alignment);
    // Over memory of someone else's (not re-aligned); freed only when owns.
    Buffer(uint8_t* memory, int32_t size, int32_t kind, int32_t alignment, bool owns);
    ~Buffer() override;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    static void* operator new(size_t n);
    static void operator delete(void* p);

    // Typed access at the aligned seek position (codes above).
    int Write(Buffer_DataType type, const RValue* value) override;
    int Read(Buffer_DataType type, RValue* value) override;
    void WriteString(const char* text) override;
    char* ReadString() override;
    int64_t ReadLimit() const override { return size; }
    // The code of WriteString.
    int WriteStringCode(const char* text);

    // base 0 start, 1 relative, 2 end; answers the new position.
    int32_t Seek(int32_t base, int32_t offset);
    // At an offset, leaving the position alone; value is a real (or set
    // untouched when nothing can be read).
    virtual void Peek(int32_t offset, int32_t type, RValue* value);
    virtual void Poke(int32_t offset, int32_t type, const RValue* value);

    bool Save(const char* name, int32_t offset, int32_t count);
    int Load(const char* name, int32_t sourceOffset, int32_t count, int32_t destinationOffset);
    void Base64Encode(RValue* out, int32_t offset, int32_t count);
    int Base64Decode(const char* text, int32_t destinationOffset, int32_t count);
    void Md5(RValue* out, int32_t offset, int32_t count);
    void Sha1(RValue* out, int32_t offset, int32_t count);
    // False when the memory cannot be had (the buffer is then unchanged).
    bool Resize(int32_t newSize);
    void CopyTo(int32_t sourceOffset, int32_t count, Buffer* destination, int32_t destinationOffset);
    void Fill(int32_t offset, int32_t count, int32_t type, const RValue* value);
    // A surface's pixels (4 bytes each, in the device's order) to and from
    // the buffer: rows from offset with rowGap bytes between them. Nothing
    // happens when the surface is missing or the rows do not fit.
    void GetSurface(int32_t surface, int32_t offset, int32_t rowGap);
    void SetSurface(int32_t surface, int32_t offset);

    // Raw bytes at the position, without alignment; answer the bytes moved.
    int32_t WriteBytes(const void* bytes, int32_t elementSize, int32_t count);
    int32_t ReadBytes(void* destination, int32_t elementSize, int32_t count);
    // A new memory-manager copy of a range (offset clamped, count < 0: to the end).
    void CopyRangeOut(uint8_t** out, int32_t* length, int32_t offset, int32_t count);
    int CopyRangeIn(const uint8_t* bytes, int32_t length, int32_t sourceOffset, int32_t count,
                    int32_t destinationOffset);

    uint8_t* block = nullptr;
    int64_t blockSize = 0;  // size + alignment, past 32 bits for the largest sizes
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t alignment = 1;
    int32_t kind = BUFFER_GROW;
    int32_t position = 0;
    int32_t usedSize = 0;
    int32_t wrapPhase = 0;
    int32_t inUseCount = 0;  // an audio sound made from the buffer forbids deletion
    // Set true as the buffer is destroyed, when someone keeps a note there: a
    // load reading a copy of it, whose events may delete it (and make another
    // in its slot), must not then touch the slot's buffer as its own.
    bool* destroyedNote = nullptr;
    RValue scratch = Value_Undefined();
    bool ownsMemory = true;

protected:
    void AlignPosition();
    void NoteUsed(int32_t end);
};

class Buffer_Standard final : public Buffer {
public:
    using Buffer::Buffer;
};

// Bytes only: one bounds test per call, no alignment, no wrap.
class Buffer_Fast final : public Buffer {
public:
    using Buffer::Buffer;
    int Write(Buffer_DataType type, const RValue* value) override;
    int Read(Buffer_DataType type, RValue* value) override;
    void Peek(int32_t offset, int32_t type, RValue* value) override;
    void Poke(int32_t offset, int32_t type, const RValue* value) override;
};

// Where a typed read of a string (or of a text: the two are read alike)
// finds it, at a position inside the buffer: up to the first zero byte
// before the written end, or to that end when there is none, and the
// position then passes one byte more. In a wrap buffer whose bytes run on
// to its end the string goes on at offset 0, where the typed write put the
// rest of it, up to its zero byte. The saved-state check finds strings in
// a buffer's bytes through this too, so it passes them as the load reads.
struct Buffer_StringSpan {
    int64_t length;   // the text's bytes, without its zero byte
    int64_t head;     // of them, those from the position on; the rest start at offset 0
    int64_t next;     // the position after the read
    bool wrapped;     // it went on at offset 0: the wrap phase moves on by the size
    bool terminated;  // a zero byte ended it
};
Buffer_StringSpan Buffer_FindString(const uint8_t* data, int64_t size, int64_t used, int64_t position, bool wraps);

// Copies count bytes (< 0: all) of a source into the buffer; the range rules
// of both sides are those of buffer_copy. The end offset, or -1.
int32_t Buffer_CopyMemoryIn(Buffer* buffer, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                            int32_t count, int32_t destinationOffset, bool grow, bool destinationWraps,
                            bool sourceWraps);
// The same between two plain memory blocks (vertex buffers).
int32_t Buffer_CopyMemory(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength, int32_t sourceOffset, int32_t count, int32_t destinationOffset,
                          bool destinationWraps, bool sourceWraps);
