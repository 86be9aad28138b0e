// Surface, screen capture and pixel-read built-ins of the Graphic group.
#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/window_settings.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kMaxSurfaceSide = 8192;

float F(RValue* args, int i) { return VTGF(args, i); }
int32_t I(RValue* args, int i) { return VTGI32(args, i); }
uint32_t C(RValue* args, int i) { return uint32_t(VTGI32(args, i)); }
void SetReal(RValue& result, double d) { result = Value_Real(d); }

float RoomWidth() { return ActiveRoom ? float(ActiveRoom->width) : 0.0f; }
float RoomHeight() { return ActiveRoom ? float(ActiveRoom->height) : 0.0f; }

// The surface of an id, or null after the report.
SurfaceRecord* Existing(int32_t id)
{
    SurfaceRecord* record = Surface_Exists(id) ? Surface_Find(id) : nullptr;
    if (!record) Error_ReportRuntime("Trying to use non-existing surface.", false);
    return record;
}

BackendTexture* TextureOf(const SurfaceRecord* record) { return Texture_GetHandle(record->textureId); }

// Device pixels (blue, green, red, alpha) to the PNG writer's order.
void SwapRedBlue(uint32_t* block, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        uint32_t p = block[i];
        block[i] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
    }
}

void SetOpaque(uint32_t* block, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) block[i] |= 0xFF000000u;
}

void WriteBlock(const char* name, uint32_t* block, int32_t w, int32_t h, bool opaque)
{
    SwapRedBlue(block, int64_t(w) * h);
    if (opaque) SetOpaque(block, int64_t(w) * h);
    write_png_file(name, reinterpret_cast<const uint8_t*>(block), w, h);
    MemoryManager_FreeBlock(block);
}

// Reads the rectangle of the current target and writes it, every pixel opaque.
void SaveScreenRect(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!name) return;
    Batch_Submit();
    uint32_t* block = Screen_ReadPixels(ClientWidth, ClientHeight, x, y, &w, &h);
    if (block) WriteBlock(name, block, w, h, true);
}

bool SizeAllowed(int32_t w, int32_t h) { return w >= 1 && h >= 1 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide; }

// A surface whose texture the device could not make is no surface: it is
// removed again, as a creation that fails removes it (a surface being
// re-created keeps the targets it was set as), and the creation fails,
// instead of handing out an id that draws and reads nothing.
int32_t Created(int32_t id)
{
    SurfaceRecord* record = id >= 0 ? Surface_Find(id) : nullptr;
    if (!record) return -1;
    if (!Texture_GetHandle(record->textureId)) {
        Surface_Discard(id);
        return -1;
    }
    return id;
}

void Create(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    // The device decides which sizes it can make (only a resize is capped).
    SetReal(result, Created(Surface_Create(I(a, 0), I(a, 1), -1)));
}
void CreateExt(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Error_ReportRuntime("surface_create_ext() not supported", false);
    SetReal(result, -1);
}
void CreateSpecial(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Created(Surface_CreateSpecial(I(a, 0), I(a, 1), -1, I(a, 2))));
}

void Resize(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    int32_t id = I(a, 0), w = I(a, 1), h = I(a, 2);
    if (!SizeAllowed(w, h)) {
        Error_ReportRuntime("Invalid surface dimensions", false);
        return;
    }
    if (id == ApplicationSurfaceId) {
        AppSurfaceResizeWidth = w;
        AppSurfaceResizeHeight = h;
        AppSurfaceResizePending = true;
        SetReal(result, 1);
        return;
    }
    if (!Surface_Exists(id)) {
        Error_ReportRuntime("Surface does not exist", false);
        return;
    }
    // A re-creation whose texture the device could not make leaves no
    // surface, as a creation does (Created), instead of answering 1.
    SetReal(result, Surface_Resize(id, w, h) && Created(id) >= 0 ? 1 : 0);
}

