// Vertex formats that scripts describe with the vertex_format_* built-ins:
// elements in order, ended into an id and a device vertex declaration.
#pragma once

#include <cstdint>

class DeviceVertexDecl;

// Element types: 1 float1, 2 float2, 3 float3, 4 float4, 5 colour, 6 ubyte4.
int32_t VertexElementType_Size(int32_t type);

struct VertexLayoutElement {
    int32_t offset;
    int32_t type;
    int32_t usage;  // 1 position .. 14 sample
    int32_t bit;
};

struct VertexLayout {
    int32_t id;
    int32_t elementCount;
    VertexLayoutElement* elements;  // memory-manager block
    DeviceVertexDecl* declaration;
    uint32_t elementMask;
    int32_t vertexSize;
    uint32_t usageMask;
};

constexpr int32_t VERTEX_LAYOUT_ID_BIT = 0x1000000;

VertexLayout* VertexLayout_Find(int32_t id);
void VertexLayout_AddElement(VertexLayout* layout, int32_t type, int32_t usage, int32_t bit);
void VertexLayout_CreateDecl(VertexLayout* layout);
void VertexLayout_ReleaseDecl(VertexLayout* layout);
// Reverses the byte order of every element component of the vertices.
void VertexLayout_SwapEndian(VertexLayout* layout, uint8_t* data, int32_t count, int32_t offset, int32_t size,
                             bool wrap);
// The end of a game: frees the formats no vertex buffer is written or drawn
// in and every declaration; the rest stay for the buffers that keep them.
void VertexLayout_FreeAll();
// Gives every kept format without one a declaration of the current device.
void VertexLayout_CreateMissingDecls();
// Ownership kinds: 1 deletes the layouts, 2 and 3 free them as memory blocks, others keep them.
void VertexLayoutMap_Clear(int32_t kind);
void VertexLayout_RegisterBuiltins();

// The construction state (for tests): the layout being built and the next bit.
VertexLayout* VertexLayout_UnderConstruction();
