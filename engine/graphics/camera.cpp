#include "engine/graphics/camera.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/memory_manager.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame_world.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/views.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/world/archive.h"
#include "engine/world/error_display.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/save_io.h"
#include "engine/world/variable_access.h"

namespace {

struct Registry {
    int32_t nextId = 0;
    ViewCamera* active = nullptr;
    bool scriptInstance = false;
    ViewCamera** cameras = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t lastFound = 0;
} registry;

Matrix44 Inverse(const Matrix44& m)
{
    Matrix44 inverse = m;
    Matrix_Invert(&inverse);
    return inverse;
}

void Recompute(ViewCamera* camera)
{
    Matrix_Multiply(&camera->viewProjection, &camera->view, &camera->projection);
    camera->inverseViewProjection = Inverse(camera->viewProjection);
    const Matrix44& p = camera->projection;
    const Matrix44& v = camera->view;
    camera->is2D = p.m[2][3] == 0.0f && p.m[1][0] == 0.0f && p.m[2][0] == 0.0f && p.m[0][1] == 0.0f &&
                   p.m[2][1] == 0.0f && p.m[0][2] == 0.0f && p.m[1][2] == 0.0f && v.m[0][2] == 0.0f &&
                   v.m[1][2] == 0.0f;
}

void Append(ViewCamera* camera)
{
    if (registry.count == registry.capacity) {
        int32_t capacity = registry.capacity ? registry.capacity * 2 : 1;
        auto* grown = static_cast<ViewCamera**>(
            MemoryManager_AllocBlock(sizeof(ViewCamera*) * static_cast<size_t>(capacity), __FILE__, __LINE__, true));
        if (registry.cameras) {
            std::memcpy(grown, registry.cameras, sizeof(ViewCamera*) * static_cast<size_t>(registry.count));
            MemoryManager_FreeBlock(registry.cameras);
        }
        registry.cameras = grown;
        registry.capacity = capacity;
    }
    registry.cameras[registry.count++] = camera;
}

ViewCamera* NewCamera()
{
    auto* camera = static_cast<ViewCamera*>(KW_ALLOC(sizeof(ViewCamera)));
    ViewCamera_Init(camera);
    return camera;
}

void RoomSize(float* width, float* height)
{
    *width = ActiveRoom ? static_cast<float>(ActiveRoom->width) : 1.0f;
    *height = ActiveRoom ? static_cast<float>(ActiveRoom->height) : 1.0f;
}

// --- built-ins ---------------------------------------------------------------

bool CheckCount(const char* name, int argc, int expected)
{
    if (argc == expected) return true;
    char message[128];
    std::snprintf(message, sizeof message, "%s() - wrong number of arguments", name);
    Error_Display(message, false);
    return false;
}

ViewCamera* CameraArg(RValue* args)
{
    return CameraRegistry_Find(VTGI32(args, 0));
}

void MakeMatrixArray(RValue& result, const Matrix44& m)
{
    for (int32_t i = 0; i < 16; ++i) {
        RValue* slot = Value_ArrayElementForWrite(&result, ArrayIndex_Make(0, i));
        if (slot) *slot = Value_Real(m.m[i / 4][i % 4]);
    }
    if (Value_Kind(&result) == VALUE_ARRAY && result.arr) result.arr->owner = nullptr;
}

double NumberOf(const RValue& v)
{
    switch (Value_Kind(&v)) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.real;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return static_cast<double>(v.v64);
    default: return 0.0;
    }
}

// Reads the 16 reals of an array's first row; reports and fails otherwise.
bool MatrixArg(const RValue& value, const char* name, Matrix44* out)
{
    char message[160];
    if (Value_Kind(&value) != VALUE_ARRAY || !value.arr || value.arr->rowCount < 1) {
        std::snprintf(message, sizeof message, "%s() - array invalid (has it been created properly?)", name);
        Error_ReportRuntime(message, false);
        return false;
    }
    const RValueArrayRow& row = value.arr->rows[0];
    if (row.length != 16) {
        std::snprintf(message, sizeof message, "%s() - must be 16 entries in array", name);
        Error_ReportRuntime(message, false);
        return false;
    }
    for (int32_t i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(NumberOf(row.items[i]));
    return true;
}

void F_CameraCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (argc != 0) {
        Error_Display("camera_create() - doesn't take any arguments", false);
        return;
    }
    result = Value_Real(CameraRegistry_Create()->id);
}

