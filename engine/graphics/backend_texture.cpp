#include "engine/graphics/backend_texture.h"

#include <png.h>

#include <cstring>
#include <utility>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/image_decoders.h"
#include "engine/runtime/error.h"

bool TexturesOnDemand = false;
int32_t TextureScale = 1;
bool DeviceDrawingAllowed = true;
int32_t TextureSwapCount = 0;
BackendTexture* BackendTextureList = nullptr;
int32_t RenderTargetDepth = 0;
BackendTexture* RenderTargetCurrent[4] = {};

namespace {

// The device's result code reported when a creation fails (invalid call).
constexpr uint32_t CreateFailureCode = 0x8876086Cu;

struct RenderTargetLevel {
    DeviceSurface* surfaces[4];
    BackendTexture* textures[4];
    DeviceSurface* depth;
};
RenderTargetLevel stack[RENDER_TARGET_LEVELS];

DeviceTexture* lastBound = nullptr;

// The device texture each stage was last given, while known: most draws keep
// the texture of the draw before, and the device need not hear it again.
constexpr uint32_t BoundStages = 9;
DeviceTexture* stageTexture[BoundStages];
bool stageKnown[BoundStages];

// Gives the stage its texture unless the device already holds it there.
void SendToStage(uint32_t stage, DeviceTexture* texture)
{
    if (stageKnown[stage] && stageTexture[stage] == texture) return;
    GfxDevice->SetTexture(stage, texture);
    stageTexture[stage] = texture;
    stageKnown[stage] = true;
}

const uint8_t* builtinTable = nullptr;
const uint8_t* builtinEnd = nullptr;

DeviceFormat DeviceFormatOf(uint32_t kind)
{
    switch (kind) {
    case 0: case TEXKIND_ARGB: return DEVFMT_A8R8G8B8;
    case 1: return DEVFMT_DXT1;
    case 2: return DEVFMT_DXT2;
    case 3: return DEVFMT_DXT3;
    case 4: return DEVFMT_DXT4;
    case 5: return DEVFMT_DXT5;
    case TEXKIND_D32: return DEVFMT_D32;
    case TEXKIND_D24S8: return DEVFMT_D24S8;
    case TEXKIND_R16F: return DEVFMT_R16F;
    case TEXKIND_R32F: return DEVFMT_R32F;
    case TEXKIND_ARGB4444: return DEVFMT_A4R4G4B4;
    default: return static_cast<DeviceFormat>(kind);
    }
}

int32_t BytesPerPixel(uint32_t kind)
{
    return kind == TEXKIND_ARGB4444 ? 2 : 4;
}

// The device format of a page decoded from an image file: with
// -compresstextures DXT5 where the device keeps that format (elsewhere the
// page stays as its kind has it), else the format of its kind.
DeviceFormat DecodedFormatOf(uint32_t kind)
{
    if (CompressTextures && GfxDevice && GfxDevice->OffersTextureFormat(DEVFMT_DXT5)) return DEVFMT_DXT5;
    return DeviceFormatOf(kind);
}

// Textures of a plain device live in the managed pool and can be locked.
constexpr DevicePool TexturePool = DEVPOOL_MANAGED;

int32_t RoundSide(int32_t requested, int32_t maxSide)
{
    int32_t side = 1;
    while (side < requested) {
        if (side > maxSide / 2) return maxSide;
        side *= 2;
    }
    return side;
}

void Link(BackendTexture* texture)
{
    texture->next = BackendTextureList;
    BackendTextureList = texture;
}

void Unlink(BackendTexture* texture)
{
    for (BackendTexture** p = &BackendTextureList; *p; p = &(*p)->next)
        if (*p == texture) {
            *p = texture->next;
            break;
        }
    texture->next = nullptr;
}

void AllocateSystemCopy(BackendTexture* texture)
{
    size_t bytes = static_cast<size_t>(texture->width) * texture->height * 4 + 16;
    texture->systemAllocation = MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, true);
    auto address = reinterpret_cast<uintptr_t>(texture->systemAllocation);
    texture->systemCopy = reinterpret_cast<uint32_t*>((address + 15) & ~uintptr_t{15});
}

