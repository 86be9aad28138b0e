#include "engine/graphics/frame.h"

#include <initializer_list>

#include "engine/graphics/batcher.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/state_mapping.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/clock.h"
#include "engine/runtime/error.h"
#include "engine/world/archive.h"
#include "engine/world/error_display.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_services.h"

float Draw_Depth = 0.0f;
bool AppSurfaceEnabled = true;
bool AppSurfaceDrawEnabled = true;
bool AppSurfaceInUse = true;
int32_t AppSurfaceBaseWidth = -1, AppSurfaceBaseHeight = -1;
float ViewScaleX = 1.0f, ViewScaleY = 1.0f;
int32_t ViewSurfaceTexture = -1;
bool GuiPass = false;
int64_t FramePresentMicros = 0;
int32_t ViewCurrent = 0;

namespace {

FrameWorld emptyWorld;
FrameWorld* world = &emptyWorld;

constexpr double NoParticles = -100000000.0;

// The frame's profiler sections (group 6), closed on every way out.
constexpr int32_t PROFILE_DRAW_ROOM = 13;       // "DrawRoom": the whole frame's drawing
constexpr int32_t PROFILE_DRAW_THE_ROOM = 14;   // "DrawTheRoom": one view
constexpr int32_t PROFILE_START_FRAME = 18;     // "Start_Frame"
constexpr int32_t PROFILE_END_FRAME = 19;       // "End_Frame"

CullRectangle Rect(int32_t width, int32_t height)
{
    return CullRectangle{0, 0, width, height};
}

float Clamp(float v, float limit)
{
    return v < limit ? v : limit;
}

void DrawInstance(CInstance* instance)
{
    if (world->HandlesEvent(instance, EVENT_DRAW, EV_DRAW)) world->PerformEvent(instance, EVENT_DRAW, EV_DRAW);
    else world->DrawDefault(instance);
}

CInstance* NextDrawable(CInstance* instance)
{
    while (instance && !world->IsDrawable(instance)) instance = world->DrawListNext(instance);
    return instance;
}

void DrawBackgrounds(CRoomData* room, const CullRectangle& cull, bool foreground)
{
    for (RoomBackground* slot : room->backgrounds)
        if (slot && slot->visible && (slot->foreground != 0) == foreground && world->BackgroundExists(slot->index))
            world->DrawBackgroundSlot(*slot, cull);
}

bool TileInCull(const RoomTile& tile, const CullRectangle& cull)
{
    float x0 = tile.x, x1 = tile.x + tile.width * tile.xScale;
    float y0 = tile.y, y1 = tile.y + tile.height * tile.yScale;
    float minX = x0 < x1 ? x0 : x1, maxX = x0 < x1 ? x1 : x0;
    float minY = y0 < y1 ? y0 : y1, maxY = y0 < y1 ? y1 : y0;
    return cull.right >= minX && cull.bottom >= minY && maxX >= cull.left && maxY >= cull.top;
}

void SetProjection(float x, float y, float width, float height)
{
    if (LayersMode) Camera_SetDefaultView(x, y, width, height, 0);
    else View_SetProjection2D(x, y, width, height, 0);
}

}  // namespace

void Frame_SetWorld(FrameWorld* next)
{
    world = next ? next : &emptyWorld;
}

FrameWorld* Frame_World()
{
    return world;
}

void Depth_SetDrawZ(float z)
{
    if (Mode3D || LayersMode) Draw_Depth = z < -16000.0f ? -16000.0f : z > 16000.0f ? 16000.0f : z;
    else Draw_Depth = 0.0f;
}

void AppSurface_SetEnabled(bool enabled)
{
    if (AppSurfaceEnabled) {
        AppSurfaceBaseWidth = AppSurfaceWidth;
        AppSurfaceBaseHeight = AppSurfaceHeight;
    }
    AppSurfaceEnabled = enabled;
}

bool Frame_Begin()
{
    if (!GfxDevice) return false;
    ProfileSection section(PROFILE_START_FRAME);
    Device_BeginScene();
    return true;
}

