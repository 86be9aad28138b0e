#include "engine/assets/background.h"

#include <cstdio>
#include <cstring>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/image_decoders.h"
#include "engine/world/archive.h"

namespace {

constexpr float PI_SINGLE = 3.1415927f;

CBackgroundImage** table = nullptr;
char** names = nullptr;
int32_t count = 0;

char* CopyName(const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    auto* copy = static_cast<char*>(MemoryManager_AllocBlock(n + 1, __FILE__, __LINE__, false));
    if (n) std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

void Resize(int32_t n)
{
    auto* t = static_cast<CBackgroundImage**>(MemoryManager_AllocBlock(sizeof(void*) * size_t(n + 1), __FILE__, __LINE__, true));
    auto* m = static_cast<char**>(MemoryManager_AllocBlock(sizeof(char*) * size_t(n + 1), __FILE__, __LINE__, true));
    std::memset(t, 0, sizeof(void*) * size_t(n + 1));
    std::memset(m, 0, sizeof(char*) * size_t(n + 1));
    int32_t keep = count < n ? count : n;
    if (keep) {
        std::memcpy(t, table, sizeof(void*) * size_t(keep));
        std::memcpy(m, names, sizeof(char*) * size_t(keep));
    }
    MemoryManager_FreeBlock(table);
    MemoryManager_FreeBlock(names);
    table = t;
    names = m;
    count = n;
}

int32_t I32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

CBackgroundImage::~CBackgroundImage()
{
    Clear();
}

void CBackgroundImage::Clear()
{
    delete bitmap;
    bitmap = nullptr;
    width = height = 0;
    transparent = smooth = preload = 0;
    if (ownsEntry) MemoryManager_FreeBlock(entry);
    entry = nullptr;
    ownsEntry = false;
    if (textureId >= 0) Texture_Free(textureId);
    textureId = -1;
}

bool CBackgroundImage::LoadFromArchive(const uint8_t* r, uint32_t size)
{
    Clear();
    if (size < 20) return false;
    transparent = I32(r + 4) != 0;
    smooth = I32(r + 8) != 0;
    preload = I32(r + 12) != 0;
    uint32_t offset = uint32_t(I32(r + 16));
    if (offset != 0 && offset % 2 == 0 && Archive_InRange(offset, sizeof(TPageEntry))) {
        entry = reinterpret_cast<TPageEntry*>(ArchiveBase + offset);
        width = entry->fullWidth;
        height = entry->fullHeight;
    } else if (offset != 0) {
        return false;
    }
    return true;
}

void CBackgroundImage::SetFromPixels(const uint32_t* pixels, int32_t w, int32_t h, bool removeBackground,
                                     bool smooth_, bool keepAlpha)
{
    Clear();
    bitmap = CBitmap32::ConstructFromPixels(pixels, w, h);
    if (!keepAlpha) {
        for (int32_t i = 0; i < bitmap->width * bitmap->height; ++i) bitmap->pixels[i] |= 0xFF000000u;
        if (removeBackground) {
            bitmap->RemoveBackground();
            if (smooth_) bitmap->SmoothEdges();
        }
    }
    width = bitmap->width;
    height = bitmap->height;
    transparent = removeBackground || keepAlpha;
    smooth = smooth_;
}

void CBackgroundImage::BuildTexture()
{
    if (textureId >= 0) Texture_Free(textureId);
    textureId = bitmap ? Texture_CreateFromBitmap(bitmap) : -1;
    if (preload && textureId >= 0) Texture_Preload(textureId);
}

void CBackgroundImage::BuildOwnEntry()
{
    if (entry && !ownsEntry) return;
    if (ownsEntry) MemoryManager_FreeBlock(entry);
    entry = nullptr;
    ownsEntry = false;
    if (!bitmap) return;
    entry = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
    auto w = int16_t(bitmap->width), h = int16_t(bitmap->height);
    *entry = TPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(textureId)};
    ownsEntry = true;
}

void CBackgroundImage::CopyFrom(const CBackgroundImage& other)
{
    Clear();
    width = other.width;
    height = other.height;
    transparent = other.transparent;
    smooth = other.smooth;
    preload = other.preload;
    if (other.bitmap) {
        bitmap = new CBitmap32(*other.bitmap);
        BuildTexture();
        BuildOwnEntry();
    } else if (other.entry && !other.ownsEntry) {
        entry = other.entry;
    }
}

int64_t CBackgroundImage::GetTextureRef() const
{
    return entry ? int64_t(reinterpret_cast<intptr_t>(entry)) : textureId;
}

bool CBackgroundImage::DrawAt(float x, float y)
{
    return entry ? TPageEntry_DrawAt(entry, x, y) : Texture_DrawAt(textureId, x, y);
}

bool CBackgroundImage::DrawTransformed(float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                                       float alpha)
{
    float a = angle * PI_SINGLE / 180.0f;
    return entry ? TPageEntry_DrawTransformed(entry, 0, 0, x, y, xscale, yscale, a, colour, alpha)
                 : Texture_DrawTransformed(textureId, 0, 0, x, y, xscale, yscale, a, colour, alpha);
}

bool CBackgroundImage::DrawResized(float x, float y, float w, float h, uint32_t colour, float alpha)
{
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return false;
    return DrawTransformed(x, y, w / float(width), h / float(height), 0, colour, alpha);
}

bool CBackgroundImage::DrawRegion(float left, float top, float w, float h, float x, float y, float xscale,
                                  float yscale, uint32_t colour, float alpha)
{
    return entry ? TPageEntry_DrawRegion(entry, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha)
                 : Texture_DrawRegion(textureId, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

bool CBackgroundImage::DrawRegionTransformed(float left, float top, float w, float h, float x, float y, float xscale,
                                             float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                             uint32_t c4, float alpha)
{
    float a = angle * PI_SINGLE / 180.0f;
    return entry ? TPageEntry_DrawRegionTransformed(entry, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha)
                 : Texture_DrawRegionTransformed(textureId, left, top, w, h, x, y, xscale, yscale, a, c1, c2, c3, c4,
                                                 alpha);
}

bool CBackgroundImage::DrawRepeated(float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                                    float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                                    float alpha)
{
    return entry ? TPageEntry_DrawRepeated(entry, 0, 0, x, y, xscale, yscale, tileH, tileV, colour, alpha)
                 : Texture_DrawRepeated(textureId, 0, 0, x, y, xscale, yscale, tileH, tileV, areaLeft, areaTop,
                                        areaWidth, areaHeight, colour, alpha);
}

// ---- Registry ------------------------------------------------------------------------

int32_t Background_GetCount() { return count; }
bool Background_IsValid(int32_t index) { return Background_FromIndex(index) != nullptr; }

CBackgroundImage* Background_FromIndex(int32_t index)
{
    return index >= 0 && index < count ? table[index] : nullptr;
}

const char* Background_GetName(int32_t index)
{
    return Background_IsValid(index) && names[index] ? names[index] : "<undefined>";
}

int32_t Background_IndexOfName(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < count; ++i)
        if (table[i] && names[i] && std::strcmp(names[i], name) == 0) return i;
    return -1;
}

int32_t Background_GetWidth(int32_t index)
{
    CBackgroundImage* b = Background_FromIndex(index);
    return b ? b->width : 0;
}

int32_t Background_GetHeight(int32_t index)
{
    CBackgroundImage* b = Background_FromIndex(index);
    return b ? b->height : 0;
}

void Background_ResetAll()
{
    for (int32_t i = 0; i < count; ++i) {
        delete table[i];
        MemoryManager_FreeBlock(names[i]);
    }
    MemoryManager_FreeBlock(table);
    MemoryManager_FreeBlock(names);
    table = nullptr;
    names = nullptr;
    count = 0;
}

bool Background_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Background_ResetAll();
    if (size < 4) return Archive_Fault("BGND chunk is too short (%u bytes)", size);
    uint32_t n;
    std::memcpy(&n, chunk, 4);
    if (uint64_t(n) * 4 + 4 > size) return Archive_Fault("BGND chunk lists %u backgrounds, more than it holds", n);
    Resize(int32_t(n));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t offset;
        std::memcpy(&offset, chunk + 4 + 4 * i, 4);
        if (offset == 0) continue;
        if (!Archive_InRange(offset, 20))
            return Archive_Fault("background %u at offset %u lies outside the archive", i, offset);
        auto* b = new CBackgroundImage();
        bool ok = true;
        const char* text = Archive_String(uint32_t(I32(ArchiveBase + offset)), &ok);
        if (!ok || !b->LoadFromArchive(ArchiveBase + offset, ArchiveLength - offset)) {
            delete b;
            return Archive_Fault("background %u at offset %u is malformed", i, offset);
        }
        table[i] = b;
        names[i] = CopyName(text ? text : "");
    }
    return true;
}

