#include "engine/graphics/bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/tbitmap.h"

CBitmap32::~CBitmap32()
{
    MemoryManager_FreeBlock(pixels);
}

namespace {

// Mend: the byte size is a 32-bit field (and the texture upload takes it as
// one). An image of 2^29 pixels or more has a byte size it cannot hold; taken
// in 32 bits it wraps to a block smaller than the pixels written into it.
// Such an image is not made: the bitmap stays invalid and empty.
bool ByteSizeFits(int32_t w, int32_t h)
{
    return int64_t(w) * int64_t(h) * 4 <= int64_t(INT32_MAX);
}

}  // namespace

void CBitmap32::Allocate(int32_t w, int32_t h)
{
    MemoryManager_FreeBlock(pixels);
    pixels = nullptr;
    if (!ByteSizeFits(w, h)) {
        valid = false;
        width = height = byteSize = 0;
        return;
    }
    width = w;
    height = h;
    byteSize = int32_t(int64_t(w) * h * 4);
    pixels = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(byteSize), __FILE__, __LINE__, true));
    valid = true;
}

CBitmap32::CBitmap32(const CBitmap32& other)
{
    *this = other;
}

CBitmap32& CBitmap32::operator=(const CBitmap32& other)
{
    // A copy onto itself would free the very pixels it copies: it keeps them.
    if (this == &other) return *this;
    MemoryManager_FreeBlock(pixels);
    pixels = nullptr;
    valid = false;
    width = height = byteSize = 0;
    if (other.valid) {
        Allocate(other.width, other.height);
        if (byteSize > 0) std::memcpy(pixels, other.pixels, size_t(byteSize));
    }
    return *this;
}

CBitmap32* CBitmap32::ConstructFilled(int32_t width, int32_t height, uint32_t colour)
{
    auto* b = new CBitmap32();
    b->Allocate(width < 1 ? 1 : width, height < 1 ? 1 : height);
    if (!b->valid) return b;
    uint32_t argb = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    for (int32_t i = 0; i < b->width * b->height; ++i) b->pixels[i] = argb;
    return b;
}

CBitmap32* CBitmap32::ConstructFromPixels(const uint32_t* pixels, int32_t width, int32_t height)
{
    auto* b = new CBitmap32();
    if (!pixels || width < 1 || height < 1) return b;
    b->Allocate(width, height);
    if (!b->valid) return b;
    std::memcpy(b->pixels, pixels, size_t(b->byteSize));
    return b;
}

CBitmap32* CBitmap32::ConstructPart(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* b = new CBitmap32();
    // An empty rectangle (0 wide or high) is a valid, empty part; a negative
    // size has no pixels and would be allocated as a block of huge size.
    if (!source.valid || x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > source.width ||
        int64_t(y) + height > source.height)
        return b;
    b->Allocate(width, height);
    for (int32_t row = 0; row < b->height && b->width > 0; ++row)  // an empty part has no block to copy into
        std::memcpy(b->pixels + size_t(row) * size_t(width),
                    source.pixels + size_t(y + row) * size_t(source.width) + size_t(x), size_t(width) * 4);
    return b;
}

void CBitmap32::RemoveBackground()
{
    // An empty image has no bottom-left pixel to take the key from.
    if (!valid || width < 1 || height < 1) return;
    uint32_t key = pixels[size_t(width) * size_t(height - 1)] & 0xFFFFFF;
    for (int32_t i = 0; i < width * height; ++i)
        if ((pixels[i] & 0xFFFFFF) == key) pixels[i] &= 0xFFFFFF;
    FillTransparentColours();
}

void CBitmap32::FillTransparentColours()
{
    if (!valid) return;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            if (p >> 24) continue;
            const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
            for (int k = 0; k < 4; ++k) {
                int32_t nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                uint32_t n = pixels[size_t(ny) * size_t(width) + size_t(nx)];
                if (n >> 24) {
                    p = n & 0xFFFFFF;
                    break;
                }
            }
        }
}

void CBitmap32::SmoothEdges()
{
    if (!valid) return;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) continue;
            for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    uint32_t& n = pixels[size_t(ny) * size_t(width) + size_t(nx)];
                    uint32_t a = n >> 24;
                    if (a >= 32) n = (a - 32) << 24 | (n & 0xFFFFFF);
                }
        }
}