bool Frame_End(bool present)
{
    if (!GfxDevice) return false;
    ProfileSection section(PROFILE_END_FRAME);
    Device_EndScene();
    int64_t start = OS_ClockMicros();
    Device_SyncToRefresh();
    if (present) Device_Present();
    FramePresentMicros = OS_ClockMicros() - start;
    return true;
}

void Render_DrawEventAll(const CullRectangle& cull, int32_t type, int32_t subtype)
{
    Render_DrawEventAllCleared(cull, type, subtype, false);
}

namespace {

bool DrawEventWalk(const CullRectangle& cull, int32_t type, int32_t subtype, bool clear)
{
    if (world->LayerCount() > 0) return world->DrawEventLayers(cull, type, subtype, clear);
    bool cleared = false;
    for (CInstance* instance = world->DrawListFirst(); instance; instance = world->DrawListNext(instance)) {
        if (!world->IsDrawable(instance) || !world->HandlesEvent(instance, type, subtype)) continue;
        if (clear && !cleared) {
            Draw_Clear(WindowColour);
            cleared = true;
        }
        world->PerformEvent(instance, type, subtype);
    }
    return cleared;
}

}  // namespace

bool Render_DrawEventAllCleared(const CullRectangle& cull, int32_t type, int32_t subtype, bool clear)
{
    CullRect = cull;
    Cull_Invalidate();
    world->DrawWalk(type, subtype, true);
    const bool cleared = DrawEventWalk(cull, type, subtype, clear);
    world->DrawWalk(type, subtype, false);
    return cleared;
}

void Room_DrawByDepthWithTiles(const CullRectangle& cull)
{
    CRoomData* room = ActiveRoom;
    int32_t tileCount = room ? room->tileCount : 0;
    int32_t tileIndex = 0;
    CInstance* instance = world->DrawListFirst();
    double particles = world->ParticleMaxDrawDepth();
    for (;;) {
        bool tileLeft = tileIndex < tileCount;
        if (!tileLeft && !instance && particles <= NoParticles) {
            Batch_Submit();
            return;
        }
        if (instance && !world->IsDrawable(instance)) {
            instance = world->DrawListNext(instance);
            continue;
        }
        if (tileLeft && !room->tiles[tileIndex].visible) {
            ++tileIndex;
            continue;
        }
        double instanceDepth = instance ? world->Depth(instance) : 0.0;
        double tileDepth = tileLeft ? room->tiles[tileIndex].depth : 0.0;
        if ((!instance || particles > instanceDepth) && (!tileLeft || particles >= tileDepth) &&
            particles > NoParticles) {
            Depth_SetDrawZ(Clamp(static_cast<float>(particles), 11000.0f));
            world->ParticleDrawAtDepth(particles);
            particles = world->ParticleNextDrawDepth(particles);
        } else if (!instance || (tileLeft && tileDepth > instanceDepth)) {
            const RoomTile& tile = room->tiles[tileIndex];
            Depth_SetDrawZ(Clamp(tile.depth, 11000.0f));
            if (world->BackgroundExists(tile.background) && TileInCull(tile, cull)) world->DrawTile(tile);
            ++tileIndex;
        } else {
            Depth_SetDrawZ(Clamp(static_cast<float>(instanceDepth), 11000.0f));
            DrawInstance(instance);
            instance = world->DrawListNext(instance);
        }
    }
}

void Room_DrawByDepthWithParticles(const CullRectangle&)
{
    CInstance* instance = NextDrawable(world->DrawListFirst());
    double particles = world->ParticleMaxDrawDepth();
    while (particles > NoParticles) {
        if (instance && !(particles > world->Depth(instance))) {
            if (Mode3D) Depth_SetDrawZ(Clamp(static_cast<float>(world->Depth(instance)), 11000.0f));
            DrawInstance(instance);
            instance = NextDrawable(world->DrawListNext(instance));
            continue;
        }
        if (Mode3D) Depth_SetDrawZ(Clamp(static_cast<float>(particles), 11000.0f));
        world->ParticleDrawAtDepth(particles);
        particles = world->ParticleNextDrawDepth(particles);
    }
    for (; instance; instance = NextDrawable(world->DrawListNext(instance))) {
        if (Mode3D) Depth_SetDrawZ(Clamp(static_cast<float>(world->Depth(instance)), 11000.0f));
        DrawInstance(instance);
    }
}

