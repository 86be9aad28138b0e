#include "engine/graphics/surfaces.h"

#include "engine/base/hash.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/views.h"
#include "engine/runtime/error.h"
#include "engine/world/archive.h"
#include "engine/world/error_display.h"

int32_t ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
int32_t AppSurfaceWidth = -1, AppSurfaceHeight = -1;
int32_t AppSurfaceResizeWidth = 0, AppSurfaceResizeHeight = 0;
bool AppSurfaceResizePending = false;
int32_t SurfaceTargetIds[4] = {-1, -1, -1, -1};
int32_t SurfaceNextId = 0;

namespace {

struct SurfaceStackEntry {
    int32_t viewportX, viewportY, viewportWidth, viewportHeight;
    float viewX, viewY, viewWidth, viewHeight, viewAngle;
    bool projection2D;
    int32_t targetIds[4];
};

SurfaceStackEntry surfaceStack[SURFACE_STACK_SIZE];
int32_t surfaceStackCount = 0;

constexpr double DegreesToRadians = 0.01745329238474369;

Hash<SurfaceRecord>& Table()
{
    static Hash<SurfaceRecord>* table = new Hash<SurfaceRecord>(128);
    return *table;
}

void SetView(float x, float y, float width, float height, float angle)
{
    if (LayersMode) Camera_SetDefaultView(x, y, width, height, angle);
    else View_SetProjection2D(x, y, width, height, angle);
}

int32_t CreateWith(int32_t width, int32_t height, int32_t forcedId, int32_t formatCode)
{
    SurfaceRecord* record;
    if (forcedId == -1) {
        while (Table().Find(SurfaceNextId)) ++SurfaceNextId;
        record = static_cast<SurfaceRecord*>(KW_ALLOC(sizeof(SurfaceRecord)));
        record->id = SurfaceNextId++;
        Table().Insert(record->id, record);
    } else {
        record = Table().Find(forcedId);
        if (!record) return -1;
    }
    int32_t texture = Texture_CreateBlank(width, height, true, false, formatCode);
    if (texture < 0) {
        if (record->id == ApplicationSurfaceId) AppSurfaceWidth = AppSurfaceHeight = 1;
        Table().Delete(record->id, HASH_DISPOSE_FREE);
        return -1;
    }
    record->textureId = texture;
    record->width = width;
    record->height = height;
    if (record->id == ApplicationSurfaceId) {
        AppSurfaceWidth = width;
        AppSurfaceHeight = height;
    }
    return record->id;
}

}  // namespace

int32_t SurfaceStack_Count()
{
    return surfaceStackCount;
}

SurfaceRecord* Surface_Find(int32_t id)
{
    return Table().Find(id);
}

bool Surface_Exists(int32_t id)
{
    return Surface_Find(id) != nullptr;
}

int32_t Surface_Create(int32_t width, int32_t height, int32_t forcedId)
{
    return CreateWith(width, height, forcedId, 4);
}

int32_t Surface_CreateSpecial(int32_t width, int32_t height, int32_t forcedId, int32_t formatCode)
{
    return CreateWith(width, height, forcedId, formatCode);
}

SurfaceRecord* Surface_ReleaseTexture(int32_t id)
{
    SurfaceRecord* record = Surface_Find(id);
    if (!record) return nullptr;
    for (int32_t target : SurfaceTargetIds)
        if (target == id) {
            Surface_ResetTarget();
            break;
        }
    Texture_Free(record->textureId);
    return record;
}

void Surface_Free(int32_t id, bool force)
{
    if (id == ApplicationSurfaceId && !force) return;
    Batch_Submit();
    if (!Surface_ReleaseTexture(id)) return;
    Table().Delete(id, HASH_DISPOSE_FREE);
}

void Surface_Discard(int32_t id)
{
    SurfaceRecord* record = Surface_Find(id);
    if (!record) return;
    Texture_Free(record->textureId);
    if (id == ApplicationSurfaceId) AppSurfaceWidth = AppSurfaceHeight = 1;
    Table().Delete(id, HASH_DISPOSE_FREE);
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height)
{
    Batch_Submit();
    SurfaceRecord* record = Surface_ReleaseTexture(id);
    if (!record) return false;
    record->textureId = -1;
    record->width = record->height = 0;
    if (id == ApplicationSurfaceId) AppSurfaceWidth = AppSurfaceHeight = 1;
    return Surface_Create(width, height, id) >= 0;
}

void Surface_FreeAll()
{
    HashIterator<SurfaceRecord> it;
    for (SurfaceRecord* record = Table().FirstEntry(it); record; record = Table().NextEntry(it))
        Surface_ReleaseTexture(record->id);
    Table().Clear(HASH_DISPOSE_FREE);
    ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
}

int32_t Surface_GetWidth(int32_t id)
{
    if (id == ApplicationSurfaceId) return AppSurfaceWidth;
    SurfaceRecord* record = Surface_Find(id);
    return record ? record->width : -1;
}

