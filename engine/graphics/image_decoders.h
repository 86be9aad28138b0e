// Decoding of image files held in memory into 32-bit pixels 0xAARRGGBB
// (bytes blue, green, red, alpha in memory), rows top first, packed. PNG
// through libpng, JPEG through libjpeg, GIF through giflib. Every block
// handed out comes from the memory manager.
#pragma once

#include <cstdint>

// Decodes a PNG and keeps it as the cached image until PNG_FreeCached; a
// cached image is answered again without decoding the new data. With the
// scaled flag the image is halved while the texture scale allows. On failure
// both sizes are -1 and the result is null.
uint32_t* PNG_DecodeCached(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool scaled);
void PNG_FreeCached();
// Reads only the header; sizes divided by the texture scale when scaled.
bool PNG_GetSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool scaled);
// Halves packed pixels in place with the 2 x 2 box filter of the scaled
// decoding until they are no larger than the given size (or a side is below 2).
void Image_HalveTo(uint32_t* pixels, int32_t* width, int32_t* height, int32_t maxWidth, int32_t maxHeight);
// A PNG decoded into a block the caller owns (MemoryManager_FreeBlock); the
// cache is left alone.
uint32_t* PNG_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);

// The common texture page, 8-bit RGB or RGBA in sRGB (or no colour space
// given) without interlacing or transparency key, taken as its pixels stand
// and read in one pass without checking the chunk and stream checksums again
// (the archive guards its pages). Sets *handled false for any other kind (the
// caller decodes it the general way); null for a damaged file. The caller
// owns the block.
uint32_t* PNG_DecodePlain(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool* handled);

// Takes a plain page a band of rows at a time, as PNG_DecodePlainBands reads
// it: Start is told the size before any row, Band gets each band's first row,
// row count and pixels (rows width * 4 bytes apart, valid during the call).
// Either answers false to stop the read.
struct PngBandSink {
    virtual bool Start(int32_t width, int32_t height) = 0;
    virtual bool Band(int32_t top, int32_t rows, const uint8_t* pixels) = 0;

protected:
    ~PngBandSink() = default;
};
// PNG_DecodePlain's pixels handed on band by band from a small block of its
// own, so that the whole image never sits in memory beside where it goes.
// True when every row was read and taken; *handled as PNG_DecodePlain sets it.
bool PNG_DecodePlainBands(const uint8_t* data, int32_t size, PngBandSink* sink, bool* handled);
// Plain pages are inflated whole by libdeflate and unfiltered here; a file
// that reader is not sure of (a chunk it does not know to be harmless, a
// stream that does not inflate to exactly the image) is read through libpng,
// with the same pixels. True when the file is read the first way.
bool PNG_PlainReadsDirectly(const uint8_t* data, int32_t size);

// The caller owns the returned block. Null for data that do not decode.
uint32_t* JPEG_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
uint32_t* GIF_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);

// By the first bytes: PNG, JPEG or GIF; null for anything else.
uint32_t* Image_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