void Room_DrawInstances(const CullRectangle&)
{
    for (CInstance* instance = world->DrawListFirst(); instance; instance = world->DrawListNext(instance)) {
        if (!world->IsDrawable(instance)) continue;
        if (Mode3D) Depth_SetDrawZ(Clamp(static_cast<float>(world->Depth(instance)), 11000.0f));
        DrawInstance(instance);
    }
}

void Render_DrawRoom(const CullRectangle& cull)
{
    ProfileSection section(PROFILE_DRAW_THE_ROOM);
    CullRect = cull;
    Cull_Invalidate();
    // Without a room (a frame before any has started) there is no room colour
    // and no legacy content to read.
    CRoomData* room = ActiveRoom;
    uint32_t flags = 0, colour = 0;
    if (Mode3D || LayersMode) flags |= 2;
    if (room && room->showColour) {
        colour = room->colour | 0xFF000000u;
        flags |= 1;
    }
    if (flags) Device_Clear(colour, 1.0f, flags | 2 | 4);
    Render_DrawEventAll(cull, EVENT_DRAW, EV_DRAW_BEGIN);
    world->DrawWalk(EVENT_DRAW, EV_DRAW, true);
    if (world->LayerCount() > 0) {
        world->DrawLayers(cull);
    } else if (room) {
        Depth_SetDrawZ(12000.0f);
        DrawBackgrounds(room, cull, false);
        double particles = world->ParticleMaxDrawDepth();
        bool instances = world->DrawListFirst() != nullptr;
        if (room->tileCount > 0) Room_DrawByDepthWithTiles(cull);
        else if (instances && particles > -1000000000.0) Room_DrawByDepthWithParticles(cull);
        else if (instances) Room_DrawInstances(cull);
        else Room_DrawByDepthWithTiles(cull);
        Depth_SetDrawZ(-12000.0f);
        DrawBackgrounds(room, cull, true);
        Depth_SetDrawZ(-13000.0f);
    }
    world->DrawWalk(EVENT_DRAW, EV_DRAW, false);
    Render_DrawEventAll(cull, EVENT_DRAW, EV_DRAW_END);
}

void AppSurface_DrawToScreen(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                             bool resetStates)
{
    Batch_Submit();
    if (!Texture_GetHandle(Surface_GetTexture(surface))) return;
    float sw = static_cast<float>(Surface_GetWidth(surface)), sh = static_cast<float>(Surface_GetHeight(surface));
    if (resetStates) {
        for (int32_t id : {RS_CULLMODE, RS_ZTESTENABLE, RS_LIGHTING, RS_FOGENABLE, RS_BLENDENABLE, RS_ALPHATESTENABLE,
                           RS_STENCILENABLE})
            GpuState_SendRender(id, 0);
    }
    float left = 0, top = 0, right = width, bottom = height;
    if (keepAspect) {
        float a = sw / sh, b = width / a;
        if (height > b) {
            float fitted = sh / sw * width;
            top = (height - fitted) * 0.5f;
            bottom = top + fitted;
        } else if (height < b) {
            float fitted = height * a;
            left = (width - fitted) * 0.5f;
            right = left + fitted;
        }
    }
    Surface_DrawStretched(surface, x + left, y + top, right - left, bottom - top, 0xFFFFFF, 1.0f);
    Batch_Submit();
    if (resetStates) GpuState_ReapplyAll();
}