// Makes a render target's texture, its surface and its depth surface.
bool CreateTargetObjects(BackendTexture* texture)
{
    DeviceTexture* device = GfxDevice->CreateTexture(texture->width, texture->height, 1, DEVUSAGE_RENDERTARGET,
                                                     DeviceFormatOf(texture->formatKind), DEVPOOL_DEFAULT);
    DeviceSurface* depth = device ? GfxDevice->CreateDepthStencilSurface(texture->width, texture->height,
                                                                           DEVFMT_D24S8, 0, true)
                                  : nullptr;
    if (!device || !depth) {
        delete device;
        RunnerConsole->Print("CreateTexture failed - %08x\n", CreateFailureCode);
        return false;
    }
    texture->texture = device;
    // Without multisampling the target draws straight into the texture.
    texture->surface = device->SurfaceLevel0();
    texture->depth = depth;
    return true;
}

// Writes rows of the system copy (or given pixels) into level 0.
bool UploadRows(BackendTexture* texture, const uint8_t* pixels, int32_t pitch, int32_t x, int32_t y, int32_t width,
                int32_t height)
{
    if (!texture->texture) return false;
    return texture->texture->Write(DeviceRect{x, y, x + width, y + height}, pixels, pitch);
}

// Decodes a PNG file into 32-bit ARGB pixels (memory-manager block).
uint32_t* DecodePng(const uint8_t* data, int32_t size, int32_t* width, int32_t* height)
{
    bool handled = false;
    uint32_t* plain = PNG_DecodePlain(data, size, width, height, &handled);
    if (handled) return plain;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, static_cast<size_t>(size))) return nullptr;
    image.format = PNG_FORMAT_BGRA;
    auto* pixels = static_cast<uint32_t*>(
        MemoryManager_AllocBlock(PNG_IMAGE_SIZE(image), __FILE__, __LINE__, false));
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        MemoryManager_FreeBlock(pixels);
        png_image_free(&image);
        return nullptr;
    }
    *width = static_cast<int32_t>(image.width);
    *height = static_cast<int32_t>(image.height);
    return pixels;
}

