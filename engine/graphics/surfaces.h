// Surfaces: off-screen pictures that scripts create, draw into as the render
// target, draw like textures and save. The application surface, into which
// the room is drawn each frame, is an ordinary surface under a reserved id.
#pragma once

#include <cstdint>

struct SurfaceRecord {
    int32_t id;
    int32_t textureId;  // -1 while a resize has released it
    int32_t width;
    int32_t height;
};

constexpr int32_t APPLICATION_SURFACE_NONE = static_cast<int32_t>(0xFEEEDEADu);
extern int32_t ApplicationSurfaceId;
extern int32_t AppSurfaceWidth, AppSurfaceHeight;
extern int32_t AppSurfaceResizeWidth, AppSurfaceResizeHeight;
extern bool AppSurfaceResizePending;
// Surface ids bound to render-target slots 0..3; -1 the back buffer or nothing.
extern int32_t SurfaceTargetIds[4];
extern int32_t SurfaceNextId;
constexpr int32_t SURFACE_STACK_SIZE = 36;
int32_t SurfaceStack_Count();

SurfaceRecord* Surface_Find(int32_t id);
bool Surface_Exists(int32_t id);
int32_t Surface_Create(int32_t width, int32_t height, int32_t forcedId);
int32_t Surface_CreateSpecial(int32_t width, int32_t height, int32_t forcedId, int32_t formatCode);
void Surface_Free(int32_t id, bool force);
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
SurfaceRecord* Surface_ReleaseTexture(int32_t id);
// Removes a surface as a creation that fails does: its texture slot is freed
// and its record removed, the render targets left as they are.
void Surface_Discard(int32_t id);
void Surface_FreeAll();
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
int32_t Surface_GetTexture(int32_t id);
bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xScale, float yScale, float angle, uint32_t colour,
                     float alpha);
void Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                      float yScale, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xScale, float yScale, bool across, bool down, float areaX,
                       float areaY, float areaWidth, float areaHeight, uint32_t colour, float alpha);