void F_CameraCreateView(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (argc < 4) {
        Error_Display("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    ViewCamera* camera = CameraRegistry_Create();
    camera->viewX = VTGF(args, 0);
    camera->viewY = VTGF(args, 1);
    camera->viewWidth = VTGF(args, 2);
    camera->viewHeight = VTGF(args, 3);
    camera->angle = argc > 4 ? VTGF(args, 4) : 0.0f;
    camera->target = argc > 5 ? VTGI32(args, 5) : -1;
    camera->speedX = argc > 6 ? VTGF(args, 6) : -1.0f;
    camera->speedY = argc > 7 ? VTGF(args, 7) : -1.0f;
    camera->borderX = argc > 8 ? VTGF(args, 8) : 0.0f;
    camera->borderY = argc > 9 ? VTGF(args, 9) : 0.0f;
    ViewCamera_Rebuild(camera, camera->viewX + camera->viewWidth / 2, camera->viewY + camera->viewHeight / 2);
    result = Value_Real(camera->id);
}

void F_CameraDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (CheckCount("camera_destroy", argc, 1)) CameraRegistry_Destroy(VTGI32(args, 0));
}

void F_CameraApply(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_apply", argc, 1)) return;
    if (ViewCamera* camera = CameraArg(args)) ViewCamera_Apply(camera);
}

void F_CameraGetActive(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_get_active", argc, 0)) return;
    if (ViewCamera* camera = CameraRegistry_GetActive()) result = Value_Real(camera->id);
}

void F_CameraGetDefault(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_get_default", argc, 0)) return;
    if (CameraRegistry_Find(DefaultCameraId)) result = Value_Real(DefaultCameraId);
}

void F_CameraSetDefault(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_set_default", argc, 1)) return;
    if (ViewCamera* camera = CameraArg(args)) DefaultCameraId = camera->id;
}

void F_CameraSetViewMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_set_view_mat", argc, 2)) return;
    ViewCamera* camera = CameraArg(args);
    Matrix44 m;
    if (camera && MatrixArg(args[1], "camera_set_view_mat", &m)) ViewCamera_SetViewMat(camera, &m);
}

void F_CameraSetProjMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_set_proj_mat", argc, 2)) return;
    ViewCamera* camera = CameraArg(args);
    Matrix44 m;
    if (camera && MatrixArg(args[1], "camera_set_proj_mat", &m)) ViewCamera_SetProjMat(camera, &m);
}

template <int32_t ViewCamera::*Field>
void SetIntField(RValue& result, const char* name, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount(name, argc, 2)) return;
    if (ViewCamera* camera = CameraArg(args)) camera->*Field = VTGI32(args, 1);
}

template <int32_t ViewCamera::*Field>
void GetIntField(RValue& result, const char* name, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount(name, argc, 1)) return;
    if (ViewCamera* camera = CameraArg(args)) result = Value_Real(camera->*Field);
}

template <float ViewCamera::*Field>
void GetFloatField(RValue& result, const char* name, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount(name, argc, 1)) return;
    if (ViewCamera* camera = CameraArg(args)) result = Value_Real(camera->*Field);
}

template <float ViewCamera::*A, float ViewCamera::*B, bool Changes>
void SetFloatPair(RValue& result, const char* name, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount(name, argc, 3)) return;
    ViewCamera* camera = CameraArg(args);
    if (!camera) return;
    camera->*A = VTGF(args, 1);
    camera->*B = VTGF(args, 2);
    if (Changes) camera->viewChanged = true;
}

