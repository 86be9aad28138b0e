#include "engine/graphics/views.h"

#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window_settings.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

int32_t GuiWidth = -1, GuiHeight = -1;
bool GuiMaximise = false;
float GuiScaleX = 1.0f, GuiScaleY = 1.0f;
double GuiOffsetX = GUI_OFFSET_NOT_SET, GuiOffsetY = GUI_OFFSET_NOT_SET;
Matrix44 GuiInverse = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
int32_t DefaultCameraId = -1;

namespace {

// One axis of the border rule, the room edge and the speed limit.
float Follow(float viewPos, float viewSize, float target, int32_t border, int32_t speed, float roomSize)
{
    float next;
    if (2.0f * border >= viewSize) next = target - viewSize / 2;
    else if (viewPos > target - border) next = target - border;
    else if (target + border > viewSize + viewPos) next = target + border - viewSize;
    else next = viewPos;
    if (next < 0) next = 0;
    if (next + viewSize > roomSize) next = roomSize - viewSize;
    if (speed >= 0 && std::fabs(next - viewPos) > speed) next = next > viewPos ? viewPos + speed : viewPos - speed;
    return next;
}

}  // namespace

void Views_Update()
{
    CRoomData* room = ActiveRoom;
    if (!room || !room->viewsEnabled) {
        for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) ViewPort_Clear(i);
        return;
    }
    for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
        RoomView* view = room->views[i];
        if (!view || !view->visible) continue;
        // A camera moves itself; a view without a live camera follows its
        // instance as views do without cameras.
        if (LayersMode && view->cameraId != -1) {
            if (ViewCamera* camera = CameraRegistry_Find(view->cameraId)) {
                ViewCamera_Update(camera);
                continue;
            }
        }
        double x = 0, y = 0;
        if (view->follow < 0 || !Frame_World()->FollowTarget(view->follow, &x, &y)) continue;
        float tx = static_cast<float>(std::floor(x)), ty = static_cast<float>(std::floor(y));
        view->viewX = Follow(view->viewX, view->viewW, tx, view->borderH, view->speedH, static_cast<float>(room->width));
        view->viewY = Follow(view->viewY, view->viewH, ty, view->borderV, view->speedV, static_cast<float>(room->height));
    }
    float left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
        ViewPort_Clear(i);
        RoomView* view = room->views[i];
        if (!view || !view->visible) continue;
        ViewPort_Set(i, static_cast<float>(view->portX), static_cast<float>(view->portY),
                     static_cast<float>(view->portW), static_cast<float>(view->portH), view->viewX, view->viewY,
                     view->viewW, view->viewH, view->angle, view->surfaceId, view->cameraId);
        left = std::fmin(left, static_cast<float>(view->portX));
        top = std::fmin(top, static_cast<float>(view->portY));
        right = std::fmax(right, static_cast<float>(view->portX + view->portW));
        bottom = std::fmax(bottom, static_cast<float>(view->portY + view->portH));
    }
    ViewScaleX = AppSurfaceWidth / (right - left);
    ViewScaleY = AppSurfaceHeight / (bottom - top);
}

void Gui_ComputeMatrices(Matrix44* view, Matrix44* inverse, float* sx, float* sy, float* ox, float* oy)
{
    Matrix_Identity(view);
    Matrix_Identity(inverse);
    int32_t x1, y1, x2, y2;
    AppSurface_GetScreenRect(&x1, &y1, &x2, &y2);
    float bbw = static_cast<float>(BackBufferWidth), bbh = static_cast<float>(BackBufferHeight);
    if (GuiMaximise) {
        *ox = -std::floor(bbw * 0.5f) + (GuiOffsetX != GUI_OFFSET_NOT_SET ? static_cast<float>(GuiOffsetX) : 0.0f);
        *oy = -std::floor(bbh * 0.5f) + (GuiOffsetY != GUI_OFFSET_NOT_SET ? static_cast<float>(GuiOffsetY) : 0.0f);
        *sx = GuiScaleX;
        *sy = GuiScaleY;
    } else {
        *sx = static_cast<float>(x2 - x1) / (GuiWidth != -1 ? static_cast<float>(GuiWidth) : bbw);
        *sy = static_cast<float>(y2 - y1) / (GuiHeight != -1 ? static_cast<float>(GuiHeight) : bbh);
        if (GuiWidth == -1) *sx = 1.0f;
        if (GuiHeight == -1) *sy = 1.0f;
        // Mend: along an axis without a GUI size the GUI is the back buffer's
        // size (display_get_gui_width and _height say so) at one pixel a
        // unit, so it lies over the whole back buffer, centred as the picture
        // is. Centred by the picture's extent instead, it began at the band
        // beside a picture of another shape and ran past the window's far
        // edge by the band's width: the HUD of a 1364 x 743 window showing a
        // 1309 x 736 picture stood 21 pixels right and lost its right edge.
        *ox = -std::floor((GuiWidth != -1 ? static_cast<float>(x2 - x1) : bbw) * 0.5f);
        *oy = -std::floor((GuiHeight != -1 ? static_cast<float>(y2 - y1) : bbh) * 0.5f);
    }
    view->m[0][0] = *sx;
    view->m[1][1] = *sy;
    view->m[3][0] = *ox;
    view->m[3][1] = *oy;
    view->m[3][2] = 1.0f;
    inverse->m[0][0] = 1.0f / *sx;
    inverse->m[1][1] = 1.0f / *sy;
    inverse->m[3][0] = -(bbw * 0.5f + *ox) / *sx;
    inverse->m[3][1] = -(bbh * 0.5f + *oy) / *sy;
    inverse->m[3][2] = -1.0f;
}

