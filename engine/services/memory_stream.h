// A growable byte stream with a position: little-endian integers and reals,
// length-prefixed texts, upper-case hexadecimal text out and in, and the
// zlib inflate of a length-prefixed block.
#pragma once

#include <cstddef>
#include <cstdint>

class CMemoryStream {
public:
    explicit CMemoryStream(int64_t initialCapacity = 0);
    ~CMemoryStream();
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;
    static void* operator new(size_t n);
    static void operator delete(void* p);

    // Uses memory of someone else's; freed by the stream only when not borrowed.
    void Attach(uint8_t* memory, int64_t size);
    uint8_t* GetBuffer() const { return data; }
    int64_t GetPosition() const { return position; }
    int64_t GetCapacity() const { return capacity; }
    void SetPosition(int64_t p) { position = p; }

    int64_t Read(void* destination, int64_t length);
    int64_t ReadBlock(void* destination, int64_t length) { return Read(destination, length); }
    // Grows to max(2 x capacity, position + length) when needed; 0 when nothing was written.
    int64_t Write(const void* source, int64_t length);
    int64_t Seek(int64_t offset, int origin);

    void WriteInt(int32_t value);
    void WriteInt64(int64_t value);
    void WriteReal(double value);
    // 0 when the value does not lie whole inside the data.
    int32_t ReadInt();
    int64_t ReadInt64();
    double ReadReal();
    void WriteString(const char* text);
    // A new memory-manager text (null for length 0) the caller frees.
    void ReadString(char** out);

    // The bytes before the position as upper-case hexadecimal (a new text,
    // null when there are none); answers the position.
    int64_t ToHexString(char** out) const;
    // Replaces the contents with the bytes of the leading hexadecimal pairs.
    void FromHexString(const char* text);
    // Takes length bytes (0: all) from the source's position, copying them
    // or, when sharing, pointing at them.
    int64_t CopyFrom(CMemoryStream* source, int64_t length, bool share);
    // Replaces the contents with the file's bytes from offset on (the save
    // area first, then the program directory); empty when there is no file.
    void LoadFile(const char* name, int64_t offset);
    // Passes the bytes from start on (length <= 0: to the end) through the
    // key's byte permutation (Scramble) or its inverse (Unscramble). A range
    // reaching past the data stops at its end.
    void Unscramble(int32_t key, int64_t start, int64_t length);
    void Scramble(int32_t key, int64_t start, int64_t length);

    bool borrowed = false;

private:
    bool Reserve(int64_t end);

    int64_t capacity = 0;
    int64_t position = 0;
    uint8_t* data = nullptr;
};

void MemoryBlock_Delete(CMemoryStream* stream);

// The byte permutations of a key. The scrambling one is a Fisher-Yates
// shuffle of the identity: for i from 255 down to 1 the state of the linear
// congruential generator state' = state x 1664525 + 1013904223 (mod 2^32),
// started at the key's 32 bits, steps once and entries i and
// (state' >> 16) mod (i + 1) swap; scrambling maps byte b to table[b]. The
// unscrambling table is its inverse. Whatever produces scrambled data uses
// these same tables.
void Stream_BuildScrambleTable(int32_t key, uint8_t table[256]);
void Stream_BuildUnscrambleTable(int32_t key, uint8_t table[256]);
// Inflates the source from its position into the destination: 0, or a zlib error.
int Stream_Inflate(CMemoryStream* source, CMemoryStream* destination);
// A new stream holding the inflated length-prefixed block at the source's
// position, or null.
CMemoryStream* ZDecompressStream(CMemoryStream* source);