bool IsPng(const uint8_t* data, int32_t size)
{
    return size >= 24 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

uint32_t ReadBE32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool IsRaw(const uint8_t* data, int32_t size)
{
    return size >= 16 && std::memcmp(data, "RAW ", 4) == 0;
}

uint32_t ReadLE32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A converted copy of a raw page (header kept): RGBA bytes become BGRA,
// 16-bit RGBA nibbles become ARGB. Null for an unknown pixel kind or a short page.
uint8_t* ConvertRawPage(const uint8_t* data, int32_t size, int32_t* width, int32_t* height, uint32_t* kind)
{
    *width = static_cast<int32_t>(ReadLE32(data + 4));
    *height = static_cast<int32_t>(ReadLE32(data + 8));
    *kind = ReadLE32(data + 12);
    if (*kind > 1 || *width < 1 || *height < 1) return nullptr;
    int64_t pixelBytes = int64_t{*width} * *height * (*kind == 0 ? 4 : 2);
    if (pixelBytes > size - 16) return nullptr;
    auto* copy = static_cast<uint8_t*>(
        MemoryManager_AllocBlock(static_cast<size_t>(16 + pixelBytes), __FILE__, __LINE__, false));
    std::memcpy(copy, data, static_cast<size_t>(16 + pixelBytes));
    uint8_t* p = copy + 16;
    if (*kind == 0) {
        for (int64_t i = 0; i < pixelBytes; i += 4) std::swap(p[i], p[i + 2]);
    } else {
        for (int64_t i = 0; i < pixelBytes; i += 2) {
            uint16_t w = static_cast<uint16_t>(p[i] | p[i + 1] << 8);
            w = static_cast<uint16_t>((w >> 12) | ((w >> 4) & 0xF0) | ((w << 4) & 0xF00) | (w << 12));
            p[i] = static_cast<uint8_t>(w);
            p[i + 1] = static_cast<uint8_t>(w >> 8);
        }
    }
    return copy;
}

// A page of the archive made straight from its pixels: the device holds the
// only copy (a system copy is made when something writes pixels into the
// texture). The texture is the page's size rounded up to powers of two, the
// margin cleared. Null where the texture must be made the usual way: pages
// made on first use, or no device to hold them.
BackendTexture* CreatePage(const uint8_t* pixels, int32_t width, int32_t height, uint32_t kind, DeviceFormat format)
{
    if (TexturesOnDemand || !GfxDevice || width < 1 || height < 1) return nullptr;
    const int32_t maxSide = BackendTexture_MaxSize();
    const int32_t textureWidth = RoundSide(width, maxSide), textureHeight = RoundSide(height, maxSide);
    DeviceTexture* device =
        GfxDevice->CreateTexture(textureWidth, textureHeight, 1, 0, format, TexturePool);
    if (!device) return nullptr;
    BackendTexture* texture = BackendTexture_Construct(textureWidth, textureHeight, 1);
    texture->formatKind = kind;
    texture->texture = device;
    texture->surface = device->SurfaceLevel0();
    texture->flags = BTEX_POOL_MANAGED;
    const int32_t bpp = BytesPerPixel(kind);
    if (textureWidth == width && textureHeight == height) {
        UploadRows(texture, pixels, width * bpp, 0, 0, width, height);
        return texture;
    }
    const size_t pitch = static_cast<size_t>(textureWidth) * bpp;
    auto* padded = static_cast<uint8_t*>(
        MemoryManager_AllocBlock(pitch * static_cast<size_t>(textureHeight), __FILE__, __LINE__, true));
    const int32_t rows = height < textureHeight ? height : textureHeight;
    const int32_t columns = width < textureWidth ? width : textureWidth;
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(padded + static_cast<size_t>(y) * pitch, pixels + static_cast<size_t>(y) * width * bpp,
                    static_cast<size_t>(columns) * bpp);
    UploadRows(texture, padded, static_cast<int32_t>(pitch), 0, 0, textureWidth, textureHeight);
    MemoryManager_FreeBlock(padded);
    return texture;
}

// Makes a page's device texture when its size is known and writes each band
// of decoded rows straight into it.
struct PageUpload final : PngBandSink {
    explicit PageUpload(BackendTexture* texture) : texture(texture) {}
    bool Start(int32_t w, int32_t h) override
    {
        made = GfxDevice->CreateTexture(w, h, texture->mipLevels, 0, DecodedFormatOf(texture->formatKind), TexturePool);
        refused = made == nullptr;
        width = w;
        height = h;
        return made != nullptr;
    }
    bool Band(int32_t top, int32_t rows, const uint8_t* pixels) override
    {
        made->Write(DeviceRect{0, top, width, top + rows}, pixels, width * 4);
        return true;
    }
    BackendTexture* texture;
    DeviceTexture* made = nullptr;
    int32_t width = 0, height = 0;
    bool refused = false;
};

// Deferred creation: makes the device objects from whatever the texture keeps.
void SetupD3DTexture(BackendTexture* texture)
{
    if (!GfxDevice || texture->texture) return;
    if (texture->renderTarget) {
        CreateTargetObjects(texture);
        return;
    }
    const bool raw = texture->sourceData && IsRaw(texture->sourceData, texture->sourceSize);
    // A PNG made on demand is decoded at its recorded size divided by the
    // texture scale; its record keeps the recorded size, so that it decodes
    // the same again after a flush. Only a size below the header's own needs
    // the reduction: one recorded at a larger scale is reduced at scale 1 too.
    // With -compresstextures a page is decoded at the file's own size (nothing
    // resamples it, so no filter applies).
    const int32_t targetWidth = texture->sourceWidth / TextureScale, targetHeight = texture->sourceHeight / TextureScale;
    const bool reduced = TexturesOnDemand && !CompressTextures && texture->sourceData && !raw &&
                         texture->sourceWidth > 0 &&
                         IsPng(texture->sourceData, texture->sourceSize) &&
                         (uint32_t(targetWidth) != ReadBE32(texture->sourceData + 16) ||
                          uint32_t(targetHeight) != ReadBE32(texture->sourceData + 20));
    if (texture->sourceData && !raw && !reduced && BytesPerPixel(texture->formatKind) == 4) {
        // A plain page goes to the device band by band as it is decoded.
        PageUpload upload(texture);
        bool handled = false;
        if (PNG_DecodePlainBands(texture->sourceData, texture->sourceSize, &upload, &handled)) {
            texture->texture = upload.made;
            texture->width = upload.width;
            texture->height = upload.height;
            if (!texture->surface) texture->surface = upload.made->SurfaceLevel0();
            return;
        }
        if (handled) {
            delete upload.made;
            if (upload.refused) {
                RunnerConsole->Print("SetupD3DTexture failed - %08x\n", CreateFailureCode);
            } else if (!texture->ownsSource) {
                texture->sourceData = nullptr;  // as a page that does not decode below
            }
            return;
        }
    }
    const uint8_t* pixels = nullptr;
    int32_t pitch = texture->width * BytesPerPixel(texture->formatKind);
    uint32_t* decoded = nullptr;
    if (raw) {
        pixels = texture->sourceData + 16;
    } else if (texture->sourceData) {
        int32_t w = 0, h = 0;
        decoded = DecodePng(texture->sourceData, texture->sourceSize, &w, &h);
        if (!decoded) {
            // A page that does not decode stays without pixels: it is not tried again at every bind.
            if (!texture->ownsSource) texture->sourceData = nullptr;
            return;
        }
        if (reduced) Image_HalveTo(decoded, &w, &h, targetWidth, targetHeight);
        texture->width = w;
        texture->height = h;
        pixels = reinterpret_cast<const uint8_t*>(decoded);
        pitch = w * 4;
    } else if (texture->systemCopy) {
        pixels = reinterpret_cast<const uint8_t*>(texture->systemCopy);
    }
    const DeviceFormat format = decoded ? DecodedFormatOf(texture->formatKind) : DeviceFormatOf(texture->formatKind);
    texture->texture =
        GfxDevice->CreateTexture(texture->width, texture->height, texture->mipLevels, 0, format, TexturePool);
    if (!texture->texture) {
        RunnerConsole->Print("SetupD3DTexture failed - %08x\n", CreateFailureCode);
    } else if (pixels) {
        UploadRows(texture, pixels, pitch, 0, 0, texture->width, texture->height);
    }
    if (decoded) MemoryManager_FreeBlock(decoded);
    if (!texture->surface && texture->texture) texture->surface = texture->texture->SurfaceLevel0();
}

void ReleaseDeviceObjects(BackendTexture* texture)
{
    if (lastBound && lastBound == texture->texture) lastBound = nullptr;
    // A later texture may be made at the same address: that stage is sent again.
    for (uint32_t stage = 0; stage < BoundStages; ++stage)
        if (stageTexture[stage] == texture->texture) stageKnown[stage] = false;
    delete texture->depth;
    delete texture->texture;  // the surface is the texture's own level
    texture->texture = nullptr;
    texture->surface = nullptr;
    texture->depth = nullptr;
}

void ForgetEverywhere(BackendTexture* texture)
{
    Batch_ForgetTexture(texture);
    for (auto& current : RenderTargetCurrent)
        if (current == texture) current = nullptr;
}

}  // namespace

