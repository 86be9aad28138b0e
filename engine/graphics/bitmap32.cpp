#include "engine/graphics/bitmap32.h"

#include <cstring>

CBitmap32::~CBitmap32()
{
    MemoryManager_FreeBlock(pixels);
}

void CBitmap32::Allocate(int32_t w, int32_t h)
{
    MemoryManager_FreeBlock(pixels);
    width = w;
    height = h;
    byteSize = w * h * 4;
    pixels = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(byteSize), __FILE__, __LINE__, true));
    valid = true;
}

CBitmap32::CBitmap32(const CBitmap32& other)
{
    *this = other;
}

CBitmap32& CBitmap32::operator=(const CBitmap32& other)
{
    if (this == &other) return *this;
    MemoryManager_FreeBlock(pixels);
    pixels = nullptr;
    valid = false;
    width = height = byteSize = 0;
    if (other.valid && other.pixels) {
        Allocate(other.width, other.height);
        std::memcpy(pixels, other.pixels, size_t(byteSize));
    }
    return *this;
}

CBitmap32* CBitmap32::ConstructFilled(int32_t width, int32_t height, uint32_t colour)
{
    auto* b = new CBitmap32();
    b->Allocate(width < 1 ? 1 : width, height < 1 ? 1 : height);
    uint32_t argb = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    for (int32_t i = 0; i < b->width * b->height; ++i) b->pixels[i] = argb;
    return b;
}

CBitmap32* CBitmap32::ConstructFromPixels(const uint32_t* pixels, int32_t width, int32_t height)
{
    auto* b = new CBitmap32();
    if (!pixels || width < 1 || height < 1) return b;
    b->Allocate(width, height);
    std::memcpy(b->pixels, pixels, size_t(b->byteSize));
    return b;
}

CBitmap32* CBitmap32::ConstructPart(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* b = new CBitmap32();
    if (!source.valid || x < 0 || y < 0 || width < 1 || height < 1 || x + width > source.width ||
        y + height > source.height)
        return b;
    b->Allocate(width, height);
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(b->pixels + size_t(row) * size_t(width),
                    source.pixels + size_t(y + row) * size_t(source.width) + size_t(x), size_t(width) * 4);
    return b;
}

void CBitmap32::RemoveBackground()
{
    if (!valid) return;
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
    if (!valid || w < 1 || h < 1 || (w == width && h == height)) return;
    auto* out = static_cast<uint32_t*>(MemoryManager_AllocBlock(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, false));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] =
                pixels[size_t(int64_t(y) * height / h) * size_t(width) + size_t(int64_t(x) * width / w)];
    MemoryManager_FreeBlock(pixels);
    pixels = out;
    width = w;
    height = h;
    byteSize = w * h * 4;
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