#define KW_INT_SETTER(fn, name, field) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { SetIntField<&ViewCamera::field>(r, name, argc, args); }
#define KW_INT_GETTER(fn, name, field) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { GetIntField<&ViewCamera::field>(r, name, argc, args); }
#define KW_FLOAT_GETTER(fn, name, field) \
    void fn(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { GetFloatField<&ViewCamera::field>(r, name, argc, args); }

KW_INT_SETTER(F_SetUpdateScript, "camera_set_update_script", updateScript)
KW_INT_SETTER(F_SetBeginScript, "camera_set_begin_script", beginScript)
KW_INT_SETTER(F_SetEndScript, "camera_set_end_script", endScript)
KW_INT_SETTER(F_SetViewTarget, "camera_set_view_target", target)
KW_INT_GETTER(F_GetUpdateScript, "camera_get_update_script", updateScript)
KW_INT_GETTER(F_GetBeginScript, "camera_get_begin_script", beginScript)
KW_INT_GETTER(F_GetEndScript, "camera_get_end_script", endScript)
KW_INT_GETTER(F_GetViewTarget, "camera_get_view_target", target)
KW_FLOAT_GETTER(F_GetViewX, "camera_get_view_x", viewX)
KW_FLOAT_GETTER(F_GetViewY, "camera_get_view_y", viewY)
KW_FLOAT_GETTER(F_GetViewWidth, "camera_get_view_width", viewWidth)
KW_FLOAT_GETTER(F_GetViewHeight, "camera_get_view_height", viewHeight)
KW_FLOAT_GETTER(F_GetViewSpeedX, "camera_get_view_speed_x", speedX)
KW_FLOAT_GETTER(F_GetViewSpeedY, "camera_get_view_speed_y", speedY)
KW_FLOAT_GETTER(F_GetViewBorderX, "camera_get_view_border_x", borderX)
KW_FLOAT_GETTER(F_GetViewBorderY, "camera_get_view_border_y", borderY)
KW_FLOAT_GETTER(F_GetViewAngle, "camera_get_view_angle", angle)

void F_SetViewPos(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    SetFloatPair<&ViewCamera::viewX, &ViewCamera::viewY, true>(r, "camera_set_view_pos", argc, args);
}
void F_SetViewSize(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    SetFloatPair<&ViewCamera::viewWidth, &ViewCamera::viewHeight, true>(r, "camera_set_view_size", argc, args);
}
void F_SetViewSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    SetFloatPair<&ViewCamera::speedX, &ViewCamera::speedY, false>(r, "camera_set_view_speed", argc, args);
}
void F_SetViewBorder(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    SetFloatPair<&ViewCamera::borderX, &ViewCamera::borderY, false>(r, "camera_set_view_border", argc, args);
}

void F_SetViewAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_set_view_angle", argc, 2)) return;
    if (ViewCamera* camera = CameraArg(args)) {
        camera->angle = VTGF(args, 1);
        camera->viewChanged = true;
    }
}

void F_GetViewMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_get_view_mat", argc, 1)) return;
    if (ViewCamera* camera = CameraArg(args)) {
        result = Value_Undefined();
        MakeMatrixArray(result, camera->view);
    }
}

void F_GetProjMat(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result = Value_Real(-1);
    if (!CheckCount("camera_get_proj_mat", argc, 1)) return;
    if (ViewCamera* camera = CameraArg(args)) {
        result = Value_Undefined();
        MakeMatrixArray(result, camera->projection);
    }
}

// The view built-ins read and assign one element of the view variables,
// through the variables' own getter and setter (so the setter's conversion
// holds: view_set_visible takes a switch, the ports a nearest integer).
void ViewVariable(RValue& result, const char* variable, RValue* args, bool set)
{
    result = Value_Real(-1);
    int index = BuiltinVariable_Find(variable);
    if (index < 0) return;
    const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[index];
    ArrayIndex element = VTGI32(args, 0);
    if (!set) {
        if (entry.getter) entry.getter(nullptr, element, &result);
        return;
    }
    RValue value = Value_Real(VTGR(args, 1));
    if (entry.setter) entry.setter(nullptr, element, &value);
}

#define KW_VIEW_ACCESSORS(get, set, variable)                                                          \
    void get(RValue& r, CInstance*, CInstance*, int, RValue* args) { ViewVariable(r, variable, args, false); } \
    void set(RValue& r, CInstance*, CInstance*, int, RValue* args) { ViewVariable(r, variable, args, true); }