BackendTexture* BackendTexture_Construct(int32_t width, int32_t height, int32_t mipLevels)
{
    auto* texture = static_cast<BackendTexture*>(KW_ALLOC(sizeof(BackendTexture)));
    texture->width = width;
    texture->height = height;
    texture->mipLevels = mipLevels;
    Link(texture);
    return texture;
}

BackendTexture* BackendTexture_ConstructWrap(DeviceTexture* device, int32_t width, int32_t height,
                                             int32_t mipLevels, uint32_t formatKind)
{
    BackendTexture* texture = BackendTexture_Construct(width, height, mipLevels);
    texture->texture = device;
    texture->formatKind = formatKind;
    return texture;
}

int32_t BackendTexture_MaxSize()
{
    if (GfxDevice) {
        const DeviceCaps& caps = GfxDevice->Caps();
        if (caps.maxTextureWidth > 0 && caps.maxTextureHeight > 0)
            return caps.maxTextureWidth < caps.maxTextureHeight ? caps.maxTextureWidth : caps.maxTextureHeight;
    }
    return 8192;
}

BackendTexture* BackendTexture_Create(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                      uint32_t formatKind)
{
    (void)levels;
    bool target = (usage & BTEX_USAGE_RENDERTARGET) != 0;
    if (width < 1 || height < 1) return nullptr;
    if (!target && !TexturesOnDemand) {
        int32_t maxSide = BackendTexture_MaxSize();
        width = RoundSide(width, maxSide);
        height = RoundSide(height, maxSide);
    }
    BackendTexture* texture = BackendTexture_Construct(width, height, 1);
    texture->formatKind = formatKind;
    texture->renderTarget = target;
    if (!TexturesOnDemand && GfxDevice) {
        bool made;
        if (target) {
            made = CreateTargetObjects(texture);
        } else {
            texture->texture = GfxDevice->CreateTexture(width, height, 1, 0, DeviceFormatOf(formatKind), TexturePool);
            made = texture->texture != nullptr;
            if (!made) RunnerConsole->Print("CreateTexture failed - %08x\n", CreateFailureCode);
            else texture->surface = texture->texture->SurfaceLevel0();
        }
        if (!made) {
            BackendTexture_Free(texture);
            return nullptr;
        }
    }
    // The system copy is made once the device has taken the size: a size it
    // refuses would otherwise first ask the heap for all of its pixels.
    if (!(target && TexturesOnDemand)) AllocateSystemCopy(texture);
    texture->flags = target ? BTEX_POOL_DEFAULT : BTEX_POOL_MANAGED;
    return texture;
}

