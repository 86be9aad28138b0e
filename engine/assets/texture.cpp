// The texture table. Records are never released while the table lives: a
// freed texture only clears its in-use flag, and the next creation takes the
// lowest free record, so ids are reused lowest first.
#include "engine/assets/texture.h"

#include <algorithm>
#include <cstring>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/tbitmap.h"
#include "engine/graphics/surfaces.h"
#include "engine/world/archive.h"

bool ShaderCornerIds = false;

namespace {

TextureRecord** table = nullptr;
int32_t tableCount = 0;

void Fill(int32_t id, BackendTexture* texture, int32_t width, int32_t height, int32_t allocatedWidth,
          int32_t allocatedHeight)
{
    TextureRecord* r = table[id];
    r->texture = texture;
    r->width = width;
    r->height = height;
    r->texelWidth = texture && allocatedWidth > 0 ? 1.0f / float(allocatedWidth) : 1.0f;
    r->texelHeight = texture && allocatedHeight > 0 ? 1.0f / float(allocatedHeight) : 1.0f;
    r->valid = true;
    r->pageFlag = false;
}

}  // namespace

int32_t Texture_AllocSlot()
{
    for (int32_t i = 0; i < tableCount; ++i)
        if (!table[i]->valid) return i;
    auto** grown = static_cast<TextureRecord**>(
        MemoryManager_AllocBlock(sizeof(TextureRecord*) * size_t(tableCount + 1), __FILE__, __LINE__, true));
    if (table) {
        std::memcpy(grown, table, sizeof(TextureRecord*) * size_t(tableCount));
        MemoryManager_FreeBlock(table);
    }
    table = grown;
    table[tableCount] =
        static_cast<TextureRecord*>(MemoryManager_AllocBlock(sizeof(TextureRecord), __FILE__, __LINE__, true));
    std::memset(table[tableCount], 0, sizeof(TextureRecord));
    return tableCount++;
}

int32_t Texture_CreateBlank(int32_t width, int32_t height, bool renderTarget, bool depth, int32_t format)
{
    uint32_t usage = renderTarget ? (depth ? BTEX_USAGE_RENDERTARGET | BTEX_USAGE_DEPTH : BTEX_USAGE_RENDERTARGET) : 0;
    uint32_t kind = format == 1 ? 12u : format == 2 ? 13u : uint32_t(TEXKIND_ARGB);
    BackendTexture* texture = BackendTexture_Create(width, height, 1, usage, kind);
    int32_t id = Texture_AllocSlot();
    Fill(id, texture, width, height, texture ? texture->width : 0, texture ? texture->height : 0);
    return id;
}

int32_t Texture_WrapHandle(BackendTexture* texture, int32_t width, int32_t height)
{
    int32_t id = Texture_AllocSlot();
    Fill(id, texture, width, height, width, height);
    // One over the given size as it is: a size of 0 is measured by 1 / 0, as
    // the back-end texture's own size is.
    table[id]->texelWidth = 1.0f / float(width);
    table[id]->texelHeight = 1.0f / float(height);
    return id;
}

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const void* data, int32_t byteCount)
{
    BackendTexture* texture = nullptr;
    TextureImageInfo info{};
    if (int64_t(byteCount) == int64_t(width) * height * 4) {
        // Larger than the device allows: the texture is capped at the limit and
        // holds the part of the image that fits. An image without columns or
        // rows still gets its rounded texture (1 x h for a frame 0 wide).
        texture = BackendTexture_CreateFromPixels(static_cast<const uint32_t*>(data), width, height, &info);
    } else if (data && byteCount > 0) {
        texture = BackendTexture_CreateFromImage(static_cast<const uint8_t*>(data), byteCount, &info, TEXKIND_ARGB);
    }
    int32_t id = Texture_AllocSlot();
    Fill(id, texture, width, height, info.width, info.height);
    return id;
}

int32_t Texture_CreateFromPage(const uint8_t* data, int32_t byteCount, bool pageFlag)
{
    TextureImageInfo info{};
    BackendTexture* texture = BackendTexture_CreateFromArchivePage(data, byteCount, &info);
    int32_t id = Texture_AllocSlot();
    Fill(id, texture, info.width, info.height, info.width, info.height);
    table[id]->pageFlag = pageFlag;
    return id;
}

int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap)
{
    if (!bitmap) return -1;
    return Texture_CreateFromPixels(bitmap->width, bitmap->height, bitmap->pixels, bitmap->byteSize);
}

