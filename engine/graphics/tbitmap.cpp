#include "engine/graphics/tbitmap.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t Read32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t Read16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Write32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void Write16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

uint8_t* AllocBlock(size_t size, bool zero)
{
    return static_cast<uint8_t*>(MemoryManager_AllocBlock(size, __FILE__, __LINE__, zero));
}

// The 52-byte header of a block made here: uncompressed, one layer, pixels at 52.
void WriteHeader(uint8_t* block, int32_t blockSize, int32_t width, int32_t height, uint16_t bits)
{
    std::memset(block, 0, BITMAP_BLOCK_HEADER);
    Write32(block + 0, blockSize + 2);
    Write32(block + 8, BITMAP_BLOCK_HEADER);
    Write32(block + 12, 40);
    Write32(block + 16, width);
    Write32(block + 20, height);
    Write16(block + 24, 1);
    Write16(block + 26, bits);
}

// A block's size is a signed 32-bit field (the file size of its BMP header):
// an image whose pixels and header would pass it cannot be held, and is
// refused rather than allocated.
constexpr int64_t MAX_PIXEL_BYTES = int64_t(INT32_MAX) - BITMAP_BLOCK_HEADER;

}  // namespace

int32_t Bitmap_FormatFromBitCount(int32_t bits)
{
    switch (bits) {
    case 1: return 1;
    case 4: return 2;
    case 8: return 3;
    case 15: return 4;
    case 16: return 5;
    case 24: return 6;
    default: return 7;
    }
}

TBitmap* TBitmap_Create()
{
    return new TBitmap();
}

TBitmap::~TBitmap()
{
    MemoryManager_FreeBlock(block);
}

void TBitmap::UpdateStride()
{
    switch (format) {
    case 1: stride = width / 8; break;
    case 2: stride = width / 2; break;
    case 3: stride = width; break;
    case 4:
    case 5: stride = 2 * width; break;
    case 6: stride = 3 * width; break;
    default: stride = 4 * width; break;
    }
}

void TBitmap::SetWidth(int32_t value)
{
    width = value;
    ++changes;
    UpdateStride();
}

void TBitmap::SetHeight(int32_t value)
{
    height = value;
    ++changes;
    UpdateStride();
}

void TBitmap::SetPixelFormat(int32_t value)
{
    format = value;
    ++changes;
    UpdateStride();
}

uint8_t* TBitmap::GetScanLine(int32_t row, uint8_t** rowPointer, int32_t* strideOut)
{
    if (!block) {
        // A negative side would put the rows before the block.
        int64_t bytes = int64_t(stride) * int64_t(height);
        if (stride < 0 || height < 0 || bytes > MAX_PIXEL_BYTES) {
            if (rowPointer) *rowPointer = nullptr;
            if (strideOut) *strideOut = 0;
            return nullptr;
        }
        blockSize = int32_t(bytes) + BITMAP_BLOCK_HEADER;
        block = AllocBlock(size_t(blockSize), true);
        WriteHeader(block, blockSize, width, height, uint16_t(format == BITMAP_FORMAT_24 ? 24 : 32));
        pixels = block + BITMAP_BLOCK_HEADER;
    }
    if (strideOut) *strideOut = stride;
    if (rowPointer) *rowPointer = pixels + int64_t(row) * stride;
    return pixels;
}

void TBitmap::FreePixels()
{
    MemoryManager_FreeBlock(block);
    block = nullptr;
    pixels = nullptr;
    blockSize = 0;
    ++changes;
}

void TBitmap::Assign(const IBitmap* otherBase)
{
    FreePixels();
    const auto* other = dynamic_cast<const TBitmap*>(otherBase);
    if (!other) return;
    width = other->width;
    height = other->height;
    format = other->format;
    if (other->block) {
        block = AllocBlock(size_t(other->blockSize), false);
        std::memcpy(block, other->block, size_t(other->blockSize));
        blockSize = other->blockSize;
        // The pixels sit where they sat in the other block: blocks made here
        // and blocks read from files count their pixel offset differently.
        pixels = block + (other->pixels - other->block);
    }
    UpdateStride();
}

void TBitmap::AttachBlock(uint8_t* newBlock, int32_t size)
{
    FreePixels();
    // A block too short for its header, or whose header puts its pixels
    // outside it, would have its rows read past its end: it is taken as an
    // empty image.
    if (!newBlock || size < BITMAP_BLOCK_HEADER) {
        MemoryManager_FreeBlock(newBlock);
        return;
    }
    block = newBlock;
    blockSize = size;
    int32_t offset = Read32(block + 8);
    width = Read32(block + 16);
    height = Read32(block + 20);
    format = BITMAP_FORMAT_32;
    stride = 4 * width;
    if (offset < BITMAP_BLOCK_HEADER || width < 0 || height < 0 ||
        int64_t(offset) + int64_t(stride) * height > int64_t(size)) {
        FreePixels();
        width = height = stride = 0;
        return;
    }
    pixels = block + offset;
}