BackendTexture* BackendTexture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height,
                                                TextureImageInfo* info)
{
    int32_t maxSide = BackendTexture_MaxSize();
    int32_t rw = TexturesOnDemand ? width : RoundSide(width, maxSide);
    int32_t rh = TexturesOnDemand ? height : RoundSide(height, maxSide);
    if (info) *info = TextureImageInfo{rw, rh, 32, 0, TEXKIND_ARGB, -1, TEXKIND_ARGB};
    BackendTexture* texture = BackendTexture_Create(rw, rh, 1, 0, TEXKIND_ARGB);
    if (texture) BackendTexture_UpdatePixels(texture, 0, width, height, pixels);
    return texture;
}

BackendTexture* BackendTexture_CreateBuiltinImage(const uint32_t* pixels, int32_t width, int32_t height)
{
    // They take the place of images decoded from files, so -compresstextures
    // makes them DXT5 as it makes decoded pages, whenever they are created.
    const uint32_t kind = DecodedFormatOf(TEXKIND_ARGB) == DEVFMT_DXT5 ? uint32_t(TEXKIND_DXT5) : uint32_t(TEXKIND_ARGB);
    int32_t maxSide = BackendTexture_MaxSize();
    int32_t rw = TexturesOnDemand ? width : RoundSide(width, maxSide);
    int32_t rh = TexturesOnDemand ? height : RoundSide(height, maxSide);
    BackendTexture* texture = BackendTexture_Create(rw, rh, 1, 0, kind);
    if (texture) BackendTexture_UpdatePixels(texture, 0, width, height, pixels);
    return texture;
}

BackendTexture* BackendTexture_CreateFromImage(const uint8_t* data, int32_t size, TextureImageInfo* info,
                                               uint32_t formatKind)
{
    if (!data || size <= 0) return nullptr;
    TextureImageInfo scratch{};
    if (!info) info = &scratch;
    if (IsRaw(data, size)) {
        int32_t width = 0, height = 0;
        uint32_t pixelKind = 0;
        uint8_t* page = ConvertRawPage(data, size, &width, &height, &pixelKind);
        if (!page) return nullptr;
        int32_t kind = pixelKind == 0 ? TEXKIND_ARGB : TEXKIND_ARGB4444;
        *info = TextureImageInfo{width, height, pixelKind == 0 ? 32 : 16, 0, kind, -1, kind};
        if (TexturesOnDemand) {
            BackendTexture* texture = BackendTexture_Construct(width, height, 1);
            texture->sourceData = page;
            texture->sourceSize = 16 + width * height * (pixelKind == 0 ? 4 : 2);
            texture->ownsSource = true;
            texture->formatKind = static_cast<uint32_t>(kind);
            texture->flags = BTEX_POOL_MANAGED;
            return texture;
        }
        const auto pageKind = static_cast<uint32_t>(kind);
        BackendTexture* texture = CreatePage(page + 16, width, height, pageKind, DeviceFormatOf(pageKind));
        if (!texture) {
            texture = BackendTexture_Create(width, height, 1, 0, static_cast<uint32_t>(kind));
            if (texture) BackendTexture_UpdatePixels(texture, 0, width, height, page + 16);
        }
        MemoryManager_FreeBlock(page);
        return texture;
    }
    if (TexturesOnDemand) {
        if (!IsPng(data, size)) return nullptr;  // only PNG files carry a readable size here
        BackendTexture* texture = BackendTexture_Construct(1, 1, 1);
        texture->sourceData = data;
        texture->sourceSize = size;
        BackendTexture_SizeFromPNG(texture);
        info->width = texture->width;
        info->height = texture->height;
        info->bitsPerPixel = texture->formatKind == TEXKIND_ARGB ? 32 : 16;
        info->mipLevels = 0;
        info->fileFormat = static_cast<int32_t>(formatKind);
        texture->flags = BTEX_POOL_MANAGED;
        return texture;
    }
    int32_t width = 0, height = 0;
    uint32_t* pixels = DecodePng(data, size, &width, &height);
    if (!pixels) return BackendTexture_ConstructWrap(nullptr, 0, 0, 0, formatKind);
    *info = TextureImageInfo{width, height, 32, 1, static_cast<int32_t>(formatKind), 0, 0};
    BackendTexture* texture = CreatePage(reinterpret_cast<const uint8_t*>(pixels), width, height, TEXKIND_ARGB,
                                         DecodedFormatOf(TEXKIND_ARGB));
    if (!texture) {
        texture = BackendTexture_Create(width, height, 1, 0, TEXKIND_ARGB);
        if (texture) BackendTexture_UpdatePixels(texture, 0, width, height, pixels);
    }
    MemoryManager_FreeBlock(pixels);
    return texture;
}