KW_VIEW_ACCESSORS(F_ViewGetVisible, F_ViewSetVisible, "view_visible")
KW_VIEW_ACCESSORS(F_ViewGetXPort, F_ViewSetXPort, "view_xport")
KW_VIEW_ACCESSORS(F_ViewGetYPort, F_ViewSetYPort, "view_yport")
KW_VIEW_ACCESSORS(F_ViewGetWPort, F_ViewSetWPort, "view_wport")
KW_VIEW_ACCESSORS(F_ViewGetHPort, F_ViewSetHPort, "view_hport")
KW_VIEW_ACCESSORS(F_ViewGetSurface, F_ViewSetSurface, "view_surface_id")
KW_VIEW_ACCESSORS(F_ViewGetCamera, F_ViewSetCamera, "view_camera")

}  // namespace

void ViewCamera_Init(ViewCamera* camera)
{
    std::memset(camera, 0, sizeof *camera);
    camera->id = -1;
    Matrix_Identity(&camera->projection);
    Matrix_Identity(&camera->view);
    Matrix_Identity(&camera->inverseProjection);
    Matrix_Identity(&camera->inverseView);
    camera->target = -1;
    camera->beginScript = camera->endScript = camera->updateScript = -1;
    camera->is2D = true;
}

int32_t ViewCamera_GetId(const ViewCamera* camera)
{
    return camera->id;
}

void ViewCamera_SetViewMat(ViewCamera* camera, const Matrix44* m)
{
    camera->view = *m;
    camera->inverseView = Inverse(*m);
    Recompute(camera);
}

void ViewCamera_SetProjMat(ViewCamera* camera, const Matrix44* m)
{
    camera->projection = *m;
    camera->inverseProjection = Inverse(*m);
    Recompute(camera);
}

void ViewCamera_Build2D(ViewCamera* camera, float cx, float cy)
{
    float a = camera->angle * -0.017453292f;
    Vector3 eye{cx, cy, -16000.0f}, target{cx, cy, 0.0f}, up{std::sin(a), std::cos(a), 0.0f};
    Matrix44 view, projection;
    Matrix_BuildLookAt(&view, &eye, &target, &up);
    Matrix_BuildOrtho(&projection, camera->viewWidth, camera->viewHeight, 1.0f, 32000.0f);
    ViewCamera_SetViewMat(camera, &view);
    ViewCamera_SetProjMat(camera, &projection);
}

void ViewCamera_Build3D(ViewCamera* camera, float cx, float cy)
{
    float a = camera->angle * -0.017453292f;
    Vector3 eye{cx, cy, -camera->viewWidth}, target{cx, cy, 0.0f}, up{std::sin(a), std::cos(a), 0.0f};
    Matrix44 view, projection;
    Matrix_BuildLookAt(&view, &eye, &target, &up);
    Matrix_BuildPerspective(&projection, 1.0f, -(camera->viewHeight / camera->viewWidth), 1.0f, 32000.0f);
    ViewCamera_SetViewMat(camera, &view);
    ViewCamera_SetProjMat(camera, &projection);
}

void ViewCamera_Rebuild(ViewCamera* camera, float cx, float cy)
{
    if (camera->projection.m[2][3] != 0.0f) ViewCamera_Build3D(camera, cx, cy);
    else ViewCamera_Build2D(camera, cx, cy);
}