void Free(RValue&, CInstance*, CInstance*, int, RValue* a) { Surface_Free(I(a, 0), false); }
void Exists(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, Surface_Exists(I(a, 0)) ? 1 : 0); }
void GetWidth(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, Surface_GetWidth(I(a, 0))); }
void GetHeight(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, Surface_GetHeight(I(a, 0))); }
void GetTexture(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    result = Value_Pointer(reinterpret_cast<void*>(intptr_t(Surface_GetTexture(I(a, 0)))));
}
void SetTarget(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Surface_SetTarget(0, I(a, 0)) ? 1 : 0);
}
void SetTargetExt(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Surface_SetTarget(I(a, 0), I(a, 1)) ? 1 : 0);
}
void ResetTarget(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Surface_ResetTarget() ? 1 : 0); }

void Draw(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0))) Surface_Draw(I(a, 0), F(a, 1), F(a, 2));
}
void DrawExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0))) Surface_DrawExt(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), C(a, 6), F(a, 7));
}
void DrawStretched(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0))) Surface_DrawStretched(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), kWhite, Draw_GetAlpha());
}
void DrawStretchedExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0))) Surface_DrawStretched(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), C(a, 5), F(a, 6));
}
void DrawPart(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!Surface_DrawPart(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), 1.0f, 1.0f, kWhite,
                          Draw_GetAlpha()))
        Error_ReportRuntime("Trying to use non-existing surface.", false);
}
void DrawPartExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (!Surface_DrawPart(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), C(a, 9),
                          F(a, 10)))
        Error_ReportRuntime("Trying to use non-existing surface.", false);
}
void DrawGeneral(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0)))
        Surface_DrawGeneral(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), F(a, 6), F(a, 7), F(a, 8), F(a, 9),
                            C(a, 10), C(a, 11), C(a, 12), C(a, 13), F(a, 14));
}
void DrawTiled(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0)))
        Surface_DrawTiled(I(a, 0), F(a, 1), F(a, 2), 1.0f, 1.0f, true, true, 0.0f, 0.0f, RoomWidth(), RoomHeight(),
                          kWhite, Draw_GetAlpha());
}
void DrawTiledExt(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    if (Existing(I(a, 0)))
        Surface_DrawTiled(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), true, true, 0.0f, 0.0f, RoomWidth(),
                          RoomHeight(), C(a, 5), F(a, 6));
}

void SaveRect(int32_t id, const char* name, int32_t x, int32_t y, int32_t w, int32_t h, bool whole)
{
    SurfaceRecord* record = Existing(id);
    if (!record || !name) return;
    if (whole) w = record->width, h = record->height;
    Batch_Submit();
    uint32_t* block = BackendTexture_ReadPixels(TextureOf(record), x, y, w, h);
    if (block) WriteBlock(name, block, w, h, false);
}
void Save(RValue&, CInstance*, CInstance*, int, RValue* a) { SaveRect(I(a, 0), VTGS(a, 1), 0, 0, 0, 0, true); }
void SavePart(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    SaveRect(I(a, 0), VTGS(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), false);
}

// The pixel as an engine colour with alpha on top; 0 when it cannot be read.
bool SurfacePixel(RValue* a, uint32_t* colour)
{
    SurfaceRecord* record = Existing(I(a, 0));
    if (!record) return false;
    *colour = 0;
    int32_t x = I(a, 1), y = I(a, 2);
    // The read moves a start left of or above the surface to its edge and
    // would answer the edge's colour for a pixel that is not there: outside
    // the surface the answer is 0 on every side, as right of it and below.
    if (x < 0 || y < 0 || x >= record->width || y >= record->height) return true;
    Batch_Submit();
    uint32_t* block = BackendTexture_ReadPixels(TextureOf(record), x, y, 1, 1);
    if (!block) return true;
    uint32_t p = block[0];
    MemoryManager_FreeBlock(block);
    *colour = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
    return true;
}
void GetPixel(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    uint32_t colour = 0;
    if (SurfacePixel(a, &colour)) SetReal(result, colour & 0xFFFFFFu);
}
void GetPixelExt(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    uint32_t colour = 0;
    if (SurfacePixel(a, &colour)) SetReal(result, double(colour));
}