int32_t Surface_GetHeight(int32_t id)
{
    if (id == ApplicationSurfaceId) return AppSurfaceHeight;
    SurfaceRecord* record = Surface_Find(id);
    return record ? record->height : -1;
}

int32_t Surface_GetTexture(int32_t id)
{
    SurfaceRecord* record = Surface_Find(id);
    return record ? record->textureId : -1;
}

bool Surface_SetTarget(int32_t slot, int32_t id)
{
    if (slot < 0 || slot > 3 || !GfxDevice) return false;
    Batch_Submit();
    SurfaceRecord* record = Surface_Find(id);
    BackendTexture* texture = record ? Texture_GetHandle(record->textureId) : nullptr;
    if (!texture || surfaceStackCount >= SURFACE_STACK_SIZE) return false;
    if (slot > 0) {
        SurfaceTargetIds[slot] = id;
        return RenderTarget_Set(slot, texture);
    }
    surfaceStack[surfaceStackCount++] =
        SurfaceStackEntry{ViewportLast.x, ViewportLast.y, ViewportLast.width, ViewportLast.height,
                          View2D.x, View2D.y, View2D.width, View2D.height, View2D.angle, Projection2D,
                          {SurfaceTargetIds[0], SurfaceTargetIds[1], SurfaceTargetIds[2], SurfaceTargetIds[3]}};
    if (!RenderTarget_Push()) {
        // The entry is taken back so the two stacks keep pairing up.
        --surfaceStackCount;
        Error_Display("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                      false);
        return false;
    }
    if (!RenderTarget_Set(0, texture)) {
        RenderTarget_Pop();
        --surfaceStackCount;
        return false;
    }
    Device_SetViewport(0, 0, record->width, record->height);
    SetView(0, 0, static_cast<float>(record->width), static_cast<float>(record->height), 0);
    SurfaceTargetIds[0] = id;
    Cull_Invalidate();
    return true;
}

bool Surface_ResetTarget()
{
    if (!GfxDevice) return false;
    Batch_Submit();
    if (!RenderTarget_Pop()) return false;
    if (surfaceStackCount == 0) {
        SurfaceTargetIds[0] = -1;
        return false;
    }
    const SurfaceStackEntry& entry = surfaceStack[--surfaceStackCount];
    for (int32_t i = 0; i < 4; ++i) SurfaceTargetIds[i] = entry.targetIds[i];
    Projection2D = entry.projection2D;
    if (GuiPass) {
        Gui_BeginPass();
    } else {
        Device_SetViewport(entry.viewportX, entry.viewportY, entry.viewportWidth, entry.viewportHeight);
        float angle = entry.viewAngle;
        // Mend: in layers mode the saved angle is the one a camera's
        // application read back from its matrices, which gives a camera built
        // at angle t as 360 - t (the opposite turn). Handed back unchanged, a
        // rotated view would come back turned the other way; it is turned back
        // into the angle the camera was built with.
        if (LayersMode && angle != 0.0f) angle = 360.0f - angle;
        SetView(entry.viewX, entry.viewY, entry.viewWidth, entry.viewHeight, angle);
    }
    Cull_Invalidate();
    return true;
}

void Surface_Draw(int32_t id, float x, float y)
{
    if (SurfaceRecord* record = Surface_Find(id)) Texture_DrawAt(record->textureId, x, y);
}

void Surface_DrawExt(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                     float alpha)
{
    if (SurfaceRecord* record = Surface_Find(id))
        Texture_DrawTransformed(record->textureId, 0, 0, x, y, xScale, yScale,
                                static_cast<float>(angle * DegreesToRadians), colour, alpha);
}

void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha)
{
    SurfaceRecord* record = Surface_Find(id);
    if (!record || width <= 0 || height <= 0 || record->width <= 0 || record->height <= 0) return;
    Texture_DrawTransformed(record->textureId, 0, 0, x, y, width / record->width, height / record->height, 0, colour,
                            alpha);
}

bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                      float yScale, uint32_t colour, float alpha)
{
    SurfaceRecord* record = Surface_Find(id);
    if (!record) {
        Error_ReportRuntime("Trying to use non-existing surface.", false);
        return false;
    }
    Texture_DrawRegion(record->textureId, left, top, width, height, x, y, xScale, yScale, 0, colour, alpha);
    return true;
}

void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha)
{
    if (SurfaceRecord* record = Surface_Find(id))
        Texture_DrawRegionTransformed(record->textureId, left, top, width, height, x, y, xScale, yScale,
                                      static_cast<float>(angle * DegreesToRadians), c1, c2, c3, c4, alpha);
}

void Surface_DrawTiled(int32_t id, float x, float y, float xScale, float yScale, bool across, bool down, float areaX,
                       float areaY, float areaWidth, float areaHeight, uint32_t colour, float alpha)
{
    if (SurfaceRecord* record = Surface_Find(id))
        Texture_DrawRepeated(record->textureId, 0, 0, x, y, xScale, yScale, across, down, areaX, areaY, areaWidth,
                             areaHeight, colour, alpha);
}

