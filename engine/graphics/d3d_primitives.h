// Immediate 3D drawing: a collector of VertexPNCT vertices for one primitive
// at a time, handed to the vertex batcher when it ends or, while a model is
// being recorded, to the geometry recorder; and the six built-in shapes made
// from it (block, cylinder, cone, ellipsoid, wall, floor).
#pragma once

#include <cstdint>

#include "engine/graphics/batcher.h"
#include "engine/graphics/device/device.h"

struct TPageEntry;
struct RecordedGeometry;

// A texture as scripts hand it over: -1 none, a valid texture id an id,
// another unsigned value above 16384 a texture-page entry pointer, anything
// else a texture id (that names no texture).
using TextureValue = intptr_t;
constexpr uintptr_t TEXTURE_VALUE_ENTRY_MIN = 0x4000;
bool TextureValue_IsEntry(TextureValue v);

struct RValue;
struct BackendTexture;
// A texture argument: a pointer from the texture getters is a texture-page
// entry; a number is a texture id or -1. A number is never taken for an
// address, so a stray value cannot make drawing read arbitrary memory.
TextureValue Arg_GetTextureValue(RValue* args, int index);
// The back-end texture of a value: none for -1 and for ids that name no texture.
BackendTexture* TextureValue_Handle(TextureValue value);

constexpr int32_t PRIM_MAX_VERTICES = 1000;

struct PrimitiveBuilder {
    int32_t kind;
    int32_t textureId;  // -1 for none
    TPageEntry* entry;  // when begun with a texture-page entry
    float textureWidth, textureHeight;
    int32_t count;
    int32_t capacity;
    VertexPNCT vertices[PRIM_MAX_VERTICES];
};
extern PrimitiveBuilder Prim;

// While set, finished primitives are recorded instead of drawn.
extern RecordedGeometry* GeometryRecorder;

// The colour word of a vertex without a colour of its own (the draw colour
// and alpha, bit 0 cleared) and of one with an explicit colour (its lowest
// red bit set), so that recordings can tell them apart.
uint32_t Prim_DefaultColour();
uint32_t Prim_ExplicitColour(uint32_t colour, float alpha);

void Prim_Begin(int32_t kind, TextureValue texture);
void Prim_End();
void Prim_FlushPartial();
void Prim_Vertex(float x, float y, float z);
void Prim_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void Prim_VertexTexture(float x, float y, float z, float u, float v);
void Prim_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void Prim_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void Prim_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void Prim_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Prim_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                    uint32_t colour, float alpha);
// A draw-coloured vertex without the capacity test.
void Prim_PushShapeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v);

void Prim_DrawBlock(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture,
                    float hrepeat, float vrepeat);
void Prim_DrawCylinder(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture,
                       float hrepeat, float vrepeat, bool closed, int32_t steps);
void Prim_DrawCone(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture, float hrepeat,
                   float vrepeat, bool closed, int32_t steps);
void Prim_DrawEllipsoid(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture,
                        float hrepeat, float vrepeat, int32_t steps);
void Prim_DrawWall(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture, float hrepeat,
                   float vrepeat);
void Prim_DrawFloor(float x1, float y1, float z1, float x2, float y2, float z2, TextureValue texture, float hrepeat,
                    float vrepeat);

// The video, image and text-page shows of old games: nothing to show.
bool Video_Show();
bool Image_Show();
bool TextPage_Show();