void ViewCamera_Update(ViewCamera* camera)
{
    if (camera->updateScript != -1) {
        ViewCamera_RunScript(camera, camera->updateScript);
        return;
    }
    if (camera->target >= 0) {
        double x = 0.0, y = 0.0;
        if (!Frame_World()->FollowTarget(camera->target, &x, &y)) return;
        float tx = static_cast<float>(std::floor(x)), ty = static_cast<float>(std::floor(y));
        float w = camera->viewWidth, h = camera->viewHeight;
        float nx = camera->viewX, ny = camera->viewY;
        if (2 * camera->borderX >= w) nx = tx - w / 2;
        else if (camera->viewX > tx - camera->borderX) nx = tx - camera->borderX;
        else if (tx + camera->borderX > camera->viewX + w) nx = tx + camera->borderX - w;
        if (2 * camera->borderY >= h) ny = ty - h / 2;
        else if (camera->viewY > ty - camera->borderY) ny = ty - camera->borderY;
        else if (ty + camera->borderY > camera->viewY + h) ny = ty + camera->borderY - h;
        float roomW, roomH;
        RoomSize(&roomW, &roomH);
        if (nx < 0) nx = 0;
        if (nx + w > roomW) nx = roomW - w;
        if (ny < 0) ny = 0;
        if (ny + h > roomH) ny = roomH - h;
        if (camera->speedX >= 0) {
            if (camera->viewX > nx && camera->viewX - nx > camera->speedX) nx = camera->viewX - camera->speedX;
            else if (nx > camera->viewX && nx - camera->viewX > camera->speedX) nx = camera->viewX + camera->speedX;
        }
        if (camera->speedY >= 0) {
            if (camera->viewY > ny && camera->viewY - ny > camera->speedY) ny = camera->viewY - camera->speedY;
            else if (ny > camera->viewY && ny - camera->viewY > camera->speedY) ny = camera->viewY + camera->speedY;
        }
        camera->viewX = nx;
        camera->viewY = ny;
        ViewCamera_Rebuild(camera, nx + w / 2, ny + h / 2);
        return;
    }
    if (camera->viewChanged)
        ViewCamera_Rebuild(camera, camera->viewX + camera->viewWidth / 2, camera->viewY + camera->viewHeight / 2);
}

bool ViewCamera_GetCorners(int32_t id, float corners[8])
{
    ViewCamera* camera = CameraRegistry_Find(id);
    if (!camera) return false;
    if (camera->viewChanged) ViewCamera_Update(camera);
    const Matrix44& ivp = camera->inverseViewProjection;
    static const float clip[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (int k = 0; k < 4; ++k) {
        const float x = clip[k][0], y = clip[k][1];
        corners[2 * k] = x * ivp.m[0][0] + y * ivp.m[1][0] + ivp.m[3][0];
        corners[2 * k + 1] = x * ivp.m[0][1] + y * ivp.m[1][1] + ivp.m[3][1];
    }
    return true;
}

void ViewCamera_Apply(ViewCamera* camera)
{
    if (camera->projection.m[2][3] != 0.0f) {
        float w, h;
        RoomSize(&w, &h);
        View2D = ViewRect2D{0, 0, w, h, 0};
    } else {
        const Matrix44& ivp = camera->inverseViewProjection;
        auto image = [&ivp](float x, float y, float* ox, float* oy) {
            *ox = x * ivp.m[0][0] + y * ivp.m[1][0] + ivp.m[3][0];
            *oy = x * ivp.m[0][1] + y * ivp.m[1][1] + ivp.m[3][1];
        };
        float ax, ay, bx, by;
        image(1, 0, &ax, &ay);
        image(-1, 0, &bx, &by);
        float dx = ax - bx, dy = ay - by, squared = dx * dx + dy * dy;
        float width = squared > 0 ? std::sqrt(squared) : 0.0f;
        image(0, 1, &ax, &ay);
        image(0, -1, &bx, &by);
        dx = ax - bx, dy = ay - by, squared = dx * dx + dy * dy;
        float height = squared > 0 ? std::sqrt(squared) : 0.0f;
        float cx = camera->inverseView.m[3][0], cy = camera->inverseView.m[3][1];
        float angle = 0.0f;
        if (squared > 0) {
            float length = std::sqrt(squared);
            float ux = dx / length, uy = dy / length;
            float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, uy)));
            if (ux < 0) a = 6.2831854820251465f - a;
            angle = a / 6.2831855f * 360.0f;
        }
        View2D = ViewRect2D{cx - width / 2, cy - height / 2, width, height, angle};
    }
    Cull_SetViewRect(View2D.x, View2D.y, View2D.width, View2D.height, View2D.angle);
    Matrix_Set(MATRIX_VIEW, &camera->view);
    Matrix44 mirrored = camera->projection;
    for (int32_t row = 0; row < 4; ++row) mirrored.m[row][1] = -mirrored.m[row][1];
    Matrix_Set(MATRIX_PROJECTION, &mirrored);
}

void ViewCamera_RunScript(ViewCamera* camera, int32_t script)
{
    // With script objects the globals' object runs camera scripts, so only
    // without them does the missing script instance stop the call.
    if (script == -1 || (!registry.scriptInstance && !ScriptObjectMode)) return;
    Frame_World()->RunCameraScript(script, camera->id);
}