int32_t Texture_CreateFromAlpha8(int32_t width, int32_t height, const uint8_t* coverage)
{
    if (width <= 0 || height <= 0 || !coverage) return -1;
    size_t n = size_t(width) * size_t(height);
    auto* pixels = static_cast<uint32_t*>(MemoryManager_AllocBlock(n * 4, __FILE__, __LINE__, false));
    for (size_t i = 0; i < n; ++i) pixels[i] = uint32_t(coverage[i]) << 24 | 0xFFFFFFu;
    BackendTexture* texture = BackendTexture_Create(width, height, 1, 0, TEXKIND_ARGB);
    int32_t id = Texture_AllocSlot();
    Fill(id, texture, width, height, texture ? texture->width : 0, texture ? texture->height : 0);
    if (!texture || !BackendTexture_UpdatePixels(texture, 0, width, height, pixels)) {
        Texture_Free(id);
        id = -1;
    }
    MemoryManager_FreeBlock(pixels);
    return id;
}

bool Texture_IsValid(int32_t id)
{
    return id >= 0 && id < tableCount && table[id]->valid;
}

BackendTexture* Texture_GetHandle(int32_t id)
{
    return Texture_IsValid(id) ? table[id]->texture : nullptr;
}

TextureRecord* Texture_Get(int32_t id)
{
    return Texture_IsValid(id) ? table[id] : nullptr;
}

int32_t Texture_GetCount()
{
    return tableCount;
}

CBitmap32* TPageEntry_ReadBack(const TPageEntry* e, int32_t* ratio)
{
    BackendTexture* page = e ? Texture_GetHandle(e->textureId) : nullptr;
    uint32_t* read = page && e->sourceWidth > 0 && e->sourceHeight > 0
                         ? BackendTexture_ReadPixelsFwd(page, e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight)
                         : nullptr;
    if (!read) return nullptr;
    // An image drawn narrower than it is stored would give a ratio of 0, and
    // the integer divisions by it below would fault.
    const int32_t r = std::max(1, int32_t(e->targetWidth / e->sourceWidth));
    if (ratio) *ratio = r;
    // A full size smaller than the ratio gives an image 0 pixels wide or high.
    const int32_t w = e->fullWidth / r, h = e->fullHeight / r;
    TBitmap* image = TBitmap_Create();
    image->SetPixelFormat(BITMAP_FORMAT_32);
    image->SetWidth(w);
    image->SetHeight(h);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    const int32_t ox = e->targetX / r, oy = e->targetY / r;
    // Only the read pixels that fall inside the image are copied: the rest
    // would be written outside its block. An image too large to hold has no rows.
    if (w > 0 && h > 0 && image->GetScanLine(0, &row, &stride))
        for (int32_t y = 0; y < e->sourceHeight; ++y) {
            if (oy + y < 0 || oy + y >= h) continue;
            image->GetScanLine(oy + y, &row, &stride);
            for (int32_t x = 0; x < e->sourceWidth; ++x)
                if (ox + x >= 0 && ox + x < w)
                    std::memcpy(row + int64_t(ox + x) * 4, &read[size_t(y) * size_t(e->sourceWidth) + size_t(x)], 4);
        }
    MemoryManager_FreeBlock(read);
    CBitmap32* bitmap = CBitmap32::ConstructFromTBitmap(image, false, false);
    delete image;
    return bitmap;
}

TPageEntry* TPageEntry_FromValue(intptr_t value)
{
    // No block of either kind lies in the lowest page of the address space.
    if (value <= 0x4000) return nullptr;
    auto* entry = reinterpret_cast<TPageEntry*>(value);
    const auto* bytes = reinterpret_cast<const uint8_t*>(entry);
    if (Archive_ContainsPointer(entry) && bytes + sizeof(TPageEntry) <= ArchiveEnd) return entry;
    if (MemoryManager_IsOwnBlock(entry) || MemoryManager_BlockSize(entry) >= sizeof(TPageEntry)) return entry;
    return nullptr;
}

double Texture_GetWidthRatio(int32_t id)
{
    TextureRecord* r = Texture_Get(id);
    return r ? double(r->width) * double(r->texelWidth) : 1.0;
}

double Texture_GetHeightRatio(int32_t id)
{
    TextureRecord* r = Texture_Get(id);
    return r ? double(r->height) * double(r->texelHeight) : 1.0;
}

