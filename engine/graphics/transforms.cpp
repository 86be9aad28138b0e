#include "engine/graphics/transforms.h"

#include <cmath>

#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/window_settings.h"

float ProjectionNear = 1.0f, ProjectionFar = 32000.0f;
bool ProjectionOrtho = true;
bool Projection2D = false;
ViewRect2D View2D{};
CullRectangle CullRect{};
bool CullDirty = true;
CullRectangle CullLocal{};
int32_t DrawWidth = 0, DrawHeight = 0;
ViewportRecord ViewportLast{};

namespace {

constexpr double Pi = 3.14159265358979323846;

Matrix44 worldStack[WORLD_STACK_SIZE];
int32_t worldTop = -1;

Matrix44 World()
{
    Matrix44 world;
    Matrix_Get(MATRIX_WORLD, &world);
    return world;
}

void SetWorld(const Matrix44& m)
{
    Matrix_Set(MATRIX_WORLD, &m);
    Cull_Invalidate();
}

void AddWorld(const Matrix44& step)
{
    Matrix44 world = World();
    Matrix_Multiply(&world, &world, &step);
    SetWorld(world);
}

void LookAt(float cx, float cy, float eyeZ, float angle)
{
    double a = -angle * Pi / 180.0;
    Vector3 from{cx, cy, eyeZ}, to{cx, cy, 0.0f};
    Vector3 up{static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0.0f};
    Matrix44 view;
    Matrix_BuildLookAt(&view, &from, &to, &up);
    Matrix_Set(MATRIX_VIEW, &view);
}

// The cameras of a 2D view of the rectangle turned by angle: orthographic from
// z = -16000 (the sign of projectionHeight picks the row direction), or in
// perspective from z = -width.
void Ortho2D(float x, float y, float width, float height, float angle, float projectionHeight)
{
    LookAt(x + width / 2, y + height / 2, -16000.0f, angle);
    ProjectionNear = 1.0f;
    ProjectionFar = 32000.0f;
    ProjectionOrtho = true;
    Matrix44 projection;
    Matrix_BuildOrtho(&projection, width, projectionHeight, 1.0f, 32000.0f);
    Matrix_Set(MATRIX_PROJECTION, &projection);
}

void Perspective2D(float x, float y, float width, float height, float angle)
{
    LookAt(x + width / 2, y + height / 2, -width, angle);
    ProjectionNear = 1.0f;
    ProjectionFar = 32000.0f;
    ProjectionOrtho = false;
    Matrix44 projection;
    Matrix_BuildPerspective(&projection, 1.0f, height / width, 1.0f, 32000.0f);
    Matrix_Set(MATRIX_PROJECTION, &projection);
}

Matrix44 RotationAxis(float x, float y, float z, float angle)
{
    Vector3 axis{x, y, z};
    Matrix44 m;
    Matrix_BuildRotationAxis(&m, &axis, -angle);
    return m;
}

// The matrix a builder makes from the arguments.
template <typename... Args>
Matrix44 Built(void (*build)(Matrix44*, Args...), Args... args)
{
    Matrix44 m;
    build(&m, args...);
    return m;
}

}  // namespace

void Projection_SetLookAt(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                          float upY, float upZ)
{
    Vector3 from{fromX, fromY, fromZ}, to{toX, toY, toZ}, up{upX, upY, upZ};
    Matrix44 view;
    Matrix_BuildLookAt(&view, &from, &to, &up);
    Matrix_Set(MATRIX_VIEW, &view);
    Cull_Invalidate();
}

void Projection_SetLookAtPerspective(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                                     float upX, float upY, float upZ, float angle, float aspect, float nearZ,
                                     float farZ)
{
    Projection_SetLookAt(fromX, fromY, fromZ, toX, toY, toZ, upX, upY, upZ);
    ProjectionNear = nearZ;
    ProjectionFar = farZ;
    ProjectionOrtho = false;
    Matrix44 projection;
    Matrix_BuildPerspectiveFov(&projection, static_cast<float>(angle * Pi / 180.0), aspect, nearZ, farZ);
    Matrix_Set(MATRIX_PROJECTION, &projection);
    Projection2D = false;
    Cull_Invalidate();
}

void Projection_SetOrtho(float x, float y, float width, float height, float angle)
{
    Ortho2D(x, y, width, height, angle, -height);
    Projection2D = true;
    Cull_Invalidate();
}

void Projection_SetPerspective(float x, float y, float width, float height, float angle)
{
    Perspective2D(x, y, width, height, angle);
    Projection2D = false;
    Cull_Invalidate();
}

void View_SetProjection2D(float x, float y, float width, float height, float angle)
{
    View2D = ViewRect2D{x, y, width, height, angle};
    Cull_SetViewRect(x, y, width, height, angle);
    if (Mode3D && PerspectiveFlag) Perspective2D(x, y, width, height, angle);
    else Ortho2D(x, y, width, height, angle, Mode3D ? height : -height);
    // The cull rectangle moved: the world-local bounds must follow it.
    Cull_Invalidate();
}

void Transform_SetIdentity()
{
    Matrix44 m;
    Matrix_Identity(&m);
    SetWorld(m);
}

void Transform_SetTranslation(float x, float y, float z)
{
    SetWorld(Built(Matrix_BuildTranslation, x, y, z));
}

void Transform_AddTranslation(float x, float y, float z)
{
    AddWorld(Built(Matrix_BuildTranslation, x, y, z));
}

void Transform_SetScaling(float x, float y, float z)
{
    SetWorld(Built(Matrix_BuildScaling, x, y, z));
}

