// Backgrounds: images addressed by index, from the archive's BGND chunk
// (a texture-page entry each) or made at run time from image files (a
// bitmap with its own texture and entry).
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

struct TPageEntry;
struct HTTP_REQ_CONTEXT;
class CBitmap32;
class TBitmap;

// The tile-set values of a record of version 2 and later in layers mode.
struct BackgroundTileSet {
    int32_t tileWidth, tileHeight;
    int32_t borderX, borderY;
    int32_t columns;
    int32_t framesPerTile;
    int32_t tileCount;
    int32_t extra1, extra2;      // the frame time's low and high words
    const uint32_t* frames;      // tileCount x framesPerTile page tiles, in the archive

    // Microseconds per animation frame of the tiles.
    int64_t FrameTime() const { return int64_t(uint64_t(uint32_t(extra1)) | uint64_t(uint32_t(extra2)) << 32); }
};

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
    // From a grabbed or decoded image (the caller keeps it). Images larger
    // than a texture can be become a red placeholder of the clamped size.
    void SetFromBitmap(TBitmap* image, bool transparent, bool smooth, bool preload, bool retainAlpha);
    void FillColour(int32_t w, int32_t h, uint32_t colour, bool preload);
    void FillGradient(int32_t w, int32_t h, uint32_t colourA, uint32_t colourB, int32_t kind, bool preload);
    // Gives a background that only has a page region pixels of its own; false
    // when it already has them, has no region or the page cannot be read.
    bool ExtractBitmap();
    // The other's brightness becomes this image's alpha; both need pixels of
    // their own (console line otherwise).
    void SetAlphaFrom(const CBackgroundImage& other);
    // Decodes JPEG, GIF or PNG data by its first bytes; on failure a console
    // line naming it and an empty background.
    void DecodeImageData(const char* name, const uint8_t* data, int32_t length, bool transparent, bool smooth,
                         bool preload, bool retainAlpha);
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
    BackgroundTileSet tiles{};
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
// background_add: -1 when the file is not there; one that is but gives no
// image (no bytes, unreadable, undecodable) gives an empty background.
int32_t Background_CreateFromFile(const char* path, bool removeBackground, bool smooth, bool preload);
// background_replace: false for a bad index, a missing file and (the image
// arrives later) an address.
bool Background_ReplaceFromFile(int32_t index, const char* path, bool removeBackground, bool smooth, bool preload);
// background_add_alpha / background_replace_alpha: the image keeps its alpha.
int32_t Background_CreateFromAlphaFile(const char* path, bool preload);
bool Background_ReplaceAlphaFromFile(int32_t index, const char* path, bool preload);
// The completion of an address load (answers the Image Loaded subtype 60).
int32_t Background_AddAsyncDone(HTTP_REQ_CONTEXT* request, void* record, int32_t* mapId);
// Its clean-up: frees the request record.
void Background_FreeAsyncRequest(HTTP_REQ_CONTEXT* request);
bool Background_Remove(int32_t index);
// A copy with pixels of its own (an archive background's are read back from its page).
int32_t Background_Clone(int32_t index);
// background_assign: an archive source's page region is shared.
bool Background_CopyInto(int32_t destination, int32_t source);
// background_save: the run-time image as a PNG file; false (console line) without one.
bool Background_Save(int32_t index, const char* path);
