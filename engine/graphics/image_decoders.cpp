#include "engine/graphics/image_decoders.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"

namespace {

// Each format packs at most so many pixels into a byte of its data: deflate
// expands at most 1032 times and PNG's smallest pixel is one bit;
// Huffman-coded JPEG data spends at least a bit on every 8x8 block (twice
// that is allowed); a GIF code of 12 bits stands for at most 4096 pixels. A
// file claiming more is damaged or hostile: it is refused before anything is
// allocated or decoded, so that a few bytes claiming gigabytes of pixels
// cannot take memory out of all proportion to them and end the program. The
// JPEG library reads on past the end of short data as if it held zeros: a
// 162-byte Huffman-coded JPEG claiming 8192x8192 otherwise decodes for
// seconds into a quarter of a gigabyte. Small pictures always pass: they
// cost little whatever their data.
// Arithmetic-coded JPEG data has no such bound (an honest 2048x2048 picture
// takes 128 bytes): it is decoded whatever it claims, and its pixel block
// grows with the rows decoded (JPEG_DecodeMemory).
constexpr int64_t PNG_PIXELS_PER_BYTE = 8 * 1032 + 256;
constexpr int64_t JPEG_PIXELS_PER_BYTE = 1024;
constexpr int64_t GIF_PIXELS_PER_BYTE = 4096;
constexpr int64_t IMAGE_PIXELS_ALWAYS_ALLOWED = int64_t(1) << 20;

bool InProportion(int64_t width, int64_t height, size_t size, int64_t pixelsPerByte)
{
    const int64_t pixels = width * height;
    return pixels <= IMAGE_PIXELS_ALWAYS_ALLOWED || pixels / pixelsPerByte <= int64_t(size);
}

void SayRefused(const char* kind, int64_t width, int64_t height, size_t size)
{
    RunnerConsole->Print("%s image refused: %lldx%lld pixels claimed by %zu bytes of data\n", kind,
                         static_cast<long long>(width), static_cast<long long>(height), size);
}

bool ClaimInProportion(const char* kind, int64_t width, int64_t height, size_t size, int64_t pixelsPerByte)
{
    if (InProportion(width, height, size, pixelsPerByte)) return true;
    SayRefused(kind, width, height, size);
    return false;
}

// ---- PNG ------------------------------------------------------------------------

// The encoded bytes libpng reads through ReadData.
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t at;
};

struct PngState : PngSource {
    bool failed;
    int32_t width, height;
    png_structp png;
    png_infop info;
    png_infop end;
    uint8_t* pixels;
    png_bytep* rows;
};

PngState* cached = nullptr;

void ReadData(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "read past the end of the data");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Points the row table into the pixel block, rows top first, and reads the
// image through it.
void ReadRows(png_structp png, uint8_t* pixels, png_bytep* rows, size_t rowBytes, size_t height)
{
    for (size_t y = 0; y < height; ++y) rows[y] = pixels + rowBytes * y;
    png_read_image(png, rows);
}

// True when the file gives no gamma or that of sRGB.
bool SrgbGamma(png_structp png, png_infop info)
{
    if (png_get_valid(png, info, PNG_INFO_sRGB) || !png_get_valid(png, info, PNG_INFO_gAMA)) return true;
    png_fixed_point gamma = 0;
    return png_get_gAMA_fixed(png, info, &gamma) && gamma >= 45454 && gamma <= 45456;
}

void FreeState(PngState* state)
{
    if (!state) return;
    if (state->png) png_destroy_read_struct(&state->png, &state->info, &state->end);
    MemoryManager_FreeBlock(state->pixels);
    MemoryManager_FreeBlock(state->rows);
    MemoryManager_FreeBlock(state);
}

PngState* NewState(const uint8_t* data, int32_t size)
{
    auto* state = static_cast<PngState*>(MemoryManager_AllocBlock(sizeof(PngState), __FILE__, __LINE__, true));
    std::memset(state, 0, sizeof *state);
    state->data = data;
    state->size = size > 0 ? size_t(size) : 0;
    return state;
}