void Gui_SetProjection()
{
    Matrix44 view;
    float sx, sy, ox, oy;
    Gui_ComputeMatrices(&view, &GuiInverse, &sx, &sy, &ox, &oy);
    Matrix_Set(MATRIX_VIEW, &view);
    float bbw = static_cast<float>(BackBufferWidth), bbh = static_cast<float>(BackBufferHeight);
    CullRect.left = static_cast<int32_t>(std::floor((-bbw * 0.5f - ox) / sx));
    CullRect.right = static_cast<int32_t>(std::ceil((bbw * 0.5f - ox) / sx));
    CullRect.top = static_cast<int32_t>(std::floor((-bbh * 0.5f - oy) / sy));
    CullRect.bottom = static_cast<int32_t>(std::ceil((bbh * 0.5f - oy) / sy));
    Cull_Invalidate();
}

void Gui_BeginPass()
{
    Device_SetViewport(0, 0, BackBufferWidth, BackBufferHeight);
    Matrix44 projection;
    Matrix_BuildOrtho(&projection, static_cast<float>(BackBufferWidth), -static_cast<float>(BackBufferHeight), 1.0f,
                      32000.0f);
    Matrix_Set(MATRIX_PROJECTION, &projection);
    Gui_SetProjection();
}

void Camera_CreateDefault()
{
    DefaultCameraId = CameraRegistry_Create()->id;
}

void Camera_SetDefaultView(float x, float y, float width, float height, float angle)
{
    ViewCamera* camera = CameraRegistry_Find(DefaultCameraId);
    if (!camera) return;
    if (ViewCamera_Is2D(camera)) {
        camera->viewX = x, camera->viewY = y, camera->viewWidth = width, camera->viewHeight = height;
        camera->angle = angle;
        ViewCamera_Build2D(camera, x + width / 2, y + height / 2);
        ViewCamera_Apply(camera);
    } else {
        double a = -angle * 3.14159265358979323846 / 180.0;
        Vector3 eye{x + width / 2, y + height / 2, -width}, target{x + width / 2, y + height / 2, 0.0f};
        Vector3 up{static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0.0f};
        Matrix44 view, projection;
        Matrix_BuildLookAt(&view, &eye, &target, &up);
        Matrix_BuildPerspective(&projection, 1.0f, -(height / width), 1.0f, 32000.0f);
        ViewCamera_SetViewMat(camera, &view);
        ViewCamera_SetProjMat(camera, &projection);
        ViewCamera_Apply(camera);
        View2D = ViewRect2D{x, y, width, height, angle};
        Cull_SetViewRect(x, y, width, height, angle);
    }
    CameraRegistry_SetActive(camera->id);
    ViewCamera_Apply(camera);
}

void Render_FitToRoomViews()
{
    CRoomData* room = ActiveRoom;
    if (!room) return;
    int32_t width = 8, height = 8;
    if (room->viewsEnabled) {
        for (int32_t i = 0; i < ROOM_VIEW_COUNT; ++i) {
            RoomView* view = room->views[i];
            if (!view || !view->visible) continue;
            if (view->portX + view->portW > width) width = view->portX + view->portW;
            if (view->portY + view->portH > height) height = view->portY + view->portH;
        }
    } else {
        width = room->width;
        height = room->height;
    }
    int32_t screenW = Display_GetWidth(), screenH = Display_GetHeight();
    if (width > screenW) width = screenW;
    if (height > screenH) height = screenH;
    if (width == SavedWindowedWidth && height == SavedWindowedHeight) return;
    Render_SetSize(width, height);
}