void Render_DrawFrame()
{
    ProfileSection section(PROFILE_DRAW_ROOM);
    int32_t bbw = BackBufferWidth, bbh = BackBufferHeight;
    // A frame drawn before any room has started reads nothing of a room (it
    // would read through null): no display clear, no views, and the back
    // buffer's size stands for the room's.
    CRoomData* room = ActiveRoom;

    // 1. The application surface.
    if (AppSurfaceEnabled) {
        if (!AppSurfaceInUse) {
            AppSurfaceWidth = AppSurfaceBaseWidth;
            AppSurfaceHeight = AppSurfaceBaseHeight;
        }
        // Mend: a size never set (a game header without a window size, and
        // the base size recorded from it when the surface went off) would
        // make a surface without a texture, which cannot become the target: the
        // frame's own reset would then take off a target the game set, and
        // views scaled to that size would draw nothing. Such a surface takes
        // the back buffer's size, the size a disabled one has.
        if (AppSurfaceWidth <= 0 || AppSurfaceHeight <= 0) {
            AppSurfaceWidth = bbw;
            AppSurfaceHeight = bbh;
        }
        if (ApplicationSurfaceId < 0 || !Surface_Exists(ApplicationSurfaceId)) {
            int32_t width = AppSurfaceWidth, height = AppSurfaceHeight;
            ApplicationSurfaceId = Surface_Create(width, height, -1);
            if (ApplicationSurfaceId < 0) ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
            AppSurfaceWidth = width;
            AppSurfaceHeight = height;
            SavedWindowedWidth = width;
            SavedWindowedHeight = height;
        }
        if (AppSurfaceResizePending) {
            AppSurfaceResizePending = false;
            Surface_Resize(ApplicationSurfaceId, AppSurfaceResizeWidth, AppSurfaceResizeHeight);
            AppSurfaceWidth = AppSurfaceResizeWidth;
            AppSurfaceHeight = AppSurfaceResizeHeight;
        }
    } else {
        AppSurfaceWidth = bbw;
        AppSurfaceHeight = bbh;
        if (Surface_Exists(ApplicationSurfaceId)) Surface_Free(ApplicationSurfaceId, true);
        ApplicationSurfaceId = APPLICATION_SURFACE_NONE;
    }
    AppSurfaceInUse = AppSurfaceEnabled;

    // 2-3. Pre Draw over the whole back buffer.
    bool mode3D = Mode3D;
    bool perspective = PerspectiveFlag;
    if (LayersMode) Mode3D = false;
    Device_SetViewport(0, 0, bbw, bbh);
    SetProjection(0, 0, static_cast<float>(bbw), static_cast<float>(bbh));
    ViewScaleX = ViewScaleY = 1.0f;
    bool clear = room && room->clearDisplay && AppSurfaceInUse;
    bool cleared = Render_DrawEventAllCleared(Rect(bbw, bbh), EVENT_DRAW, EV_DRAW_PRE, clear);
    bool pendingClear = clear && !cleared;

    // 5-6. Into the application surface.
    if (LayersMode) Mode3D = mode3D;
    if (AppSurfaceInUse) Surface_SetTarget(0, ApplicationSurfaceId);
    Views_Update();
    if (room && world->LayerCount() == 0) room->SortTilesByDepth();
    ViewSurfaceTexture = -1;

    if (room && room->viewsEnabled) {
        // 7. Each visible view.
        if (room->clearWindow) Draw_Clear(WindowColour | 0xFF000000u);
        float scaleX = ViewScaleX, scaleY = ViewScaleY;
        for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
            RoomView* view = room->views[i];
            if (!view || !view->visible) continue;
            ViewCurrent = i;
            ViewSurfaceTexture = -1;
            bool ownSurface = view->surfaceId != -1 && Surface_Exists(view->surfaceId);
            if (ownSurface) {
                Batch_Submit();
                Surface_SetTarget(0, view->surfaceId);
                ViewSurfaceTexture = Surface_GetTexture(view->surfaceId);
                Device_SetViewport(0, 0, Surface_GetWidth(view->surfaceId), Surface_GetHeight(view->surfaceId));
            } else {
                Device_SetViewport(static_cast<int32_t>(view->portX * ViewScaleX),
                                   static_cast<int32_t>(view->portY * ViewScaleY),
                                   static_cast<int32_t>(view->portW * ViewScaleX),
                                   static_cast<int32_t>(view->portH * ViewScaleY));
            }
            ViewCamera* camera = nullptr;
            if (LayersMode) {
                CameraRegistry_SetActive(view->cameraId);
                camera = CameraRegistry_GetActive();
                if (camera) {
                    ViewCamera_RunBeginScript(camera);
                    ViewCamera_Apply(camera);
                }
            } else {
                View_SetProjection2D(view->viewX, view->viewY, view->viewW, view->viewH, view->angle);
            }
            Render_DrawRoom(CullRect);
            if (ownSurface) {
                ViewSurfaceTexture = -1;
                Surface_ResetTarget();
            }
            ViewScaleX = scaleX, ViewScaleY = scaleY;
            if (LayersMode) {
                if (ViewCamera* active = CameraRegistry_GetActive()) ViewCamera_RunEndScript(active);
                CameraRegistry_SetActive(-1);
            }
        }
        Batch_Submit();
    } else {
        // 8. The whole room.
        ViewCurrent = 0;
        Batch_Submit();
        Device_SetViewport(0, 0, AppSurfaceWidth, AppSurfaceHeight);
        float roomW = room ? static_cast<float>(room->width) : static_cast<float>(bbw);
        float roomH = room ? static_cast<float>(room->height) : static_cast<float>(bbh);
        SetProjection(0, 0, roomW, roomH);
        Render_DrawRoom(CullRect);
    }
    if (AppSurfaceInUse) Surface_ResetTarget();

    // 10-11. Post Draw over the back buffer.
    bool mode3DAfter = Mode3D;
    Mode3D = false;
    Device_SetViewport(0, 0, bbw, bbh);
    View_SetProjection2D(0, 0, static_cast<float>(bbw), static_cast<float>(bbh), 0);
    float scaleX = ViewScaleX, scaleY = ViewScaleY;
    ViewScaleX = ViewScaleY = 1.0f;
    if (pendingClear) Draw_Clear(WindowColour);
    Render_DrawEventAll(Rect(bbw, bbh), EVENT_DRAW, EV_DRAW_POST);

    // 12. Every surface target set in the frame must have been reset.
    if (SurfaceStack_Count() != 0) {
        Error_Display("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        return;
    }

    // 13-14. The application surface onto the back buffer.
    ViewScaleX = scaleX, ViewScaleY = scaleY;
    if (AppSurfaceDrawEnabled && AppSurfaceInUse)
        AppSurface_DrawToScreen(ApplicationSurfaceId, 0, 0, static_cast<float>(bbw), static_cast<float>(bbh),
                                KeepAspectRatio, true);
    Mode3D = mode3DAfter;
    D3D_SetMode3D(false);
    Depth_SetDrawZ(0);

    // 15. The GUI pass.
    GuiPass = true;
    Gui_BeginPass();
    Render_DrawEventAll(CullRect, EVENT_DRAW, EV_DRAW_GUI_BEGIN);
    Render_DrawEventAll(CullRect, EVENT_DRAW, EV_DRAW_GUI);
    Render_DrawEventAll(CullRect, EVENT_DRAW, EV_DRAW_GUI_END);
    GuiPass = false;

    // 16. The cursor sprite.
    if (world->HasCursorSprite()) {
        Matrix44 view;
        Matrix_BuildTranslation(&view, -bbw * 0.5f, -bbh * 0.5f, 16000.0f);
        Matrix_Set(MATRIX_VIEW, &view);
        bool projection2D = Projection2D;
        Projection2D = true;
        world->DrawCursorSprite();
        Projection2D = projection2D;
    }

    // 17.
    D3D_SetMode3D(mode3D);
    PerspectiveFlag = perspective;
    ViewCurrent = 0;
}