// Header and transformations; with pixels the whole image too.
bool ReadPNG(PngState* state, bool pixels)
{
    if (!state->data || state->size < 8 || png_sig_cmp(state->data, 0, 8) != 0) {
        RunnerConsole->Print("Not a PNG\n");
        return false;
    }
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!state->png) return false;
    state->info = png_create_info_struct(state->png);
    state->end = png_create_info_struct(state->png);
    if (!state->info || !state->end) {
        state->failed = true;
        return false;
    }
    if (setjmp(png_jmpbuf(state->png))) {
        png_destroy_read_struct(&state->png, &state->info, &state->end);
        state->png = nullptr;
        state->failed = true;
        RunnerConsole->Print("ReadPNG :: a PNG error occured\n");
        return false;
    }
    state->at = 8;
    png_set_read_fn(state->png, static_cast<PngSource*>(state), ReadData);
    png_set_sig_bytes(state->png, 8);
    png_read_info(state->png, state->info);
    int type = png_get_color_type(state->png, state->info);
    bool transparency = type == PNG_COLOR_TYPE_PALETTE && png_get_valid(state->png, state->info, PNG_INFO_tRNS);
    // Below 8 bits per channel the pixels are widened so that rows are whole words.
    if (png_get_bit_depth(state->png, state->info) < 8) png_set_packing(state->png);
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(state->png, state->info) < 8)
        png_set_expand_gray_1_2_4_to_8(state->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(state->png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB || (type == PNG_COLOR_TYPE_PALETTE && !transparency))
        png_set_filler(state->png, 0xFF, PNG_FILLER_AFTER);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(state->png);
    if (transparency) png_set_tRNS_to_alpha(state->png);
    // 16-bit channels are reduced so that every pixel is one 32-bit word.
    if (png_get_bit_depth(state->png, state->info) == 16) png_set_strip_16(state->png);
    png_set_bgr(state->png);
    state->width = int32_t(png_get_image_width(state->png, state->info));
    state->height = int32_t(png_get_image_height(state->png, state->info));
    png_read_update_info(state->png, state->info);
    if (!pixels) return true;
    if (!ClaimInProportion("PNG", state->width, state->height, state->size, PNG_PIXELS_PER_BYTE))
        png_error(state->png, "image too large");
    size_t rowBytes = png_get_rowbytes(state->png, state->info);
    if (rowBytes != size_t(state->width) * 4) png_error(state->png, "unexpected row size");
    if (!state->pixels)
        state->pixels = static_cast<uint8_t*>(
            MemoryManager_AllocBlock(rowBytes * size_t(state->height), __FILE__, __LINE__, false));
    if (!state->rows)
        state->rows = static_cast<png_bytep*>(
            MemoryManager_AllocBlock(sizeof(png_bytep) * size_t(state->height), __FILE__, __LINE__, false));
    // The memory manager gives no block of 4 GB or more (its sizes are 32-bit):
    // such a picture is not read rather than written through a null block.
    if (!state->pixels || !state->rows) png_error(state->png, "image too large");
    ReadRows(state->png, state->pixels, state->rows, rowBytes, size_t(state->height));
    return true;
}

// Halves the image in place with a 2x2 box filter.
void Halve(uint32_t* pixels, int32_t* width, int32_t* height)
{
    int32_t sw = *width, sh = *height, dw = sw / 2, dh = sh / 2;
    for (int32_t y = 0; y < dh; ++y) {
        int32_t sy = int32_t((int64_t(y) * ((int64_t(sh) << 16) / dh)) >> 16);
        for (int32_t x = 0; x < dw; ++x) {
            int32_t sx = int32_t((int64_t(x) * ((int64_t(sw) << 16) / dw)) >> 16);
            const uint32_t* a = pixels + size_t(sy) * size_t(sw) + size_t(sx);
            uint32_t p[4] = {a[0], a[1], a[sw], a[sw + 1]};
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t v : p) sum += (v >> shift) & 0xFF;
                out |= (sum >> 2) << shift;
            }
            pixels[size_t(y) * size_t(dw) + size_t(x)] = out;
        }
    }
    *width = dw;
    *height = dh;
}