void ViewCamera_RunBeginScript(ViewCamera* camera)
{
    ViewCamera_RunScript(camera, camera->beginScript);
}

void ViewCamera_RunEndScript(ViewCamera* camera)
{
    ViewCamera_RunScript(camera, camera->endScript);
}

ViewCamera* CameraRegistry_Create()
{
    ViewCamera* camera = NewCamera();
    camera->id = registry.nextId++;
    Append(camera);
    return camera;
}

int32_t CameraRegistry_IndexOf(int32_t id)
{
    if (registry.lastFound < registry.count && registry.cameras[registry.lastFound] &&
        registry.cameras[registry.lastFound]->id == id)
        return registry.lastFound;
    for (int32_t i = 0; i < registry.count; ++i) {
        ViewCamera* camera = registry.cameras[i];
        if (!camera) continue;
        if (camera->id == id) {
            registry.lastFound = i;
            return i;
        }
        if (camera->id > id) break;
    }
    return -1;
}

ViewCamera* CameraRegistry_Find(int32_t id)
{
    int32_t index = CameraRegistry_IndexOf(id);
    return index >= 0 ? registry.cameras[index] : nullptr;
}

void CameraRegistry_SetActive(int32_t id)
{
    if (id == -1) {
        registry.active = nullptr;
        return;
    }
    if (ViewCamera* camera = CameraRegistry_Find(id)) registry.active = camera;
}

ViewCamera* CameraRegistry_GetActive()
{
    return registry.active;
}

void CameraRegistry_Destroy(int32_t id)
{
    int32_t index = CameraRegistry_IndexOf(id);
    if (index < 0) return;
    ViewCamera* camera = registry.cameras[index];
    if (registry.active == camera) registry.active = nullptr;
    KW_FREE(camera);
    std::memmove(&registry.cameras[index], &registry.cameras[index + 1],
                 sizeof(ViewCamera*) * static_cast<size_t>(registry.count - index - 1));
    --registry.count;
    registry.lastFound = 0;
}

ViewCamera* CameraRegistry_Clone(int32_t id)
{
    ViewCamera* source = CameraRegistry_Find(id);
    if (!source) return nullptr;
    ViewCamera* camera = CameraRegistry_Create();
    camera->viewX = source->viewX, camera->viewY = source->viewY;
    camera->viewWidth = source->viewWidth, camera->viewHeight = source->viewHeight;
    camera->speedX = source->speedX, camera->speedY = source->speedY;
    camera->borderX = source->borderX, camera->borderY = source->borderY;
    camera->angle = source->angle;
    camera->target = source->target;
    camera->beginScript = source->beginScript;
    camera->endScript = source->endScript;
    camera->updateScript = source->updateScript;
    ViewCamera_SetViewMat(camera, &source->view);
    ViewCamera_SetProjMat(camera, &source->projection);
    return camera;
}

ViewCamera* CameraRegistry_CreateFromRoomView(const RoomViewEntry* entry)
{
    ViewCamera* camera = CameraRegistry_Create();
    camera->viewX = static_cast<float>(entry->viewX);
    camera->viewY = static_cast<float>(entry->viewY);
    camera->viewWidth = static_cast<float>(entry->viewW);
    camera->viewHeight = static_cast<float>(entry->viewH);
    camera->speedX = static_cast<float>(entry->speedH);
    camera->speedY = static_cast<float>(entry->speedV);
    camera->borderX = static_cast<float>(entry->borderH);
    camera->borderY = static_cast<float>(entry->borderV);
    camera->target = entry->follow;
    camera->angle = 0.0f;
    ViewCamera_Build2D(camera, camera->viewX + camera->viewWidth / 2, camera->viewY + camera->viewHeight / 2);
    return camera;
}

void CameraRegistry_Clear()
{
    for (int32_t i = 0; i < registry.count; ++i)
        if (registry.cameras[i]) KW_FREE(registry.cameras[i]);
    registry.count = 0;
    registry.nextId = 0;
    registry.active = nullptr;
    registry.scriptInstance = false;
    registry.lastFound = 0;
}