void CBitmap32::Resize(int32_t w, int32_t h)
{
    if (!valid || w < 0 || h < 0 || (w == width && h == height)) return;
    if (!ByteSizeFits(w, h)) {
        Assign(nullptr);  // too large to hold, as for every new image
        return;
    }
    // A bitmap without pixels (0 wide or high) has none to take: its larger
    // copy is transparent rather than read from beyond the empty image.
    const bool empty = width < 1 || height < 1;
    auto* out = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, empty));
    for (int32_t y = 0; y < h && !empty; ++y)
        for (int32_t x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] =
                pixels[size_t(int64_t(y) * height / h) * size_t(width) + size_t(int64_t(x) * width / w)];
    MemoryManager_FreeBlock(pixels);
    pixels = out;
    width = w;
    height = h;
    byteSize = int32_t(int64_t(w) * h * 4);
}

BitmapBounds CBitmap32::OpaqueBounds() const
{
    if (!valid || width < 1 || height < 1) return {0, 0, 0, 0};
    BitmapBounds b{width - 1, height - 1, 0, 0};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (pixels[size_t(y) * size_t(width) + size_t(x)] >> 24) {
                if (x < b.left) b.left = x;
                if (x > b.right) b.right = x;
                if (y < b.top) b.top = y;
                if (y > b.bottom) b.bottom = y;
            }
    return b;
}

void CBitmap32::Assign(const CBitmap32* other)
{
    if (other) {
        *this = *other;
        return;
    }
    MemoryManager_FreeBlock(pixels);
    pixels = nullptr;
    valid = false;
    width = height = byteSize = 0;
}

namespace {

void ApplyOptions(CBitmap32* b, bool removeBackground, bool smooth)
{
    if (!removeBackground) return;
    b->RemoveBackground();
    if (smooth) b->SmoothEdges();
}

uint8_t Lerp(uint32_t a, uint32_t b, double t)
{
    return uint8_t(std::lround(double(a) * (1.0 - t) + double(b) * t));
}

// 24-bit pixel of an engine-colour mix: bytes blue, green, red.
void PaintPixel(uint8_t* p, uint32_t a, uint32_t b, double t)
{
    p[0] = Lerp(a >> 16 & 0xFF, b >> 16 & 0xFF, t);
    p[1] = Lerp(a >> 8 & 0xFF, b >> 8 & 0xFF, t);
    p[2] = Lerp(a & 0xFF, b & 0xFF, t);
}

}  // namespace