// ---- JPEG -----------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void JpegExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    RunnerConsole->Print("JPEG: %s\n", text);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegSilent(j_common_ptr, int) {}

// ---- GIF ------------------------------------------------------------------------

struct GifSource {
    const uint8_t* data;
    size_t size, at;
};

int GifRead(GifFileType* file, GifByteType* out, int length)
{
    auto* source = static_cast<GifSource*>(file->UserData);
    size_t n = length > 0 ? size_t(length) : 0;
    if (n > source->size - source->at) n = source->size - source->at;
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
    return int(n);
}

}  // namespace

namespace {

// Where the rows of a plain page go: told the size first (with the rows it
// takes at a time), then given each band to fill and told when it is full.
// It keeps what it allocates, so a read that fails can be cleaned up after.
struct PlainRowSink {
    virtual bool Start(int32_t width, int32_t height, int32_t* bandRows) = 0;
    virtual uint8_t* Destination(int32_t top) = 0;
    virtual bool Filled(int32_t top, int32_t rows) = 0;

protected:
    ~PlainRowSink() = default;
};

// The whole image in one block the caller takes.
struct WholeImageSink final : PlainRowSink {
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    bool Start(int32_t w, int32_t h, int32_t* bandRows) override
    {
        pixels = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, false));
        width = w;
        height = h;
        *bandRows = h;
        return true;
    }
    uint8_t* Destination(int32_t top) override
    {
        return reinterpret_cast<uint8_t*>(pixels) + size_t(top) * size_t(width) * 4;
    }
    bool Filled(int32_t, int32_t) override { return true; }
};

// A band of rows at a time in a small block, handed on as each is read.
struct BandSink final : PlainRowSink {
    PngBandSink* out = nullptr;
    uint8_t* band = nullptr;
    int32_t width = 0;
    bool Start(int32_t w, int32_t h, int32_t* bandRows) override
    {
        if (!out->Start(w, h)) return false;
        const size_t rowBytes = size_t(w) * 4;
        // About 256 KB: the band stays in the cache between the decoder and the device.
        const size_t rows = std::max<size_t>(1, std::min<size_t>(size_t(h), (size_t(256) << 10) / rowBytes));
        band = static_cast<uint8_t*>(MemoryManager_AllocBlock(rowBytes * rows, __FILE__, __LINE__, false));
        width = w;
        *bandRows = int32_t(rows);
        return true;
    }
    uint8_t* Destination(int32_t) override { return band; }
    bool Filled(int32_t top, int32_t rows) override { return out->Band(top, rows, band); }
};

