// Models: lists of drawing commands that scripts build, load from .d3d text,
// save and draw. A draw replays the commands once per texture value into a
// recorded geometry kept with the model; later draws with that texture only
// move the world matrix and draw the recording.
#pragma once

#include <cstdint>

#include "engine/graphics/d3d_primitives.h"

struct RecordedGeometry;

union ModelValue {
    float f;
    int32_t i;
};

struct ModelCommand {
    int32_t kind;          // 0 begin .. 15 floor
    ModelValue value[10];  // floats, except the integer slots of the kind
};

struct Model3D {
    int32_t count;
    int32_t capacity;
    ModelCommand** commands;
    RecordedGeometry* head;  // one recording per texture value
    RecordedGeometry* tail;
    int32_t recordCount;
};

// Whether value slot (0-based) of a command kind holds an integer.
bool ModelCommand_IsIntegerSlot(int32_t kind, int32_t slot);

// ---- Model level ------------------------------------------------------------
Model3D* Model3D_New();
void Model3D_AddCommand(Model3D* model, int32_t kind, const ModelValue (&values)[10]);
void Model3D_Clear(Model3D* model);
void Model3D_Destroy(Model3D* model);  // clears and deletes
// Parses .d3d text into the model (cleared first). False for a bad header.
bool Model3D_LoadText(Model3D* model, const char* text, uint32_t length);
bool Model3D_LoadFile(Model3D* model, const char* path);
bool Model3D_LoadBuffer(Model3D* model, int32_t buffer);
// The file form: each command "%d" and ten " %10.4f", lines ended CR LF.
// Answers a new memory-manager text and its length.
char* Model3D_SaveText(const Model3D* model, uint32_t* length);
bool Model3D_SaveFile(const Model3D* model, const char* path);
bool Model3D_SaveBuffer(const Model3D* model, int32_t buffer);
void Model3D_Draw(Model3D* model, float x, float y, float z, TextureValue texture);
// Drops every recording's device buffers (the device is going away).
void Model3D_ReleaseBuffers(Model3D* model);

// ---- Built-in level (ids; a missing model does nothing or answers false) ---
int32_t Model_Create();
Model3D* Model_Get(int32_t id);
void Model_Destroy(int32_t id);
void Model_Clear(int32_t id);
bool Model_Load(int32_t id, const char* path);
bool Model_LoadBuffer(int32_t id, int32_t buffer);
bool Model_Save(int32_t id, const char* path);
bool Model_SaveBuffer(int32_t id, int32_t buffer);
void Model_Draw(int32_t id, float x, float y, float z, TextureValue texture);
void Model_PrimitiveBegin(int32_t id, int32_t kind);
void Model_PrimitiveEnd(int32_t id);
void Model_Vertex(int32_t id, float x, float y, float z);
void Model_VertexColour(int32_t id, float x, float y, float z, int32_t colour, float alpha);
void Model_VertexTexture(int32_t id, float x, float y, float z, float u, float v);
void Model_VertexTextureColour(int32_t id, float x, float y, float z, float u, float v, int32_t colour, float alpha);
void Model_VertexNormal(int32_t id, float x, float y, float z, float nx, float ny, float nz);
void Model_VertexNormalColour(int32_t id, float x, float y, float z, float nx, float ny, float nz, int32_t colour,
                              float alpha);
void Model_VertexNormalTexture(int32_t id, float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Model_VertexNormalTextureColour(int32_t id, float x, float y, float z, float nx, float ny, float nz, float u,
                                     float v, int32_t colour, float alpha);
void Model_Block(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat);
void Model_Cylinder(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat,
                    float vrepeat, bool closed, int32_t steps);
void Model_Cone(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat,
                bool closed, int32_t steps);
void Model_Ellipsoid(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat,
                     float vrepeat, int32_t steps);
void Model_Wall(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat);
void Model_Floor(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat);
// Destroys every model (shutdown, tests).
void Model_FreeAll();
// Drops the device buffers of every model's recordings (graphics shutdown).
void Model_ReleaseAllDevice();