void BackendTexture_SizeFromPNG(BackendTexture* texture)
{
    int32_t width = -1, height = -1;
    if (!PNG_GetSize(texture->sourceData, texture->sourceSize, &width, &height, true))
        RunnerConsole->Print("an error occured");
    texture->width = texture->sourceWidth = width;
    texture->height = texture->sourceHeight = height;
    texture->formatKind = TEXKIND_ARGB;
}

BackendTexture* BackendTexture_CreateFromArchivePage(const uint8_t* data, int32_t size, TextureImageInfo* info)
{
    // A plain 8-bit RGB or RGBA page whose sides the device takes as they are
    // waits for its first use: the archive keeps its bytes, and a page a run
    // never draws is never decoded nor held by the device.
    if (!TexturesOnDemand && data && size >= 33 && IsPng(data, size) && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const uint32_t w = ReadBE32(data + 16), h = ReadBE32(data + 20);
        const uint8_t depth = data[24], colourType = data[25], interlace = data[28];
        const auto maxSide = uint32_t(BackendTexture_MaxSize());
        const bool powerOfTwo = w > 0 && h > 0 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0;
        if (powerOfTwo && w <= maxSide && h <= maxSide && depth == 8 && (colourType == 6 || colourType == 2) &&
            interlace == 0) {
            BackendTexture* texture = BackendTexture_Construct(int32_t(w), int32_t(h), 1);
            texture->sourceData = data;
            texture->sourceSize = size;
            texture->formatKind = TEXKIND_ARGB;
            texture->flags = BTEX_POOL_MANAGED;
            if (info) *info = TextureImageInfo{int32_t(w), int32_t(h), 32, 1, TEXKIND_ARGB, 0, 0};
            return texture;
        }
    }
    return BackendTexture_CreateFromImage(data, size, info, TEXKIND_ARGB);
}

bool BackendTexture_UpdatePixels(BackendTexture* texture, int32_t level, int32_t width, int32_t height,
                                 const void* pixels)
{
    if (!texture || !pixels || level != 0) return false;
    if (!texture->texture && texture->sourceData && !TexturesOnDemand) SetupD3DTexture(texture);
    if (!texture->systemCopy) {
        // A page kept on the device alone: its copy starts from what the device holds.
        AllocateSystemCopy(texture);
        DeviceLockedRect locked;
        if (texture->texture && texture->texture->Lock(0, &locked, nullptr, DEVLOCK_READONLY)) {
            const size_t rowBytes = static_cast<size_t>(texture->width) * BytesPerPixel(texture->formatKind);
            for (int32_t y = 0; y < texture->height; ++y)
                std::memcpy(reinterpret_cast<uint8_t*>(texture->systemCopy) + y * rowBytes,
                            static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                            rowBytes);
            texture->texture->Unlock(0);
        }
    }
    auto* copy = reinterpret_cast<uint8_t*>(texture->systemCopy);
    const auto* source = static_cast<const uint8_t*>(pixels);
    int32_t bpp = BytesPerPixel(texture->formatKind);
    int32_t rows = height < texture->height ? height : texture->height;
    int32_t columns = width < texture->width ? width : texture->width;
    if (texture->formatKind == TEXKIND_ARGB4444) {
        // 16-bit pages keep their pixels as they come, copied row by row at
        // the texture's row width as 32-bit ones are: one flat copy would
        // shear every row of a page narrower than its texture.
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(copy + static_cast<size_t>(y) * texture->width * 2, source + static_cast<size_t>(y) * width * 2,
                        static_cast<size_t>(columns) * 2);
    } else {
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(copy + static_cast<size_t>(y) * texture->width * 4, source + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(columns) * 4);
    }
    if (TexturesOnDemand && !texture->texture) SetupD3DTexture(texture);
    return UploadRows(texture, copy, texture->width * bpp, 0, 0, texture->width, texture->height);
}