// The plain page reader behind PNG_DecodePlain and PNG_DecodePlainBands:
// false with *handled false for another kind of file, false with *handled
// true when it stops part way (a damaged stream, or the sink said so).
bool ReadPlainRows(const uint8_t* data, int32_t size, PlainRowSink* sink, bool* handled)
{
    *handled = false;
    if (!data || size < 8) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngSource source{data, static_cast<size_t>(size), 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadData);
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // Pages wider or higher than 16384 are left to the general reader (the
    // same pixels): this one takes the whole image's block before any row.
    const bool plain = png_get_bit_depth(png, info) == 8 &&
                       (colourType == PNG_COLOR_TYPE_RGBA || colourType == PNG_COLOR_TYPE_RGB) &&
                       png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
                       !png_get_valid(png, info, PNG_INFO_tRNS | PNG_INFO_iCCP) && SrgbGamma(png, info) &&
                       w > 0 && h > 0 && w <= 0x4000 && h <= 0x4000;
    if (!plain) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    *handled = true;
    png_set_bgr(png);
    if (colourType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    int32_t bandRows = 0;
    bool whole = sink->Start(int32_t(w), int32_t(h), &bandRows) && bandRows > 0;
    const size_t rowBytes = size_t(w) * 4;
    for (int32_t top = 0; whole && top < int32_t(h); top += bandRows) {
        const int32_t rows = std::min(bandRows, int32_t(h) - top);
        uint8_t* destination = sink->Destination(top);
        for (int32_t row = 0; row < rows; ++row) png_read_row(png, destination + size_t(row) * rowBytes, nullptr);
        whole = sink->Filled(top, rows);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return whole;
}

// ---- Plain pages through libdeflate ---------------------------------------
// zlib inflates a page's long runs a byte at a time; libdeflate inflates the
// whole stream at once many times faster. Only a file this reader is sure of
// is taken; anything else (another chunk it does not know to be harmless, a
// stream that does not inflate to exactly the image) is left to libpng, which
// then decides as it always did.

uint32_t Be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool ChunkIs(const uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// The page's header and its image stream, gathered from its IDAT chunks.
struct PlainStream {
    uint32_t width = 0, height = 0;
    int32_t channels = 0;  // 3 RGB, 4 RGBA
    const uint8_t* stream = nullptr;
    size_t streamSize = 0;
    uint8_t* joined = nullptr;  // the IDAT chunks copied together, when there are several
};

bool ScanPlainStream(const uint8_t* data, size_t size, PlainStream* out)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 + 25 || std::memcmp(data, signature, 8) != 0) return false;
    if (Be32(data + 8) != 13 || !ChunkIs(data + 12, "IHDR")) return false;
    const uint8_t* ihdr = data + 16;
    out->width = Be32(ihdr);
    out->height = Be32(ihdr + 4);
    // As for the row reader: this one inflates the whole image before it
    // knows the stream holds it, so larger pages go to libpng.
    if (out->width < 1 || out->height < 1 || out->width > 0x4000 || out->height > 0x4000) return false;
    // 8-bit RGB or RGBA, the one compression and filter method, no interlacing.
    if (ihdr[8] != 8 || (ihdr[9] != 2 && ihdr[9] != 6) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0)
        return false;
    out->channels = ihdr[9] == 6 ? 4 : 3;
    // A gamma of sRGB or none given, as PNG_DecodePlain takes them; an sRGB
    // chunk alone means the same.
    bool srgb = false, gamma = false, gammaOfSrgb = false, ended = false;
    size_t firstIdat = 0, idatCount = 0, streamBytes = 0;
    bool afterIdat = false;
    size_t at = 8 + 25;
    while (at + 12 <= size) {
        const uint32_t length = Be32(data + at);
        const uint8_t* type = data + at + 4;
        if (length > 0x7FFFFFFFu || length > size - at - 12) return false;
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
        const uint8_t* body = data + at + 8;
        if (ChunkIs(type, "IDAT")) {
            if (afterIdat) return false;  // split image data: left to libpng
            if (idatCount++ == 0) firstIdat = at;
            streamBytes += length;
        } else if (ChunkIs(type, "IEND")) {
            ended = true;
            break;
        } else {
            if (idatCount > 0) afterIdat = true;
            const bool critical = type[0] <= 'Z';
            if (ChunkIs(type, "sRGB")) {
                if (idatCount > 0 || srgb || length != 1 || body[0] > 3) return false;
                srgb = true;
            } else if (ChunkIs(type, "gAMA")) {
                if (idatCount > 0 || gamma || length != 4) return false;
                gamma = true;
                const uint32_t value = Be32(body);
                gammaOfSrgb = value >= 45454 && value <= 45456;
            } else if (ChunkIs(type, "tRNS") || ChunkIs(type, "iCCP") || ChunkIs(type, "cHRM") ||
                       ChunkIs(type, "sBIT")) {
                return false;  // a transparency key or colour space of its own
            } else if (critical) {
                return false;  // a palette or a chunk libpng may refuse
            }
        }
        at += 12 + size_t(length);
    }
    if (!ended || idatCount == 0 || streamBytes < 2) return false;
    if (gamma && !gammaOfSrgb) return false;
    if (idatCount == 1) {
        out->stream = data + firstIdat + 8;
        out->streamSize = streamBytes;
        return true;
    }
    out->joined = static_cast<uint8_t*>(MemoryManager_AllocBlock(streamBytes, __FILE__, __LINE__, false));
    size_t filled = 0;
    for (size_t chunk = firstIdat; filled < streamBytes;) {
        const uint32_t length = Be32(data + chunk);
        std::memcpy(out->joined + filled, data + chunk + 8, length);
        filled += length;
        chunk += 12 + size_t(length);
    }
    out->stream = out->joined;
    out->streamSize = streamBytes;
    return true;
}

// Bytes added each to each, without carries between them.
uint32_t AddBytes(uint32_t a, uint32_t b)
{
    return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}

uint64_t AddBytes(uint64_t a, uint64_t b)
{
    constexpr uint64_t low = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    return ((a & low) + (b & low)) ^ ((a ^ b) & high);
}

// Undoes one row's filter in place; `previous` is the row above, already
// undone (null for the first row). The filter is one of the five.
void Unfilter(uint8_t filter, uint8_t* __restrict row, const uint8_t* __restrict previous, size_t bytes, size_t bpp)
{
    switch (filter) {
    case 1:
        if (bpp == 4) {
            uint32_t left = 0;
            for (size_t i = 0; i < bytes; i += 4) {
                uint32_t pixel;
                std::memcpy(&pixel, row + i, 4);
                left = AddBytes(pixel, left);
                std::memcpy(row + i, &left, 4);
            }
        } else {
            for (size_t i = bpp; i < bytes; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
        }
        break;
    case 2:
        if (previous) {
            size_t i = 0;
            for (; i + 8 <= bytes; i += 8) {
                uint64_t a, b;
                std::memcpy(&a, row + i, 8);
                std::memcpy(&b, previous + i, 8);
                a = AddBytes(a, b);
                std::memcpy(row + i, &a, 8);
            }
            for (; i < bytes; ++i) row[i] = uint8_t(row[i] + previous[i]);
        }
        break;
    case 3:
        for (size_t i = 0; i < bytes; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0, up = previous ? previous[i] : 0;
            row[i] = uint8_t(row[i] + ((left + up) >> 1));
        }
        break;
    case 4:
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = previous ? previous[i] : 0;
            const int c = i >= bpp && previous ? previous[i - bpp] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            row[i] = uint8_t(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        break;
    default:
        break;
    }
}

// A row of RGBA (or RGB, opaque) pixels to the bytes blue, green, red, alpha.
void ToBgra(const uint8_t* __restrict from, uint8_t* __restrict to, size_t width, size_t bpp)
{
    if (bpp == 4) {
        size_t x = 0;
        for (; x + 2 <= width; x += 2) {
            uint64_t pair;
            std::memcpy(&pair, from + 4 * x, 8);
            pair = (pair & 0xFF00FF00FF00FF00ull) | ((pair >> 16) & 0x000000FF000000FFull) |
                   ((pair & 0x000000FF000000FFull) << 16);
            std::memcpy(to + 4 * x, &pair, 8);
        }
        for (; x < width; ++x) {
            to[4 * x] = from[4 * x + 2];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x];
            to[4 * x + 3] = from[4 * x + 3];
        }
    } else {
        for (size_t x = 0; x < width; ++x) {
            to[4 * x] = from[3 * x + 2];
            to[4 * x + 1] = from[3 * x + 1];
            to[4 * x + 2] = from[3 * x];
            to[4 * x + 3] = 0xFF;
        }
    }
}

// The fast reader of a plain page into a sink: false with *taken false when
// the file is left to libpng (the sink has not been started then); false with
// *taken true when the sink stopped it.
bool ReadPlainFast(const uint8_t* data, int32_t size, PlainRowSink* sink, bool* taken)
{
    *taken = false;
    if (!data || size < 8) return false;
    PlainStream page;
    if (!ScanPlainStream(data, size_t(size), &page)) return false;
    const size_t bpp = size_t(page.channels), rowBytes = size_t(page.width) * bpp, stride = rowBytes + 1;
    const size_t imageBytes = stride * page.height;
    uint8_t* image = nullptr;
    bool inflated = false;
    // The zlib wrapper: deflate, a window libpng takes, no preset dictionary.
    // Its checksum is not checked again: the archive guards its pages.
    const uint8_t cmf = page.stream[0], flg = page.stream[1];
    if ((cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && ((unsigned(cmf) << 8) | flg) % 31 == 0) {
        image = static_cast<uint8_t*>(MemoryManager_AllocBlock(imageBytes, __FILE__, __LINE__, false));
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        size_t got = 0;
        inflated = inflater &&
                   libdeflate_deflate_decompress(inflater, page.stream + 2, page.streamSize - 2, image, imageBytes,
                                                 &got) == LIBDEFLATE_SUCCESS &&
                   got == imageBytes;
        if (inflater) libdeflate_free_decompressor(inflater);
        for (size_t y = 0; inflated && y < page.height; ++y) inflated = image[y * stride] <= 4;
    }
    MemoryManager_FreeBlock(page.joined);
    if (!inflated) {
        MemoryManager_FreeBlock(image);
        return false;
    }
    *taken = true;
    int32_t bandRows = 0;
    bool whole = sink->Start(int32_t(page.width), int32_t(page.height), &bandRows) && bandRows > 0;
    const uint8_t* previous = nullptr;
    for (int32_t top = 0; whole && top < int32_t(page.height); top += bandRows) {
        const int32_t rows = std::min(bandRows, int32_t(page.height) - top);
        uint8_t* destination = sink->Destination(top);
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* row = image + size_t(top + r) * stride;
            Unfilter(row[0], row + 1, previous, rowBytes, bpp);
            previous = row + 1;
            ToBgra(row + 1, destination + size_t(r) * page.width * 4, page.width, bpp);
        }
        whole = sink->Filled(top, rows);
    }
    MemoryManager_FreeBlock(image);
    return whole;
}

// A plain page into a sink, by the fast reader where it takes the file.
bool ReadPlain(const uint8_t* data, int32_t size, PlainRowSink* sink, bool* handled)
{
    bool taken = false;
    const bool read = ReadPlainFast(data, size, sink, &taken);
    if (taken) {
        *handled = true;
        return read;
    }
    return ReadPlainRows(data, size, sink, handled);
}

}  // namespace

uint32_t* PNG_DecodePlain(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool* handled)
{
    WholeImageSink sink;
    if (!ReadPlain(data, size, &sink, handled)) {
        MemoryManager_FreeBlock(sink.pixels);
        return nullptr;
    }
    *width = sink.width;
    *height = sink.height;
    return sink.pixels;
}

bool PNG_DecodePlainBands(const uint8_t* data, int32_t size, PngBandSink* out, bool* handled)
{
    BandSink sink;
    sink.out = out;
    const bool read = ReadPlain(data, size, &sink, handled);
    MemoryManager_FreeBlock(sink.band);
    return read;
}

bool PNG_PlainReadsDirectly(const uint8_t* data, int32_t size)
{
    struct Discard final : PlainRowSink {
        uint8_t* row = nullptr;
        bool Start(int32_t w, int32_t, int32_t* bandRows) override
        {
            row = static_cast<uint8_t*>(MemoryManager_AllocBlock(size_t(w) * 4, __FILE__, __LINE__, false));
            *bandRows = 1;
            return true;
        }
        uint8_t* Destination(int32_t) override { return row; }
        bool Filled(int32_t, int32_t) override { return true; }
    } sink;
    bool taken = false;
    ReadPlainFast(data, size, &sink, &taken);
    MemoryManager_FreeBlock(sink.row);
    return taken;
}

uint32_t* PNG_DecodeCached(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool scaled)
{
    if (cached && cached->pixels) {
        *width = cached->width;
        *height = cached->height;
        return reinterpret_cast<uint32_t*>(cached->pixels);
    }
    PNG_FreeCached();
    PngState* state = NewState(data, size);
    if (!ReadPNG(state, true)) {
        FreeState(state);
        *width = *height = -1;
        return nullptr;
    }
    auto* pixels = reinterpret_cast<uint32_t*>(state->pixels);
    if (scaled)
        for (int32_t s = TextureScale; s >= 2 && state->width >= 2 && state->height >= 2; s /= 2)
            Halve(pixels, &state->width, &state->height);
    cached = state;
    *width = state->width;
    *height = state->height;
    return pixels;
}

void PNG_FreeCached()
{
    FreeState(cached);
    cached = nullptr;
}

bool PNG_GetSize(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, bool scaled)
{
    PngState* state = NewState(data, size);
    bool ok = ReadPNG(state, false);
    *width = ok ? state->width : -1;
    *height = ok ? state->height : -1;
    if (ok && scaled && TextureScale > 0) {
        *width /= TextureScale;
        *height /= TextureScale;
    }
    FreeState(state);
    return ok;
}

void Image_HalveTo(uint32_t* pixels, int32_t* width, int32_t* height, int32_t maxWidth, int32_t maxHeight)
{
    while ((*width > maxWidth || *height > maxHeight) && *width >= 2 && *height >= 2) Halve(pixels, width, height);
}

uint32_t* PNG_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    PngState* state = NewState(data, size);
    uint32_t* pixels = nullptr;
    *width = *height = -1;
    if (ReadPNG(state, true)) {
        pixels = reinterpret_cast<uint32_t*>(state->pixels);
        state->pixels = nullptr;
        *width = state->width;
        *height = state->height;
    }
    FreeState(state);
    return pixels;
}

