// A plain 32-bit image (0xAARRGGBB words, rows top first) with the image
// operations that sprites and backgrounds made at run time need.
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

class TBitmap;

struct BitmapBounds {
    int32_t left, top, right, bottom;
};

class CBitmap32 {
public:
    CBitmap32() = default;
    virtual ~CBitmap32();
    CBitmap32(const CBitmap32& other);
    CBitmap32& operator=(const CBitmap32& other);

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // Every pixel the engine colour (red low), opaque; sizes at least 1.
    static CBitmap32* ConstructFilled(int32_t width, int32_t height, uint32_t colour);
    // A copy of width x height pixels (rows packed).
    static CBitmap32* ConstructFromPixels(const uint32_t* pixels, int32_t width, int32_t height);
    // A rectangle of the source; invalid unless wholly inside it.
    static CBitmap32* ConstructPart(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);

    // A copy of the other's pixels; a missing or invalid other leaves this invalid and empty.
    void Assign(const CBitmap32* other);
    // From a 24- or 32-bit TBitmap, opaque (a fourth byte is ignored); other
    // formats give an invalid bitmap. The options key out the bottom-left
    // colour and then smooth the edges next to it.
    static CBitmap32* ConstructOpaque(TBitmap* bitmap, bool removeBackground, bool smooth);
    // From a 32-bit TBitmap with its alpha kept; other formats give an invalid bitmap.
    static CBitmap32* ConstructFromTBitmap(TBitmap* bitmap, bool removeBackground, bool smooth);
    // Opaque conversion; a null bitmap gives an invalid one.
    static CBitmap32* ConstructFromTBitmapKeyed(TBitmap* bitmap, bool removeBackground, bool smooth);
    static CBitmap32* ConstructFromTBitmapOptions(TBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    // Opaque gradient from colour a to b (engine colours). kind 0 horizontal,
    // 1 vertical, 2 rectangle, 3 ellipse, 4 horizontal mirror, 5 vertical
    // mirror; other kinds are black.
    static CBitmap32* ConstructGradient(int32_t width, int32_t height, uint32_t a, uint32_t b, int32_t kind);

    // Over the common area each alpha becomes at most the other pixel's
    // brightness ((r + g + b) / 3).
    void SetAlphaFromBrightness(const CBitmap32& other);
    // A new 32-bit TBitmap with the bytes red, green, blue, alpha per pixel
    // (the PNG writer's order); null when invalid.
    TBitmap* ToTBitmap() const;
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    uint32_t* GetData(int32_t* size) const
    {
        if (size) *size = byteSize;
        return pixels;
    }

    // The bottom-left pixel's colour becomes transparent everywhere.
    void RemoveBackground();
    // Transparent pixels take a neighbour's colour so filtered edges do not darken.
    void FillTransparentColours();
    // Pixels next to transparent ones lose 32 of alpha per transparent neighbour.
    void SmoothEdges();
    // Nearest neighbour.
    void Resize(int32_t width, int32_t height);
    // Columns and rows of the pixels that are not fully transparent;
    // {width - 1, height - 1, 0, 0} when there is none.
    BitmapBounds OpaqueBounds() const;

    bool valid = false;
    int32_t width = 0, height = 0;
    int32_t byteSize = 0;
    uint32_t* pixels = nullptr;

private:
    void Allocate(int32_t w, int32_t h);
};
