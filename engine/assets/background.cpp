#include "engine/assets/background.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/assets/image_requests.h"
#include "engine/assets/resource_table.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/tbitmap.h"
#include "engine/services/ds_map.h"
#include "engine/services/http.h"
#include "engine/world/archive.h"

namespace {

constexpr float PI_SINGLE = 3.1415927f;

ResourceTable<CBackgroundImage> backgrounds;
constexpr const char* NEW_NAME = "__newbackground";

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
    tiles = BackgroundTileSet{};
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
    if (LayersMode && size >= 24 && I32(r + 20) >= 2) {
        if (size < 64) return false;
        BackgroundTileSet t{I32(r + 24), I32(r + 28), I32(r + 32), I32(r + 36), I32(r + 40), I32(r + 44),
                            I32(r + 48), I32(r + 56), I32(r + 60), nullptr};
        if (t.tileCount < 0 || t.framesPerTile < 0) return false;
        uint64_t entries = uint64_t(t.tileCount) * uint64_t(t.framesPerTile);
        if (64 + entries * 4 > size) return false;
        if (entries) t.frames = reinterpret_cast<const uint32_t*>(r + 64);
        tiles = t;
    }
    return true;
}

void CBackgroundImage::SetFromBitmap(TBitmap* image, bool transparent_, bool smooth_, bool preload_, bool retainAlpha)
{
    Clear();
    transparent = transparent_;
    smooth = smooth_;
    preload = preload_;
    if (!image) return;
    width = image->GetWidth();
    height = image->GetHeight();
    int32_t limit = BackendTexture_MaxSize();
    if (limit > 0 && (width > limit || height > limit)) {
        RunnerConsole->Print("Error creating background: image width or height exceeds maximum texture size of %d\n",
                             limit);
        width = std::min(width, limit);
        height = std::min(height, limit);
        bitmap = CBitmap32::ConstructFilled(width, height, 0x0000FF);
    } else {
        bitmap = retainAlpha ? CBitmap32::ConstructFromTBitmap(image, transparent_, smooth_)
                             : CBitmap32::ConstructFromTBitmapKeyed(image, transparent_, smooth_);
    }
    if (!bitmap->valid) {
        delete bitmap;
        bitmap = nullptr;
        width = height = 0;
        return;
    }
    BuildTexture();
    BuildOwnEntry();
}

void CBackgroundImage::FillColour(int32_t w, int32_t h, uint32_t colour, bool preload_)
{
    Clear();
    preload = preload_;
    bitmap = CBitmap32::ConstructFilled(w, h, colour);
    width = bitmap->width;
    height = bitmap->height;
    BuildTexture();
    BuildOwnEntry();
}

void CBackgroundImage::FillGradient(int32_t w, int32_t h, uint32_t colourA, uint32_t colourB, int32_t kind,
                                    bool preload_)
{
    Clear();
    preload = preload_;
    bitmap = CBitmap32::ConstructGradient(w, h, colourA, colourB, kind);
    width = bitmap->width;
    height = bitmap->height;
    BuildTexture();
    BuildOwnEntry();
}

bool CBackgroundImage::ExtractBitmap()
{
    if (bitmap || !entry) return false;
    int32_t r = 1;
    CBitmap32* b = TPageEntry_ReadBack(entry, &r);
    if (!b) return false;
    if (!ownsEntry) entry = nullptr;
    bitmap = b;
    BuildTexture();
    BuildOwnEntry();
    if (entry && r > 1) {
        entry->targetWidth = int16_t(entry->targetWidth * r);
        entry->targetHeight = int16_t(entry->targetHeight * r);
        entry->fullWidth = entry->targetWidth;
        entry->fullHeight = entry->targetHeight;
    }
    return true;
}

void CBackgroundImage::SetAlphaFrom(const CBackgroundImage& other)
{
    if (!bitmap || !other.bitmap) {
        RunnerConsole->Print("Both bitmaps need to be duplicated first\n");
        return;
    }
    bitmap->SetAlphaFromBrightness(*other.bitmap);
    BuildTexture();
    BuildOwnEntry();
}