void CopyRect(int32_t destId, int32_t x, int32_t y, int32_t sourceId, int32_t sx, int32_t sy, int32_t w, int32_t h,
              bool whole)
{
    SurfaceRecord* dest = Existing(destId);
    if (!dest) return;
    SurfaceRecord* source = Existing(sourceId);
    if (!source) return;
    if (whole) w = source->width, h = source->height;
    Batch_Submit();
    BackendTexture_CopyRect(TextureOf(dest), x, y, TextureOf(source), sx, sy, w, h);
}
void Copy(RValue&, CInstance*, CInstance*, int, RValue* a) { CopyRect(I(a, 0), I(a, 1), I(a, 2), I(a, 3), 0, 0, 0, 0, true); }
void CopyPart(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    CopyRect(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6), I(a, 7), false);
}

void ScreenSave(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    SaveScreenRect(VTGS(a, 0), 0, 0, ClientWidth, ClientHeight);
}

void ScreenSavePart(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const char* name = VTGS(a, 0);
    int32_t x = I(a, 1), y = I(a, 2), w = I(a, 3), h = I(a, 4);
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (x + w > ClientWidth) w = ClientWidth - x;
    if (y + h > ClientHeight) h = ClientHeight - y;
    if (w <= 0 || h <= 0) return;
    SaveScreenRect(name, x, y, w, h);
}

uint32_t PixelAt(RValue* a)
{
    int32_t wx = 0, wy = 0;
    View_RoomToWindow(ViewCurrent, F(a, 0), F(a, 1), &wx, &wy);
    Batch_Submit();
    return Screen_GetPixel(wx, wy);
}
void DrawGetPixel(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, PixelAt(a) & 0xFFFFFFu); }
void DrawGetPixelExt(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, double(PixelAt(a))); }

const BuiltinRow kRows[] = {
    {"screen_save", ScreenSave, 1, 0},
    {"screen_save_part", ScreenSavePart, 5, 0},
    {"draw_getpixel", DrawGetPixel, 2, 0},
    {"draw_getpixel_ext", DrawGetPixelExt, 2, 0},
    {"surface_create", Create, 2, 0},
    {"surface_create_ext", CreateExt, 3, 0},
    {"surface_create_special", CreateSpecial, 3, 0},
    {"surface_resize", Resize, 3, 0},
    {"surface_free", Free, 1, 0},
    {"surface_exists", Exists, 1, 0},
    {"surface_get_width", GetWidth, 1, 0},
    {"surface_get_height", GetHeight, 1, 0},
    {"surface_get_texture", GetTexture, 1, 0},
    {"surface_set_target", SetTarget, 1, 0},
    {"surface_set_target_ext", SetTargetExt, 2, 0},
    {"surface_reset_target", ResetTarget, 0, 0},
    {"draw_surface", Draw, 3, 0},
    {"draw_surface_ext", DrawExt, 8, 0},
    {"draw_surface_stretched", DrawStretched, 5, 0},
    {"draw_surface_stretched_ext", DrawStretchedExt, 7, 0},
    {"draw_surface_part", DrawPart, 7, 0},
    {"draw_surface_part_ext", DrawPartExt, 11, 0},
    {"draw_surface_general", DrawGeneral, 15, 0},
    {"draw_surface_tiled", DrawTiled, 3, 0},
    {"draw_surface_tiled_ext", DrawTiledExt, 7, 0},
    {"surface_save", Save, 2, 0},
    {"surface_save_part", SavePart, 6, 0},
    {"surface_getpixel", GetPixel, 3, 0},
    {"surface_getpixel_ext", GetPixelExt, 3, 0},
    {"surface_copy", Copy, 4, 0},
    {"surface_copy_part", CopyPart, 8, 0},
};

}  // namespace

BuiltinRowSet SurfaceBuiltins_Rows() { return BuiltinRows_Of(kRows); }
