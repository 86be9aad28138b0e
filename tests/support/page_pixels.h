// The pictures the archive keeps on its texture pages, read back as the
// engine decodes a page, for the tests that look at what a picture shows.
// Header only; the archive's bytes must stay loaded while it is used.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/image_decoders.h"

// The texture page an image the archive keeps lies on, decoded as the engine
// decodes it (words 0xAARRGGBB, row by row), and its width; null when it
// cannot be read.
inline const std::vector<uint32_t>* PageRows(const TPageEntry* e, int32_t* width)
{
    // A page decoded, by texture. A freed texture's slot is given to the next
    // one made (a match's end frees them all), so a page is known by the
    // place and size of its bytes too: a later load's page in the same slot
    // is decoded afresh, never read from the one before.
    struct Page {
        const void* source;
        int32_t size, width;
        std::vector<uint32_t> rows;
    };
    static std::map<int32_t, Page> pages;
    // The page read last: a test reads texel after texel of one picture,
    // and the search of the map cost more than the reads (a map's entries
    // stay where they are).
    static int32_t lastId = -1;
    static Page* last = nullptr;
    if (!e) return nullptr;
    const BackendTexture* texture = Texture_GetHandle(e->textureId);
    if (!texture || !texture->sourceData) return nullptr;
    Page* page = e->textureId == lastId ? last : nullptr;
    if (!page) {
        const auto found = pages.find(e->textureId);
        if (found != pages.end()) page = &found->second;
    }
    if (!page || page->source != texture->sourceData || page->size != int32_t(texture->sourceSize)) {
        int32_t w = 0, h = 0;
        uint32_t* pixels = PNG_DecodeMemory(texture->sourceData, texture->sourceSize, &w, &h);
        if (!pixels) return nullptr;
        page = &(pages[e->textureId] = Page{texture->sourceData, int32_t(texture->sourceSize), w,
                                            std::vector<uint32_t>(pixels, pixels + size_t(w) * size_t(h))});
        MemoryManager_FreeBlock(pixels);
    }
    lastId = e->textureId, last = page;
    *width = page->width;
    return &page->rows;
}

// A pixel of an image the archive keeps on a texture page, as the engine
// decodes the page: red, green, blue, alpha; clear outside the stored
// rectangle.
inline std::array<int, 4> PagePixel(const TPageEntry* e, int32_t x, int32_t y)
{
    int32_t width = 0;
    const std::vector<uint32_t>* rows = PageRows(e, &width);
    if (!rows) return {-1, -1, -1, -1};
    if (x < e->targetX || y < e->targetY || x >= e->targetX + e->targetWidth || y >= e->targetY + e->targetHeight)
        return {0, 0, 0, 0};
    const uint32_t p = (*rows)[size_t(e->sourceY + y - e->targetY) * size_t(width) + size_t(e->sourceX + x - e->targetX)];
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24)};
}

// The stored rectangle of an image the archive keeps, row by row from its
// top left (words 0xAARRGGBB, as PageRows): for a test that reads every
// pixel of a large picture. Empty when the page cannot be read.
inline std::vector<uint32_t> PageRectangle(const TPageEntry* e)
{
    int32_t width = 0;
    const std::vector<uint32_t>* rows = PageRows(e, &width);
    std::vector<uint32_t> out;
    if (!rows) return out;
    out.reserve(size_t(e->targetWidth) * size_t(e->targetHeight));
    for (int32_t y = 0; y < e->targetHeight; ++y)
        for (int32_t x = 0; x < e->targetWidth; ++x)
            out.push_back((*rows)[size_t(e->sourceY + y) * size_t(width) + size_t(e->sourceX + x)]);
    return out;
}

// The content builder's placeholder: opaque, one colour inside a border one
// pixel wide of half that colour.
// A picture the entry keeps only a rectangle of is painted to that rectangle.
inline bool IsPlaceholder(const TPageEntry* e)
{
    const int32_t x0 = e->targetX, y0 = e->targetY, w = e->targetWidth, h = e->targetHeight;
    const std::array<int, 4> inside = PagePixel(e, x0 + w / 2, y0 + h / 2);
    const std::array<int, 4> border = {inside[0] / 2, inside[1] / 2, inside[2] / 2, 255};
    if (inside[3] != 255) return false;
    // Its colour is never black (the names' colours and the hashed ones are
    // lighter), so a plain black picture, border and all, is no placeholder.
    if (inside == border) return false;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (PagePixel(e, x0 + x, y0 + y) != (edge && w > 2 && h > 2 ? border : inside)) return false;
        }
    return true;
}