bool TBitmap::ParseHeader()
{
    // The pixel offset counts from the file's first byte, two bytes before the block.
    int32_t offset = Read32(block + 8) - 2;
    width = Read32(block + 16);
    height = Read32(block + 20);
    format = Bitmap_FormatFromBitCount(Read16(block + 26));
    UpdateStride();
    int64_t rows = int64_t(stride) * int64_t(height);
    if (offset < BITMAP_BLOCK_HEADER || width <= 0 || height <= 0 || rows > MAX_PIXEL_BYTES ||
        int64_t(offset) + rows > int64_t(blockSize))
        return false;
    // A palette image becomes 32 bits, and four bytes a pixel may pass what a
    // block can hold: such an image is not loaded (its size would wrap around
    // in the 32-bit field).
    if (format == 3 && int64_t(width) * height * 4 > MAX_PIXEL_BYTES) return false;
    pixels = block + offset;
    return true;
}

void TBitmap::LoadFromStream(const uint8_t* data, size_t size)
{
    FreePixels();
    if (!data || size < 2) return;
    if (data[0] != 'B' || data[1] != 'M') return;
    ReadBMP(data, size);
}

void TBitmap::ReadBMP(const uint8_t* data, size_t size)
{
    if (size - 2 < size_t(BITMAP_BLOCK_HEADER) || size - 2 > size_t(MAX_PIXEL_BYTES)) return;
    blockSize = int32_t(size - 2);
    block = AllocBlock(size_t(blockSize), false);
    std::memcpy(block, data + 2, size_t(blockSize));
    if (!ParseHeader()) {
        FreePixels();
        width = height = stride = 0;
        format = BITMAP_FORMAT_32;
        return;
    }
    // Rows are stored bottom-up.
    auto* swap = AllocBlock(size_t(stride > 0 ? stride : 1), false);
    for (int32_t j = 0; j < height / 2; ++j) {
        uint8_t* a = pixels + int64_t(j) * stride;
        uint8_t* b = pixels + int64_t(height - 1 - j) * stride;
        std::memcpy(swap, a, size_t(stride));
        std::memcpy(a, b, size_t(stride));
        std::memcpy(b, swap, size_t(stride));
    }
    MemoryManager_FreeBlock(swap);
    if (format == 3) {
        // Palette images become 32 bits; indices past the palette read as black.
        int64_t paletteEntries = (pixels - block - BITMAP_BLOCK_HEADER) / 4;
        int32_t newSize = int32_t(int64_t(width) * height * 4) + BITMAP_BLOCK_HEADER;
        uint8_t* out = AllocBlock(size_t(newSize), false);
        std::memcpy(out, block, BITMAP_BLOCK_HEADER);
        Write32(out + 0, newSize + 2);
        Write32(out + 8, BITMAP_BLOCK_HEADER);
        Write16(out + 26, 32);
        auto* dst = reinterpret_cast<uint32_t*>(out + BITMAP_BLOCK_HEADER);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                uint8_t index = pixels[int64_t(y) * stride + x];
                uint32_t colour = 0xFF000000u;
                if (index < paletteEntries) {
                    const uint8_t* e = block + BITMAP_BLOCK_HEADER + 4 * index;
                    colour |= uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
                }
                std::memcpy(dst + int64_t(y) * width + x, &colour, 4);
            }
        MemoryManager_FreeBlock(block);
        block = out;
        blockSize = newSize;
        pixels = out + BITMAP_BLOCK_HEADER;
        format = BITMAP_FORMAT_32;
        UpdateStride();
    }
    ++changes;
}

// ---- BitmapLoader ----------------------------------------------------------------------

BitmapLoader::~BitmapLoader()
{
    MemoryManager_FreeBlock(block);
}

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int32_t width, int32_t height)
{
    if (!pixels || width < 1 || height < 1 || int64_t(width) * height * 4 > MAX_PIXEL_BYTES) return nullptr;
    auto* loader = new BitmapLoader();
    int32_t bytes = width * height * 4;
    loader->blockSize = bytes + BITMAP_BLOCK_HEADER;
    loader->block = AllocBlock(size_t(loader->blockSize), false);
    WriteHeader(loader->block, loader->blockSize, width, height, 32);
    std::memcpy(loader->block + BITMAP_BLOCK_HEADER, pixels, size_t(bytes));
    loader->count = 1;
    return loader;
}

TBitmap* BitmapLoader::CreateBitmap(int32_t index) const
{
    if (index >= count) return nullptr;
    uint8_t* copy = AllocBlock(size_t(blockSize), false);
    std::memcpy(copy, block, size_t(blockSize));
    auto* bitmap = TBitmap_Create();
    bitmap->AttachBlock(copy, blockSize);
    return bitmap;
}