void CBackgroundImage::DecodeImageData(const char* name, const uint8_t* data, int32_t length, bool transparent_,
                                       bool smooth_, bool preload_, bool retainAlpha)
{
    int32_t w = 0, h = 0;
    uint32_t* pixels = Image_DecodeMemory(data, length, &w, &h);
    BitmapLoader* loader = pixels ? BitmapLoader_Create(pixels, w, h) : nullptr;
    MemoryManager_FreeBlock(pixels);
    TBitmap* image = loader ? loader->CreateBitmap(0) : nullptr;
    delete loader;
    if (!image) {
        RunnerConsole->Print("Failed to decode background data in %s\n", name ? name : "");
        Clear();
        return;
    }
    SetFromBitmap(image, transparent_, smooth_, preload_, retainAlpha);
    delete image;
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
    // A copy onto itself would clear the very image it copies and leave the
    // background empty (background_assign of a background to itself): it
    // keeps what it has.
    if (&other == this) return;
    Clear();
    width = other.width;
    height = other.height;
    transparent = other.transparent;
    smooth = other.smooth;
    preload = other.preload;
    // The tile-set values are not copied: the copy keeps the cleared ones.
    bool borrowed = other.entry && !other.ownsEntry;
    if (borrowed) entry = other.entry;
    if (other.bitmap) bitmap = new CBitmap32(*other.bitmap);
    BuildTexture();
    // An archive source's copy draws from the same page region.
    if (!borrowed) BuildOwnEntry();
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

int32_t Background_GetCount() { return backgrounds.Count(); }
bool Background_IsValid(int32_t index) { return Background_FromIndex(index) != nullptr; }

CBackgroundImage* Background_FromIndex(int32_t index)
{
    return backgrounds.Get(index);
}

const char* Background_GetName(int32_t index)
{
    if (!Background_IsValid(index)) return "<undefined>";
    // A background put into a slot whose own was removed has no name: an empty text.
    const char* name = backgrounds.NameOf(index);
    return name ? name : "";
}

int32_t Background_IndexOfName(const char* name)
{
    return backgrounds.IndexOfName(name);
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
    backgrounds.Reset();
}

bool Background_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Background_ResetAll();
    return Archive_LoadRecords(
        chunk, size, {"BGND", "backgrounds", "background", 20}, [](uint32_t n) { backgrounds.Resize(int32_t(n)); },
        [](uint32_t i, uint32_t offset, const char* name) {
            auto* b = new CBackgroundImage();
            if (!b->LoadFromArchive(ArchiveBase + offset, ArchiveLength - offset)) {
                delete b;
                return false;
            }
            backgrounds.Set(int32_t(i), b, name);
            return true;
        });
}

void Background_InitTextures()
{
    for (int32_t i = 0; i < backgrounds.count; ++i)
        if (backgrounds.items[i]) {
            backgrounds.items[i]->BuildTexture();
            backgrounds.items[i]->BuildOwnEntry();
        }
}

void Background_ReleaseAll()
{
    Background_ResetAll();
}

int32_t Background_CreateBlank()
{
    return backgrounds.Append(NEW_NAME);
}

namespace {

// One pending address load: options 1 remove background, 2 smooth, 4 preload.
struct BackgroundAsyncRequest {
    int32_t index, options;
};

void StartAsyncLoad(const char* url, int32_t index, bool removeBackground, bool smooth, bool preload)
{
    BackgroundAsyncRequest record{index, (removeBackground ? 1 : 0) | (smooth ? 2 : 0) | (preload ? 4 : 0)};
    Asset_GetImage(url, Background_AddAsyncDone, Background_FreeAsyncRequest, &record, sizeof record);
}

// Reads a file that is there into the background, true in every case. Bytes
// that decode to no image leave the background empty, with a console line;
// a file with no bytes, or one that cannot be read, is not decoded and
// prints nothing.
bool ReadImageFile(CBackgroundImage* b, const char* path, bool transparent, bool smooth, bool preload,
                   bool retainAlpha)
{
    int32_t size = 0;
    uint8_t* data = Asset_ReadFile(path, &size);
    // The run-time texture goes; the size, the flags and the pixels stay.
    // Mend: the page entry the background made over that texture would name
    // the freed id (drawn as whatever texture took it next): it goes too.
    if (b->textureId >= 0) {
        Texture_Free(b->textureId);
        b->textureId = -1;
        if (b->ownsEntry) {
            MemoryManager_FreeBlock(b->entry);
            b->entry = nullptr;
            b->ownsEntry = false;
        }
    }
    if (data && size > 0) b->DecodeImageData(path, data, size, transparent, smooth, preload, retainAlpha);
    MemoryManager_FreeBlock(data);
    return true;
}

// A slot replaced or assigned into keeps its name: one whose background was
// removed gets a background and stays without a name ("__newbackground"
// names only the backgrounds the calls append).
void FillSlot(int32_t index)
{
    if (!backgrounds.items[index]) backgrounds.items[index] = new CBackgroundImage();
}

}  // namespace

