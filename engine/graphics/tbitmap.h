// In-memory device-independent bitmaps: TBitmap keeps a BMP file's block
// (the file without its "BM") or a block it allocated itself, and hands out
// rows; BitmapLoader wraps decoded 32-bit pixels so that they can become
// TBitmaps. Screen and surface grabs, image files and run-time sprites and
// backgrounds carry their pixels in these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

// Pixel format codes by bit count: 1 -> 1, 4 -> 2, 8 -> 3, 15 -> 4, 16 -> 5, 24 -> 6, else 7 (32 bits).
constexpr int32_t BITMAP_FORMAT_24 = 6;
constexpr int32_t BITMAP_FORMAT_32 = 7;
int32_t Bitmap_FormatFromBitCount(int32_t bits);

// Blocks made here keep their pixels at this block offset.
constexpr int32_t BITMAP_BLOCK_HEADER = 52;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void LoadFromStream(const uint8_t* data, size_t size) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    virtual void SetPixelFormat(int32_t format) = 0;
    virtual int32_t GetPixelFormat() const = 0;
    virtual uint8_t* GetScanLine(int32_t row, uint8_t** rowPointer, int32_t* stride) = 0;
    virtual void ReleaseScanLine() = 0;
    virtual void Assign(const IBitmap* other) = 0;
    virtual void FreePixels() = 0;
    virtual int32_t GetExtra() const = 0;
    virtual void AttachBlock(uint8_t* block, int32_t size) = 0;
};

class TBitmap : public IBitmap {
public:
    TBitmap() = default;
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // Reads a BMP file ("BM" first); anything else loads nothing. A file whose
    // header points outside its bytes loads nothing either.
    void LoadFromStream(const uint8_t* data, size_t size) override;
    // The setters keep the pixels as they are and only recompute the stride.
    void SetWidth(int32_t value) override;
    int32_t GetWidth() const override { return width; }
    void SetHeight(int32_t value) override;
    int32_t GetHeight() const override { return height; }
    void SetPixelFormat(int32_t value) override;
    int32_t GetPixelFormat() const override { return format; }
    // Allocates a zeroed block of stride x height on first use; null when the
    // size cannot be allocated.
    uint8_t* GetScanLine(int32_t row, uint8_t** rowPointer, int32_t* strideOut) override;
    void ReleaseScanLine() override {}
    void Assign(const IBitmap* other) override;
    void FreePixels() override;
    int32_t GetExtra() const override { return extra; }
    // Takes ownership of a 32-bit block (memory-manager allocated).
    void AttachBlock(uint8_t* newBlock, int32_t size) override;

    int32_t GetStride() const { return stride; }
    int32_t GetChangeCount() const { return changes; }
    const uint8_t* GetBlock() const { return block; }
    int32_t GetBlockSize() const { return blockSize; }

private:
    void UpdateStride();
    bool ParseHeader();
    void ReadBMP(const uint8_t* data, size_t size);

    uint8_t* block = nullptr;
    int32_t extra = 0;
    uint8_t* pixels = nullptr;
    int32_t blockSize = 0;
    int32_t format = BITMAP_FORMAT_32;
    int32_t width = 0, height = 0;
    int32_t stride = 0;
    int32_t reserved = -1;
    int32_t changes = -1;
};

TBitmap* TBitmap_Create();

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool IsAnimated() const { return false; }
    virtual int32_t GetCount() const = 0;
    virtual TBitmap* CreateBitmap(int32_t index) const = 0;
};

class BitmapLoader : public IBitmapLoader {
public:
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    int32_t GetCount() const override { return count; }
    // A new 32-bit TBitmap holding a copy of the image; null past the count.
    TBitmap* CreateBitmap(int32_t index) const override;

private:
    BitmapLoader() = default;
    friend BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height);
    uint8_t* block = nullptr;
    int32_t blockSize = 0;
    int32_t count = 0;
};

// Wraps width x height pixels (0xAARRGGBB words, rows top first); null when
// the size is not positive or too large.
BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height);