bool BackendTexture_UpdateRect(BackendTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!texture || !texture->systemCopy) return false;
    if (!texture->texture) return true;
    if (x < 0) width += x, x = 0;
    if (y < 0) height += y, y = 0;
    if (x + width > texture->width) width = texture->width - x;
    if (y + height > texture->height) height = texture->height - y;
    if (width <= 0 || height <= 0) return true;
    int32_t bpp = BytesPerPixel(texture->formatKind);
    const auto* copy = reinterpret_cast<const uint8_t*>(texture->systemCopy);
    int32_t pitch = texture->width * bpp;
    return UploadRows(texture, copy + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bpp, pitch, x, y,
                      width, height);
}

void BackendTexture_Ensure(BackendTexture* texture)
{
    if (texture && !texture->texture) SetupD3DTexture(texture);
}

void BackendTexture_Prefetch(BackendTexture* texture)
{
    if (TexturesOnDemand || (texture && texture->sourceData)) BackendTexture_Ensure(texture);
}

void BackendTexture_Flush(BackendTexture* texture)
{
    if (!texture || !TexturesOnDemand) return;
    ForgetEverywhere(texture);
    for (auto& level : stack)
        for (auto& saved : level.textures)
            if (saved == texture) saved = nullptr;
    ReleaseDeviceObjects(texture);
}

void BackendTexture_Free(BackendTexture* texture)
{
    if (!texture) return;
    if (RenderTarget_IsSaved(texture)) {
        Error_ReportRuntime("Cannot free this surface - call surface_reset_target before calling surface_free\n",
                            false);
        return;
    }
    ForgetEverywhere(texture);
    ReleaseDeviceObjects(texture);
    if (texture->ownsSource && texture->sourceData && !BuiltinImages_Contains(texture->sourceData))
        MemoryManager_FreeBlock(const_cast<uint8_t*>(texture->sourceData));
    if (texture->systemAllocation) MemoryManager_FreeBlock(texture->systemAllocation);
    Unlink(texture);
    KW_FREE(texture);
}

void BackendTexture_FreeAll()
{
    RenderTargetDepth = 0;
    while (BackendTextureList) BackendTexture_Free(BackendTextureList);
}

void BackendTexture_SetUsage(BackendTexture* texture, int32_t pool)
{
    texture->flags &= ~(BTEX_POOL_DEFAULT | BTEX_POOL_MANAGED);
    if (pool == 0) texture->flags |= BTEX_POOL_DEFAULT;
    else if (pool == 1) texture->flags |= BTEX_POOL_MANAGED;
}

void BackendTexture_Bind(uint32_t stage, BackendTexture* texture)
{
    if (stage > 8 || !GfxDevice) return;
    if (!texture) {
        if (DeviceDrawingAllowed) SendToStage(stage, nullptr);
        return;
    }
    if (!texture->texture && (TexturesOnDemand || texture->sourceData)) SetupD3DTexture(texture);
    if (texture->flags & BTEX_CHANGED) BackendTexture_ResolveTarget(texture);
    if (!DeviceDrawingAllowed) return;
    SendToStage(stage, texture->texture);
    if (texture->texture != lastBound) ++TextureSwapCount;
    lastBound = texture->texture;
}

void BackendTexture_ForgetBound()
{
    lastBound = nullptr;
    for (bool& known : stageKnown) known = false;
}