void CameraRegistry_FreeAll()
{
    CameraRegistry_Clear();
    if (registry.cameras) MemoryManager_FreeBlock(registry.cameras);
    registry.cameras = nullptr;
    registry.capacity = 0;
}

void CameraRegistry_CreateScriptInstance()
{
    registry.scriptInstance = true;
}

void CameraRegistry_FreeScriptInstance()
{
    registry.scriptInstance = false;
}

int32_t CameraRegistry_Count()
{
    return registry.count;
}

int32_t CameraRegistry_SlotCount()
{
    return registry.count;
}

// ---- Saved games -------------------------------------------------------------

namespace {

// A camera in a saved game: its id, the six matrices, the view values, the
// target and script ids and the two flags. Described once: the writer, the
// reader and the saved-state check's walk all go through it.
template <class V>
void CameraFields(V& v)
{
    v.S32(&ViewCamera::id);
    for (Matrix44 ViewCamera::*matrix : {&ViewCamera::projection, &ViewCamera::view, &ViewCamera::viewProjection,
                                         &ViewCamera::inverseProjection, &ViewCamera::inverseView,
                                         &ViewCamera::inverseViewProjection})
        v.Record(matrix, [](auto& m) { m.F32s(&Matrix44::m); });
    v.F32(&ViewCamera::viewX);
    v.F32(&ViewCamera::viewY);
    v.F32(&ViewCamera::viewWidth);
    v.F32(&ViewCamera::viewHeight);
    v.F32(&ViewCamera::speedX);
    v.F32(&ViewCamera::speedY);
    v.F32(&ViewCamera::borderX);
    v.F32(&ViewCamera::borderY);
    v.F32(&ViewCamera::angle);
    v.S32(&ViewCamera::target);
    v.S32(&ViewCamera::beginScript);
    v.S32(&ViewCamera::endScript);
    v.S32(&ViewCamera::updateScript);
    v.Flag(&ViewCamera::is2D);
    v.Flag(&ViewCamera::viewChanged);
}

// The registry: its slot count, then per slot a flag, set when a camera is
// there, and the camera's record.
template <class V>
void CameraSection(V& v)
{
    const int32_t slots = v.Slots();
    for (int32_t i = 0; i < slots && v.Ok(); ++i) v.Slot(i);
}

struct CameraPut : save_io::Put<void> {
    int32_t Slots() { return Count(registry.count); }
    void Slot(int32_t i)
    {
        const ViewCamera* camera = registry.cameras[i];
        save_io::Flag(b, camera != nullptr);
        if (!camera) return;
        save_io::Put<ViewCamera> fields{b, camera};
        CameraFields(fields);
    }
};

// A camera cut short is not kept.
struct CameraGet : save_io::Get<void> {
    int32_t Slots() { return Count(); }
    void Slot(int32_t)
    {
        if (NextS32() == 0) return;
        ViewCamera* camera = NewCamera();
        save_io::Get<ViewCamera> fields{b, camera, ok};
        CameraFields(fields);
        ok = fields.ok;
        if (!ok) {
            KW_FREE(camera);
            return;
        }
        if (camera->id == -1) camera->id = registry.nextId++;
        Append(camera);
    }
};

struct CameraWalk : save_io::Walk {
    int32_t Slots() { return Count(); }
    void Slot(int32_t)
    {
        if (c->S32() != 0) CameraFields(*this);
    }
};

}  // namespace

void CameraRegistry_Save(IBuffer* buffer)
{
    CameraPut v{{buffer, nullptr}};
    CameraSection(v);
}

void CameraRegistry_Load(IBuffer* buffer)
{
    for (int32_t i = 0; i < registry.count; ++i)
        if (registry.cameras[i]) KW_FREE(registry.cameras[i]);
    registry.count = 0;
    registry.active = nullptr;
    registry.lastFound = 0;
    CameraGet v{{buffer, nullptr}};
    CameraSection(v);
}

bool CameraRegistry_WalkSaved(save_io::SaveCursor* cursor)
{
    CameraWalk v{{cursor}};
    CameraSection(v);
    return v.Ok();
}