void Background_InitTextures()
{
    for (int32_t i = 0; i < count; ++i)
        if (table[i]) {
            table[i]->BuildTexture();
            table[i]->BuildOwnEntry();
        }
}

void Background_ReleaseAll()
{
    Background_ResetAll();
}

int32_t Background_CreateBlank()
{
    int32_t index = count;
    Resize(count + 1);
    char text[64];
    std::snprintf(text, sizeof text, "__newbackground%d", index);
    names[index] = CopyName(text);
    table[index] = new CBackgroundImage();
    return index;
}

int32_t Background_CreateFromFile(const char* path, bool removeBackground, bool smooth, bool preload)
{
    int32_t size = 0;
    uint8_t* data = Asset_ReadFile(path, &size);
    if (!data) return -1;
    int32_t w = 0, h = 0;
    uint32_t* pixels = Image_DecodeMemory(data, size, &w, &h);
    MemoryManager_FreeBlock(data);
    if (!pixels) return -1;
    int32_t index = Background_CreateBlank();
    CBackgroundImage* b = table[index];
    b->SetFromPixels(pixels, w, h, removeBackground, smooth, !removeBackground);
    b->preload = preload;
    MemoryManager_FreeBlock(pixels);
    b->BuildTexture();
    b->BuildOwnEntry();
    return index;
}

bool Background_Remove(int32_t index)
{
    if (!Background_IsValid(index)) return false;
    delete table[index];
    table[index] = nullptr;
    MemoryManager_FreeBlock(names[index]);
    names[index] = nullptr;
    return true;
}

int32_t Background_Clone(int32_t index)
{
    CBackgroundImage* source = Background_FromIndex(index);
    if (!source) return -1;
    int32_t copy = Background_CreateBlank();
    table[copy]->CopyFrom(*source);
    return copy;
}