uint32_t* JPEG_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    if (!data || size <= 2) return nullptr;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    // A library error ends this decode, not the program.
    error.base.error_exit = JpegExit;
    error.base.emit_message = JpegSilent;
    uint32_t* volatile pixels = nullptr;
    uint8_t* volatile row = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        MemoryManager_FreeBlock(pixels);
        MemoryManager_FreeBlock(row);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_calc_output_dimensions(&info);
    const int32_t w = int32_t(info.output_width), h = int32_t(info.output_height), n = info.output_components;
    // All of this is settled before decoding starts: a file of several scans
    // has the library hold the whole picture's coefficients while it decodes
    // (for arithmetic-coded data beyond the proportion too: two bytes a
    // sample, filled as its first scan decodes the whole picture).
    const bool inProportion = InProportion(w, h, size_t(size), JPEG_PIXELS_PER_BYTE);
    if (!inProportion && !info.arith_code) SayRefused("JPEG", info.image_width, info.image_height, size_t(size));
    // Rows of another component count have no pixel layout here (reading
    // them as one of these would read past the row). The pixels end in one
    // block: a picture the memory manager has no block for (4 GB or more) is
    // not decoded.
    if ((!inProportion && !info.arith_code) || (n != 1 && n != 3 && n != 4) ||
        size_t(w) * size_t(h) * 4 > MEM_LARGEST_BLOCK) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    // The rows a picture in proportion to its data claims are taken at once.
    // Arithmetic-coded data beyond that takes the rows its bytes account for,
    // and twice as many each time the decoded rows reach the end, so that
    // memory follows what is decoded rather than what a few bytes claim.
    int32_t rows = h;
    if (!inProportion)
        rows = int32_t(std::clamp<int64_t>(std::max(IMAGE_PIXELS_ALWAYS_ALLOWED, int64_t(size) * JPEG_PIXELS_PER_BYTE) / w,
                                           1, h));
    pixels = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(w) * size_t(rows) * 4, __FILE__, __LINE__, false));
    row = static_cast<uint8_t*>(MemoryManager_AllocBlock(size_t(w) * size_t(n), __FILE__, __LINE__, false));
    while (info.output_scanline < info.output_height) {
        int32_t y = int32_t(info.output_scanline);
        if (y == rows) {
            rows = int32_t(std::min<int64_t>(int64_t(rows) * 2, h));
            // Never past the largest block (the whole picture was held to it).
            pixels = static_cast<uint32_t*>(
                MemoryManager_ResizeBlock(pixels, size_t(w) * size_t(rows) * 4, __FILE__, __LINE__));
        }
        JSAMPROW rowPointers[1] = {row};
        jpeg_read_scanlines(&info, rowPointers, 1);
        uint32_t* out = pixels + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* c = row + size_t(x) * size_t(n);
            if (n == 1) out[x] = 0xFF000000u | uint32_t(c[0]) * 0x010101u;
            else if (n == 3) out[x] = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
            else out[x] = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    MemoryManager_FreeBlock(row);
    *width = w;
    *height = h;
    return pixels;
}