void Transform_AddScaling(float x, float y, float z)
{
    AddWorld(Built(Matrix_BuildScaling, x, y, z));
}

void Transform_SetRotationX(float angle)
{
    SetWorld(Built(Matrix_BuildRotationX, angle));
}

void Transform_AddRotationX(float angle)
{
    AddWorld(Built(Matrix_BuildRotationX, angle));
}

void Transform_SetRotationY(float angle)
{
    SetWorld(Built(Matrix_BuildRotationY, angle));
}

void Transform_AddRotationY(float angle)
{
    AddWorld(Built(Matrix_BuildRotationY, angle));
}

void Transform_SetRotationZ(float angle)
{
    SetWorld(Built(Matrix_BuildRotationZ, angle));
}

void Transform_AddRotationZ(float angle)
{
    AddWorld(Built(Matrix_BuildRotationZ, angle));
}

void Transform_SetRotationAxis(float x, float y, float z, float angle)
{
    SetWorld(RotationAxis(x, y, z, angle));
}

void Transform_AddRotationAxis(float x, float y, float z, float angle)
{
    AddWorld(RotationAxis(x, y, z, angle));
}

void TransformStack_Clear()
{
    worldTop = -1;
}

bool TransformStack_IsEmpty()
{
    return worldTop < 0;
}

bool TransformStack_Push()
{
    if (worldTop >= WORLD_STACK_SIZE - 1) return false;
    worldStack[++worldTop] = World();
    return true;
}

bool TransformStack_Pop()
{
    if (worldTop < 0) return false;
    SetWorld(worldStack[worldTop]);
    --worldTop;
    return true;
}

bool TransformStack_Top()
{
    if (worldTop < 0) return false;
    SetWorld(worldStack[worldTop]);
    return true;
}

bool TransformStack_Discard()
{
    if (worldTop < 0) return false;
    --worldTop;
    return true;
}

void Transform_Vertex(float* x, float* y, float* z)
{
    Matrix44 w = World();
    float px = *x, py = *y, pz = *z;
    *x = px * w.m[0][0] + py * w.m[1][0] + pz * w.m[2][0] + w.m[3][0];
    *y = px * w.m[0][1] + py * w.m[1][1] + pz * w.m[2][1] + w.m[3][1];
    *z = px * w.m[0][2] + py * w.m[1][2] + pz * w.m[2][2] + w.m[3][2];
}

void Cull_Invalidate()
{
    CullDirty = true;
}

void Cull_UpdateBounds()
{
    if (!CullDirty) return;
    Matrix44 inverse = World();
    Matrix_Invert(&inverse);
    const float corners[4][2] = {{static_cast<float>(CullRect.left), static_cast<float>(CullRect.top)},
                                 {static_cast<float>(CullRect.right), static_cast<float>(CullRect.top)},
                                 {static_cast<float>(CullRect.right), static_cast<float>(CullRect.bottom)},
                                 {static_cast<float>(CullRect.left), static_cast<float>(CullRect.bottom)}};
    for (int i = 0; i < 4; ++i) {
        auto x = static_cast<int32_t>(corners[i][0] * inverse.m[0][0] + corners[i][1] * inverse.m[1][0] +
                                      inverse.m[3][0]);
        auto y = static_cast<int32_t>(corners[i][0] * inverse.m[0][1] + corners[i][1] * inverse.m[1][1] +
                                      inverse.m[3][1]);
        if (i == 0 || x < CullLocal.left) CullLocal.left = x;
        if (i == 0 || x > CullLocal.right) CullLocal.right = x;
        if (i == 0 || y < CullLocal.top) CullLocal.top = y;
        if (i == 0 || y > CullLocal.bottom) CullLocal.bottom = y;
    }
    CullDirty = false;
}

void Cull_SetViewRect(float x, float y, float width, float height, float angle)
{
    if (std::fabs(angle) < 0.001f) {
        CullRect.left = static_cast<int32_t>(x - 0.999f);
        CullRect.top = static_cast<int32_t>(y - 0.999f);
        CullRect.right = static_cast<int32_t>(x + width + 0.999f);
        CullRect.bottom = static_cast<int32_t>(y + height + 0.999f);
        Cull_Invalidate();
        return;
    }
    double a = angle * Pi / 180.0;
    double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    double w = c * width + s * height, h = s * width + c * height;
    CullRect.left = static_cast<int32_t>((width - w) * 0.5 + x);
    CullRect.top = static_cast<int32_t>((height - h) * 0.5 + y);
    CullRect.right = static_cast<int32_t>((w + width) * 0.5 + x);
    CullRect.bottom = static_cast<int32_t>((h + height) * 0.5 + y);
    Cull_Invalidate();
}

void Render_SetSize(int32_t width, int32_t height)
{
    int32_t screenW = Display_GetWidth(), screenH = Display_GetHeight();
    if (width > screenW) width = screenW;
    if (height > screenH) height = screenH;
    if (width == DrawWidth && height == DrawHeight) return;
    DrawWidth = width;
    DrawHeight = height;
    if (GfxDevice) {
        Batch_Submit();
        Device_SetViewport(0, 0, width, height);
    }
    View_SetProjection2D(0, 0, static_cast<float>(width), static_cast<float>(height), 0);
}

void Render_GetSize(int32_t* width, int32_t* height)
{
    *width = DrawWidth;
    *height = DrawHeight;
}

void Device_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!GfxDevice) return;
    Batch_Submit();
    ViewportLast = ViewportRecord{x, y, width, height};
    ViewportSizeW = width;
    ViewportSizeH = height;
    Device_ApplyViewport(x, y, width, height);
}
