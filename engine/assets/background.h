// Backgrounds: images addressed by index, from the archive's BGND chunk
// (a texture-page entry each) or made at run time from image files (a
// bitmap with its own texture and entry).
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

struct TPageEntry;
class CBitmap32;

class CBackgroundImage {
public:
    CBackgroundImage() = default;
    ~CBackgroundImage();
    CBackgroundImage(const CBackgroundImage&) = delete;
    CBackgroundImage& operator=(const CBackgroundImage&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    void Clear();
    bool LoadFromArchive(const uint8_t* record, uint32_t size);
    // Takes the pixels as its bitmap; keepAlpha leaves the image's alpha alone.
    void SetFromPixels(const uint32_t* pixels, int32_t w, int32_t h, bool removeBackground, bool smooth, bool keepAlpha);
    void BuildTexture();
    void BuildOwnEntry();
    void CopyFrom(const CBackgroundImage& other);
    // The entry pointer when there is one, else the run-time texture id.
    int64_t GetTextureRef() const;

    bool DrawAt(float x, float y);
    bool DrawTransformed(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    bool DrawResized(float x, float y, float w, float h, uint32_t colour, float alpha);
    bool DrawRegion(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                    uint32_t colour, float alpha);
    bool DrawRegionTransformed(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                               float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    bool DrawRepeated(float x, float y, float xscale, float yscale, bool tileH, bool tileV, float areaLeft,
                      float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

    int32_t width = 0, height = 0;
    uint8_t transparent = 0, smooth = 0, preload = 0;
    int32_t textureId = -1;
    CBitmap32* bitmap = nullptr;
    TPageEntry* entry = nullptr;
    bool ownsEntry = false;
};

int32_t Background_GetCount();
bool Background_IsValid(int32_t index);
CBackgroundImage* Background_FromIndex(int32_t index);
const char* Background_GetName(int32_t index);
int32_t Background_IndexOfName(const char* name);
int32_t Background_GetWidth(int32_t index);
int32_t Background_GetHeight(int32_t index);
void Background_ResetAll();
bool Background_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
void Background_InitTextures();
void Background_ReleaseAll();
int32_t Background_CreateBlank();
// background_add: -1 when the file cannot be read or decoded.
int32_t Background_CreateFromFile(const char* path, bool removeBackground, bool smooth, bool preload);
bool Background_Remove(int32_t index);
int32_t Background_Clone(int32_t index);