uint32_t* GIF_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    if (!data || size <= 0) return nullptr;
    GifSource source{data, size_t(size), 0};
    int error = 0;
    GifFileType* file = DGifOpen(&source, GifRead, &error);
    if (!file) return nullptr;
    // A file of no image has no raster to read.
    if (!ClaimInProportion("GIF", file->SWidth, file->SHeight, size_t(size), GIF_PIXELS_PER_BYTE) ||
        DGifSlurp(file) != GIF_OK || file->ImageCount < 1) {
        DGifCloseFile(file, &error);
        return nullptr;
    }
    const SavedImage& image = file->SavedImages[0];
    int transparent = -1;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& e = image.ExtensionBlocks[i];
        if (e.Function == GRAPHICS_EXT_FUNC_CODE && e.ByteCount == 4 && (e.Bytes[0] & 1)) transparent = e.Bytes[3];
    }
    int32_t w = file->SWidth, h = file->SHeight;
    // The frame may be smaller than the screen or carry its own colours:
    // what it does not cover stays transparent.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
    // The memory manager gives no block for 0 bytes, nor for 4 GB or more (its
    // sizes are 32-bit): a screen of no pixels, or of that many, is no image.
    auto* pixels = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
    if (!pixels) {
        DGifCloseFile(file, &error);
        return nullptr;
    }
    const GifImageDesc& d = image.ImageDesc;
    for (int32_t y = 0; y < d.Height; ++y) {
        int32_t py = d.Top + y;
        if (py < 0 || py >= h) continue;
        for (int32_t x = 0; x < d.Width; ++x) {
            int32_t px = d.Left + x;
            if (px < 0 || px >= w) continue;
            int index = image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
            uint32_t& out = pixels[size_t(py) * size_t(w) + size_t(px)];
            // An index beyond the map names no colour (its entry would lie
            // past the map's end): transparent.
            if (!map || index >= map->ColorCount) {
                out = 0;
                continue;
            }
            const GifColorType& c = map->Colors[index];
            uint32_t alpha = index == transparent ? 0u : 0xFF000000u;
            out = alpha | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
    }
    DGifCloseFile(file, &error);
    *width = w;
    *height = h;
    return pixels;
}

uint32_t* Image_DecodeMemory(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    if (!data || size < 4) return nullptr;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return JPEG_DecodeMemory(data, size, width, height);
    if (std::memcmp(data, "GIF8", 4) == 0) return GIF_DecodeMemory(data, size, width, height);
    if (data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0) return PNG_DecodeMemory(data, size, width, height);
    return nullptr;
}
