// The projections of the d3d built-ins and of every 2D view, the world
// transform with its stack, and what 2D drawing derives from them: the cull
// rectangle, its bounds in world-local space, the projection's depth range,
// the drawing size and the device viewport.
#pragma once

#include <cstdint>

#include "engine/graphics/matrix.h"

// Projection state.
extern float ProjectionNear, ProjectionFar;
extern bool ProjectionOrtho;
extern bool Projection2D;  // set by orthographic projections from here; sprite drawing reads it

// The 2D view rectangle last set.
struct ViewRect2D {
    float x, y, width, height, angle;
};
extern ViewRect2D View2D;

struct CullRectangle {
    int32_t left, top, right, bottom;
};
extern CullRectangle CullRect;
extern bool CullDirty;
extern CullRectangle CullLocal;  // the cull rectangle in world-local space

extern int32_t DrawWidth, DrawHeight;  // drawing size of the back buffer

struct ViewportRecord {
    int32_t x, y, width, height;
};
extern ViewportRecord ViewportLast;

constexpr int32_t WORLD_STACK_SIZE = 51;

void Projection_SetLookAt(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                          float upY, float upZ);
void Projection_SetLookAtPerspective(float fromX, float fromY, float fromZ, float toX, float toY, float toZ,
                                     float upX, float upY, float upZ, float angle, float aspect, float nearZ,
                                     float farZ);
void Projection_SetOrtho(float x, float y, float width, float height, float angle);
void Projection_SetPerspective(float x, float y, float width, float height, float angle);
void View_SetProjection2D(float x, float y, float width, float height, float angle);

void Transform_SetIdentity();
void Transform_SetTranslation(float x, float y, float z);
void Transform_AddTranslation(float x, float y, float z);
void Transform_SetScaling(float x, float y, float z);
void Transform_AddScaling(float x, float y, float z);
void Transform_SetRotationX(float angle);
void Transform_AddRotationX(float angle);
void Transform_SetRotationY(float angle);
void Transform_AddRotationY(float angle);
void Transform_SetRotationZ(float angle);
void Transform_AddRotationZ(float angle);
void Transform_SetRotationAxis(float x, float y, float z, float angle);
void Transform_AddRotationAxis(float x, float y, float z, float angle);

void TransformStack_Clear();
bool TransformStack_IsEmpty();
bool TransformStack_Push();
bool TransformStack_Pop();
bool TransformStack_Top();
bool TransformStack_Discard();

void Transform_Vertex(float* x, float* y, float* z);

void Cull_Invalidate();
inline void Cull_MarkDirty() { Cull_Invalidate(); }
void Cull_UpdateBounds();
void Cull_SetViewRect(float x, float y, float width, float height, float angle);

void Render_SetSize(int32_t width, int32_t height);
void Render_GetSize(int32_t* width, int32_t* height);
void Device_SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
