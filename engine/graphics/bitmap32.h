// A plain 32-bit image (0xAARRGGBB words, rows top first) with the image
// operations that sprites and backgrounds made at run time need.
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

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