int32_t Background_CreateFromFile(const char* path, bool removeBackground, bool smooth, bool preload)
{
    if (!path) return -1;
    if (Asset_IsUrl(path)) {
        int32_t index = Background_CreateBlank();
        StartAsyncLoad(path, index, removeBackground, smooth, preload);
        return index;
    }
    if (!Asset_FileExists(path)) return -1;
    int32_t index = Background_CreateBlank();
    ReadImageFile(backgrounds.items[index], path, removeBackground, smooth, preload, !removeBackground);
    return index;
}

bool Background_ReplaceFromFile(int32_t index, const char* path, bool removeBackground, bool smooth, bool preload)
{
    if (index < 0 || index >= backgrounds.count || !path) return false;
    FillSlot(index);
    // The image of an address arrives later, into this same slot.
    if (Asset_IsUrl(path)) {
        StartAsyncLoad(path, index, removeBackground, smooth, preload);
        return false;
    }
    if (!Asset_FileExists(path)) return false;
    return ReadImageFile(backgrounds.items[index], path, removeBackground, smooth, preload, !removeBackground);
}

int32_t Background_CreateFromAlphaFile(const char* path, bool preload)
{
    if (!path || !Asset_FileExists(path)) return -1;
    int32_t index = Background_CreateBlank();
    ReadImageFile(backgrounds.items[index], path, true, false, preload, true);
    return index;
}

bool Background_ReplaceAlphaFromFile(int32_t index, const char* path, bool preload)
{
    if (index < 0 || index >= backgrounds.count || !path || !Asset_FileExists(path)) return false;
    FillSlot(index);
    return ReadImageFile(backgrounds.items[index], path, true, false, preload, true);
}

void Background_FreeAsyncRequest(HTTP_REQ_CONTEXT* request) { Asset_FreeImageRecord(request); }

int32_t Background_AddAsyncDone(HTTP_REQ_CONTEXT* request, void* data, int32_t* mapId)
{
    const auto* record = static_cast<const BackgroundAsyncRequest*>(data);
    int64_t received = request->received;
    const char* url = request->url ? request->url : "";
    *mapId = Asset_ImageLoadedMap(request, record ? record->index : -1);
    CBackgroundImage* b = record ? Background_FromIndex(record->index) : nullptr;
    if (!b || request->httpStatus != 200 || received <= 0 || !request->body) return ASYNC_EVENT_IMAGE_LOADED;
    int32_t length = int32_t(std::min<int64_t>(received, request->bodySize));
    bool removeBackground = (record->options & 1) != 0;
    int32_t w = 0, h = 0;
    uint32_t* pixels = Image_DecodeMemory(request->body, length, &w, &h);
    if (!pixels) {
        RunnerConsole->Print("Failed to decode data in Sprite_Add %s\n", url);
        return ASYNC_EVENT_IMAGE_LOADED;
    }
    MemoryManager_FreeBlock(pixels);
    b->DecodeImageData(url, request->body, length, removeBackground, (record->options & 2) != 0,
                       (record->options & 4) != 0, !removeBackground);
    return ASYNC_EVENT_IMAGE_LOADED;
}

bool Background_Remove(int32_t index)
{
    return backgrounds.Remove(index);
}

int32_t Background_Clone(int32_t index)
{
    CBackgroundImage* source = Background_FromIndex(index);
    if (!source) return -1;
    int32_t copy = Background_CreateBlank();
    backgrounds.items[copy]->CopyFrom(*source);
    backgrounds.items[copy]->ExtractBitmap();
    return copy;
}

bool Background_CopyInto(int32_t destination, int32_t source)
{
    CBackgroundImage* from = Background_FromIndex(source);
    if (!from || destination < 0 || destination >= backgrounds.count) return false;
    FillSlot(destination);
    backgrounds.items[destination]->CopyFrom(*from);
    return true;
}

bool Background_Save(int32_t index, const char* path)
{
    CBackgroundImage* b = Background_FromIndex(index);
    if (!b || !path) return false;
    TBitmap* image = b->bitmap ? b->bitmap->ToTBitmap() : nullptr;
    if (!image) {
        RunnerConsole->Print("background_save() failed - no bitmap data available\n");
        return false;
    }
    return Asset_SavePngAndDelete(image, path);
}
