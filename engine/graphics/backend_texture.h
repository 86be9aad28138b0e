// The device side of every texture: creation from sizes, pixels, raw pages
// and encoded images; the system copy textures are refilled from; creation
// deferred until first use; uploads; freeing and flushing; binding to
// sampler stages; the render-target stack used by surfaces; and the table
// of the program's built-in images.
#pragma once

#include <cstdint>

class DeviceTexture;
class DeviceSurface;

// Engine texture format kinds.
enum TextureFormatKind : uint32_t {
    TEXKIND_FILE = 0,
    TEXKIND_DXT1 = 1,
    TEXKIND_DXT5 = 5,
    TEXKIND_ARGB = 6,
    TEXKIND_D32 = 7,
    TEXKIND_D24S8 = 8,
    TEXKIND_R16F = 9,
    TEXKIND_R32F = 10,
    TEXKIND_ARGB4444 = 11,
};

// Flags.
constexpr uint32_t BTEX_CHANGED = 1, BTEX_POOL_DEFAULT = 0x10000, BTEX_POOL_MANAGED = 0x20000;
// A texture page whose record in the archive named its mipmap level count.
constexpr uint32_t BTEX_PAGE_MIP_LEVELS = 0x10;
// Usage bits of BackendTexture_Create.
constexpr uint32_t BTEX_USAGE_RENDERTARGET = 2, BTEX_USAGE_DEPTH = 8;

struct BackendTexture {
    uint32_t formatKind;
    int32_t width;
    int32_t height;
    int32_t mipLevels;
    uint32_t flags;
    DeviceTexture* texture;
    DeviceSurface* surface;       // a render target's own surface, else level 0
    DeviceSurface* depth;         // a render target's depth surface
    uint32_t* systemCopy;         // width x height pixels, 16-byte aligned
    void* systemAllocation;
    const uint8_t* sourceData;    // kept for deferred creation
    int32_t sourceSize;
    BackendTexture* next;
    bool renderTarget;
    bool ownsSource;
    // The size recorded for an encoded PNG source made on demand (its header's,
    // divided by the texture scale then): its deferred decoding asks for this
    // divided by the scale at that time. 0 for every other texture.
    int32_t sourceWidth, sourceHeight;
};

struct TextureImageInfo {
    int32_t width, height, bitsPerPixel, mipLevels, formatKind, resourceType, fileFormat;
};

// Settings read here.
extern bool TexturesOnDemand;
extern int32_t TextureScale;
extern bool CompressTextures;  // -compresstextures (the command line keeps it)
extern bool DeviceDrawingAllowed;
extern int32_t TextureSwapCount;
extern BackendTexture* BackendTextureList;

BackendTexture* BackendTexture_Construct(int32_t width, int32_t height, int32_t mipLevels);
BackendTexture* BackendTexture_ConstructWrap(DeviceTexture* texture, int32_t width, int32_t height,
                                             int32_t mipLevels, uint32_t formatKind);
BackendTexture* BackendTexture_Create(int32_t width, int32_t height, int32_t levels, uint32_t usage,
                                      uint32_t formatKind);
BackendTexture* BackendTexture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height,
                                                TextureImageInfo* info);
BackendTexture* BackendTexture_CreateFromImage(const uint8_t* data, int32_t size, TextureImageInfo* info,
                                               uint32_t formatKind);
// One of the runner's own images (a particle shape, the overlay's font) from
// its pixels, made as a page decoded from a file is.
BackendTexture* BackendTexture_CreateBuiltinImage(const uint32_t* pixels, int32_t width, int32_t height);
// A texture page of the archive, whose bytes outlive the texture: a plain
// PNG page is decoded at its first use, anything else as CreateFromImage does.
BackendTexture* BackendTexture_CreateFromArchivePage(const uint8_t* data, int32_t size, TextureImageInfo* info);
bool BackendTexture_UpdatePixels(BackendTexture* texture, int32_t level, int32_t width, int32_t height,
                                 const void* pixels);
bool BackendTexture_UpdateRect(BackendTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
void BackendTexture_Ensure(BackendTexture* texture);
// Width and height from the header of the texture's PNG source (divided by
// the texture scale), format kind 6; "an error occured" on the engine console
// when the header cannot be read (the sides are then -1).
void BackendTexture_SizeFromPNG(BackendTexture* texture);
void BackendTexture_Prefetch(BackendTexture* texture);
void BackendTexture_Flush(BackendTexture* texture);
void BackendTexture_Free(BackendTexture* texture);
void BackendTexture_SetUsage(BackendTexture* texture, int32_t pool);
int32_t BackendTexture_MaxSize();
void BackendTexture_Bind(uint32_t stage, BackendTexture* texture);
void BackendTexture_ForgetBound();
void BackendTexture_ResolveTarget(BackendTexture* texture);
void TexBlend_ApplyStage0(bool textured);
// True while the device's stage 0 multiplies the texture by the vertex colour
// (the default), as last given by TexBlend_ApplyStage0.
extern bool TexBlendStage0Modulates;
// Frees every back-end texture (shutdown and tests).
void BackendTexture_FreeAll();

// The render-target stack.
constexpr int32_t RENDER_TARGET_LEVELS = 8;
extern int32_t RenderTargetDepth;
extern BackendTexture* RenderTargetCurrent[4];
bool RenderTarget_Push();
bool RenderTarget_Pop();
void RenderTarget_PopAll();
bool RenderTarget_Set(int32_t slot, BackendTexture* texture);
// True when the texture is saved on any level of the stack.
bool RenderTarget_IsSaved(const BackendTexture* texture);

// The program's built-in images.
void BuiltinImages_SetTable(const uint8_t* table);
BackendTexture* BuiltinImages_CreateTexture(int32_t index);
bool BuiltinImages_Contains(const void* address);