CBitmap32* CBitmap32::ConstructOpaque(TBitmap* bitmap, bool removeBackground, bool smooth)
{
    auto* b = new CBitmap32();
    if (!bitmap) return b;
    int32_t format = bitmap->GetPixelFormat();
    if (format != BITMAP_FORMAT_24 && format != BITMAP_FORMAT_32) return b;
    int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (w < 1 || h < 1) return b;
    int32_t bytesPerPixel = format == BITMAP_FORMAT_24 ? 3 : 4;
    uint8_t* row = nullptr;
    int32_t stride = 0;
    if (!bitmap->GetScanLine(0, &row, &stride)) return b;
    b->Allocate(w, h);
    for (int32_t y = 0; y < b->height; ++y) {
        bitmap->GetScanLine(y, &row, &stride);
        for (int32_t x = 0; x < b->width; ++x) {
            const uint8_t* p = row + int64_t(x) * bytesPerPixel;
            b->pixels[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    bitmap->ReleaseScanLine();
    ApplyOptions(b, removeBackground, smooth);
    return b;
}

CBitmap32* CBitmap32::ConstructFromTBitmap(TBitmap* bitmap, bool removeBackground, bool smooth)
{
    auto* b = new CBitmap32();
    if (!bitmap || bitmap->GetPixelFormat() != BITMAP_FORMAT_32) return b;
    int32_t w = bitmap->GetWidth(), h = bitmap->GetHeight();
    if (w < 0 || h < 0) return b;
    uint8_t* row = nullptr;
    int32_t stride = 0;
    if (!bitmap->GetScanLine(0, &row, &stride)) return b;
    b->Allocate(w, h);
    for (int32_t y = 0; y < b->height && b->width > 0; ++y) {
        bitmap->GetScanLine(y, &row, &stride);
        std::memcpy(b->pixels + size_t(y) * size_t(w), row, size_t(w) * 4);
    }
    bitmap->ReleaseScanLine();
    ApplyOptions(b, removeBackground, smooth);
    return b;
}

CBitmap32* CBitmap32::ConstructFromTBitmapKeyed(TBitmap* bitmap, bool removeBackground, bool smooth)
{
    if (!bitmap) return new CBitmap32();
    int32_t format = bitmap->GetPixelFormat();
    if (format == BITMAP_FORMAT_24 || format == BITMAP_FORMAT_32)
        return ConstructOpaque(bitmap, removeBackground, smooth);
    TBitmap* copy = TBitmap_Create();
    copy->Assign(bitmap);
    CBitmap32* b = ConstructOpaque(copy, removeBackground, smooth);
    delete copy;
    return b;
}

CBitmap32* CBitmap32::ConstructFromTBitmapOptions(TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha)
{
    return keepAlpha ? ConstructFromTBitmap(bitmap, removeBackground, smooth)
                     : ConstructFromTBitmapKeyed(bitmap, removeBackground, smooth);
}

CBitmap32* CBitmap32::ConstructGradient(int32_t width, int32_t height, uint32_t a, uint32_t b, int32_t kind)
{
    int32_t w = width < 1 ? 1 : width, h = height < 1 ? 1 : height;
    TBitmap* image = TBitmap_Create();
    image->SetPixelFormat(BITMAP_FORMAT_24);
    image->SetWidth(w);
    image->SetHeight(h);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    if (!image->GetScanLine(0, &row, &stride)) {
        delete image;
        return new CBitmap32();
    }
    // Divisors below 1 (sides of 1 pixel) stay at the first colour.
    auto ratio = [](int32_t v, int32_t d) { return d < 1 ? 0.0 : double(v) / double(d); };
    int32_t g = std::min(w, h) / 2;
    auto pixel = [&](int32_t x, int32_t y) {
        image->GetScanLine(y, &row, &stride);
        return row + int64_t(x) * 3;
    };
    if (kind == 3) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) PaintPixel(pixel(x, y), a, b, 0.0);
        double cx = w / 2.0, cy = h / 2.0;
        for (int32_t i = 0; i < g; ++i) {
            double t = ratio(i, g), rx = (w - 2.0 * i) / 2.0, ry = (h - 2.0 * i) / 2.0;
            for (int32_t y = i; y <= h - 1 - i; ++y)
                for (int32_t x = i; x <= w - 1 - i; ++x) {
                    // A pixel lies inside when its centre does. Measured
                    // from its top-left corner the rings would lean up and
                    // left of the bitmap's centre and of each ring's box
                    // (11 of an 8 x 8's pixels would differ).
                    double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                    if (dx * dx + dy * dy <= 1.0) PaintPixel(pixel(x, y), a, b, t);
                }
        }
    } else if (kind >= 0 && kind <= 5) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                double t = 0.0;
                switch (kind) {
                case 0: t = ratio(x, w); break;
                case 1: t = ratio(y, h); break;
                case 2: t = ratio(std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)), g); break;
                case 4: t = ratio(std::min(x, w - 1 - x), w / 2); break;
                case 5: t = ratio(std::min(y, h - 1 - y), h / 2); break;
                }
                PaintPixel(pixel(x, y), a, b, t);
            }
    }
    CBitmap32* result = ConstructOpaque(image, false, false);
    delete image;
    return result;
}

void CBitmap32::SetAlphaFromBrightness(const CBitmap32& other)
{
    if (!valid || !other.valid) return;
    int32_t w = std::min(width, other.width), h = std::min(height, other.height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t o = other.pixels[size_t(y) * size_t(other.width) + size_t(x)];
            uint32_t brightness = ((o >> 16 & 0xFF) + (o >> 8 & 0xFF) + (o & 0xFF)) / 3;
            uint32_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            uint32_t alpha = std::min(p >> 24, brightness);
            p = alpha << 24 | (p & 0xFFFFFF);
        }
}

TBitmap* CBitmap32::ToTBitmap() const
{
    if (!valid) return nullptr;
    TBitmap* out = TBitmap_Create();
    out->SetPixelFormat(BITMAP_FORMAT_32);
    out->SetWidth(width);
    out->SetHeight(height);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    if (!out->GetScanLine(0, &row, &stride)) {
        delete out;
        return nullptr;
    }
    for (int32_t y = 0; y < height; ++y) {
        out->GetScanLine(y, &row, &stride);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            uint8_t* d = row + int64_t(x) * 4;
            d[0] = uint8_t(p >> 16);
            d[1] = uint8_t(p >> 8);
            d[2] = uint8_t(p);
            d[3] = uint8_t(p >> 24);
        }
    }
    out->ReleaseScanLine();
    return out;
}