void Camera_RegisterBuiltins()
{
    Code_Function_Register("camera_create", F_CameraCreate, 0, 0);
    Code_Function_Register("camera_create_view", F_CameraCreateView, 4, 0);
    Code_Function_Register("camera_destroy", F_CameraDestroy, 1, 0);
    Code_Function_Register("camera_apply", F_CameraApply, 1, 0);
    Code_Function_Register("camera_get_active", F_CameraGetActive, 0, 0);
    Code_Function_Register("camera_get_default", F_CameraGetDefault, 0, 0);
    Code_Function_Register("camera_set_default", F_CameraSetDefault, 1, 0);
    Code_Function_Register("camera_set_view_mat", F_CameraSetViewMat, 2, 0);
    Code_Function_Register("camera_set_proj_mat", F_CameraSetProjMat, 2, 0);
    Code_Function_Register("camera_set_update_script", F_SetUpdateScript, 2, 0);
    Code_Function_Register("camera_set_begin_script", F_SetBeginScript, 2, 0);
    Code_Function_Register("camera_set_end_script", F_SetEndScript, 2, 0);
    Code_Function_Register("camera_set_view_pos", F_SetViewPos, 3, 0);
    Code_Function_Register("camera_set_view_size", F_SetViewSize, 3, 0);
    Code_Function_Register("camera_set_view_speed", F_SetViewSpeed, 3, 0);
    Code_Function_Register("camera_set_view_border", F_SetViewBorder, 3, 0);
    Code_Function_Register("camera_set_view_angle", F_SetViewAngle, 2, 0);
    Code_Function_Register("camera_set_view_target", F_SetViewTarget, 2, 0);
    Code_Function_Register("camera_get_view_mat", F_GetViewMat, 1, 0);
    Code_Function_Register("camera_get_proj_mat", F_GetProjMat, 1, 0);
    Code_Function_Register("camera_get_update_script", F_GetUpdateScript, 1, 0);
    Code_Function_Register("camera_get_begin_script", F_GetBeginScript, 1, 0);
    Code_Function_Register("camera_get_end_script", F_GetEndScript, 1, 0);
    Code_Function_Register("camera_get_view_x", F_GetViewX, 1, 0);
    Code_Function_Register("camera_get_view_y", F_GetViewY, 1, 0);
    Code_Function_Register("camera_get_view_width", F_GetViewWidth, 1, 0);
    Code_Function_Register("camera_get_view_height", F_GetViewHeight, 1, 0);
    Code_Function_Register("camera_get_view_speed_x", F_GetViewSpeedX, 1, 0);
    Code_Function_Register("camera_get_view_speed_y", F_GetViewSpeedY, 1, 0);
    Code_Function_Register("camera_get_view_border_x", F_GetViewBorderX, 1, 0);
    Code_Function_Register("camera_get_view_border_y", F_GetViewBorderY, 1, 0);
    Code_Function_Register("camera_get_view_angle", F_GetViewAngle, 1, 0);
    Code_Function_Register("camera_get_view_target", F_GetViewTarget, 1, 0);
    Code_Function_Register("view_get_visible", F_ViewGetVisible, 1, 0);
    Code_Function_Register("view_get_xport", F_ViewGetXPort, 1, 0);
    Code_Function_Register("view_get_yport", F_ViewGetYPort, 1, 0);
    Code_Function_Register("view_get_wport", F_ViewGetWPort, 1, 0);
    Code_Function_Register("view_get_hport", F_ViewGetHPort, 1, 0);
    Code_Function_Register("view_get_surface_id", F_ViewGetSurface, 1, 0);
    Code_Function_Register("view_get_camera", F_ViewGetCamera, 1, 0);
    Code_Function_Register("view_set_visible", F_ViewSetVisible, 2, 0);
    Code_Function_Register("view_set_xport", F_ViewSetXPort, 2, 0);
    Code_Function_Register("view_set_yport", F_ViewSetYPort, 2, 0);
    Code_Function_Register("view_set_wport", F_ViewSetWPort, 2, 0);
    Code_Function_Register("view_set_hport", F_ViewSetHPort, 2, 0);
    Code_Function_Register("view_set_surface_id", F_ViewSetSurface, 2, 0);
    Code_Function_Register("view_set_camera", F_ViewSetCamera, 2, 0);
}