void Texture_Preload(int32_t id)
{
    if (BackendTexture* t = Texture_GetHandle(id)) BackendTexture_Ensure(t);
}

void Texture_SetPriority(int32_t, int32_t)
{
    // OpenGL keeps no residency priorities.
}

void Texture_Free(int32_t id)
{
    if (!Texture_IsValid(id)) return;
    BackendTexture_Free(table[id]->texture);
    table[id]->texture = nullptr;
    table[id]->valid = false;
}

void Texture_FlushAll()
{
    for (BackendTexture* t = BackendTextureList; t;) {
        BackendTexture* next = t->next;
        BackendTexture_Flush(t);
        t = next;
    }
}

namespace {
uint32_t tableResets = 0;
}  // namespace

uint32_t Texture_TableResets() { return tableResets; }

void Texture_ResetTable()
{
    ++tableResets;
    for (int32_t i = 0; i < tableCount; ++i) MemoryManager_FreeBlock(table[i]);
    MemoryManager_FreeBlock(table);
    table = nullptr;
    tableCount = 0;
}

void Texture_ReleaseAll()
{
    for (int32_t i = 0; i < tableCount; ++i)
        if (table[i]->valid) BackendTexture_Free(table[i]->texture);
    Texture_ResetTable();
    // The surfaces' textures went with the table; their records go now.
    Surface_FreeAll();
}

int Texture_CreatePageForArchive(const uint8_t* data, uint32_t maxLength, bool flag, int mipLevels)
{
    // The bound is the archive's bytes from the page on: past 31 bits (an
    // archive of more than 2 GiB) it would turn negative and refuse the page.
    const int32_t id = Texture_CreateFromPage(data, maxLength > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(maxLength), flag);
    // A page that names its mipmap levels (layers mode) keeps the count on its
    // device texture, marked as given by the page.
    if (mipLevels != 0) {
        if (BackendTexture* texture = Texture_GetHandle(id)) {
            texture->mipLevels = mipLevels;
            texture->flags |= BTEX_PAGE_MIP_LEVELS;
        }
    }
    return id;
}

// ---- Embedded images ---------------------------------------------------------------

namespace {

EmbeddedImage* embeddedImages = nullptr;
int32_t embeddedCount = 0;

}  // namespace

void EmbeddedImage_Reset()
{
    MemoryManager_FreeBlock(embeddedImages);
    embeddedImages = nullptr;
    embeddedCount = 0;
}

bool EmbeddedImage_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    EmbeddedImage_Reset();
    if (size < 8) return Archive_Fault("EMBI chunk is too short (%u bytes)", size);
    uint32_t version, n;
    std::memcpy(&version, chunk, 4);
    std::memcpy(&n, chunk + 4, 4);
    if (version != 1) return Archive_Fault("EMBI chunk has version %u, not 1", version);
    if (uint64_t(n) * 8 + 8 > size) return Archive_Fault("EMBI chunk lists %u images, more than it holds", n);
    if (n == 0) return true;
    embeddedImages = static_cast<EmbeddedImage*>(
        MemoryManager_AllocBlock(sizeof(EmbeddedImage) * size_t(n), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t nameOffset, entryOffset;
        std::memcpy(&nameOffset, chunk + 8 + 8 * i, 4);
        std::memcpy(&entryOffset, chunk + 12 + 8 * i, 4);
        bool ok = true;
        const char* name = nameOffset ? Archive_String(nameOffset, &ok) : nullptr;
        if (!ok) {
            EmbeddedImage_Reset();
            return false;
        }
        if (entryOffset && !Archive_InRange(entryOffset, sizeof(TPageEntry))) {
            EmbeddedImage_Reset();
            return Archive_Fault("embedded image %u at offset %u lies outside the archive", i, entryOffset);
        }
        embeddedImages[i].name = name;
        embeddedImages[i].entry = entryOffset ? reinterpret_cast<TPageEntry*>(ArchiveBase + entryOffset) : nullptr;
    }
    embeddedCount = int32_t(n);
    return true;
}

const EmbeddedImage* EmbeddedImage_Find(const char* name, bool partial)
{
    if (!name) return nullptr;
    for (int32_t i = 0; i < embeddedCount; ++i) {
        const char* own = embeddedImages[i].name;
        if (!own) continue;
        if (partial ? std::strstr(own, name) != nullptr : std::strcmp(own, name) == 0) return &embeddedImages[i];
    }
    return nullptr;
}