void BackendTexture_ResolveTarget(BackendTexture* texture)
{
    texture->flags &= ~BTEX_CHANGED;
    if (!texture->texture || !texture->surface || !GfxDevice) return;
    DeviceSurface* level0 = texture->texture->SurfaceLevel0();
    if (texture->surface != level0) GfxDevice->StretchRect(texture->surface, nullptr, level0, nullptr, true);
}

bool TexBlendStage0Modulates = true;

void TexBlend_ApplyStage0(bool textured)
{
    TexBlendStage0Modulates = textured;
    if (GfxDevice) GfxDevice->SetStageBlend(0, textured ? DEVSTAGE_MODULATE : DEVSTAGE_SELECTTEXTURE);
}

bool RenderTarget_Push()
{
    if (RenderTargetDepth >= RENDER_TARGET_LEVELS || !GfxDevice) return false;
    RenderTargetLevel& level = stack[RenderTargetDepth];
    for (int32_t slot = 0; slot < 4; ++slot) {
        bool used = slot < MaxRenderTargets;
        level.surfaces[slot] = used ? GfxDevice->GetRenderTarget(static_cast<uint32_t>(slot)) : nullptr;
        level.textures[slot] = used ? RenderTargetCurrent[slot] : nullptr;
    }
    level.depth = GfxDevice->GetDepthStencilSurface();
    ++RenderTargetDepth;
    return true;
}

bool RenderTarget_Set(int32_t slot, BackendTexture* texture)
{
    if (!GfxDevice) return false;
    Batch_Submit();
    if (texture && !texture->texture) SetupD3DTexture(texture);
    if (slot < 0 || slot >= MaxRenderTargets || !texture || !texture->surface) return false;
    bool accepted = GfxDevice->SetRenderTarget(static_cast<uint32_t>(slot), texture->surface);
    if (slot == 0) accepted = GfxDevice->SetDepthStencilSurface(texture->depth) && accepted;
    RenderTargetCurrent[slot] = texture;
    texture->flags |= BTEX_CHANGED;
    return accepted;
}

bool RenderTarget_Pop()
{
    if (!GfxDevice || RenderTargetDepth == 0) return false;
    Batch_Submit();
    RenderTargetLevel& level = stack[--RenderTargetDepth];
    for (int32_t slot = 0; slot < MaxRenderTargets && slot < 4; ++slot) {
        if (!GfxDevice->SetRenderTarget(static_cast<uint32_t>(slot), level.surfaces[slot])) return false;
        level.surfaces[slot] = nullptr;
        RenderTargetCurrent[slot] = level.textures[slot];
        if (BackendTexture* texture = level.textures[slot]) {
            if (!texture->texture) SetupD3DTexture(texture);
            texture->flags |= BTEX_CHANGED;
        }
        level.textures[slot] = nullptr;
    }
    bool restored = GfxDevice->SetDepthStencilSurface(level.depth);
    level.depth = nullptr;
    return restored;
}

void RenderTarget_PopAll()
{
    while (RenderTargetDepth > 0) {
        if (!GfxDevice) {
            RenderTargetDepth = 0;
            break;
        }
        RenderTarget_Pop();
    }
}

bool RenderTarget_IsSaved(const BackendTexture* texture)
{
    for (int32_t i = 0; i < RenderTargetDepth; ++i)
        for (BackendTexture* saved : stack[i].textures)
            if (saved == texture) return true;
    return false;
}

void BuiltinImages_SetTable(const uint8_t* table)
{
    builtinTable = table;
    builtinEnd = table;
    if (!table) return;
    uint32_t count = ReadLE32(table);
    uint64_t total = 4 + uint64_t{count} * 8;
    for (uint32_t i = 0; i < count; ++i) total += ReadLE32(table + 4 + i * 8);
    builtinEnd = table + total;
}

BackendTexture* BuiltinImages_CreateTexture(int32_t index)
{
    if (!builtinTable || index < 0 || static_cast<uint32_t>(index) >= ReadLE32(builtinTable))
        return BackendTexture_CreateFromImage(nullptr, 0, nullptr, 0);
    const uint8_t* entry = builtinTable + 4 + index * 8;
    return BackendTexture_CreateFromImage(builtinTable + ReadLE32(entry + 4), static_cast<int32_t>(ReadLE32(entry)),
                                          nullptr, 0);
}

bool BuiltinImages_Contains(const void* address)
{
    const auto* p = static_cast<const uint8_t*>(address);
    return builtinTable && p >= builtinTable && p < builtinEnd;
}
