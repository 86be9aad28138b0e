// The primitives of one model drawn with one texture, kept as plain lists of
// triangles, lines and points (strips and fans converted on the way in) and
// drawn from device vertex buffers made on first use.
#pragma once

#include <cstdint>

#include "engine/graphics/batcher.h"

struct BackendTexture;

struct RecordedList {
    VertexPNCT* vertices;  // memory-manager block
    BatchBuffer* buffer;   // made at the first draw
    int32_t count;
    int32_t capacity;
};

struct RecordedGeometry {
    RecordedGeometry* next;
    RecordedGeometry* previous;
    // The colour of default-coloured vertices (bit 0 clear); 0 when there are
    // none; an odd value is never recoloured.
    uint32_t defaultColour;
    intptr_t textureKey;
    BackendTexture* texture;
    RecordedList triangles, lines, points;
    // The triangles as distinct vertices and an index per triangle corner,
    // made at the first merged draw: a vertex that several triangles share is
    // moved into world space, and processed by the device, once.
    VertexPNCT* shared;   // memory-manager block, sharedCount vertices
    uint32_t* corners;    // memory-manager block, triangles.count indices into shared
    int32_t sharedCount;
};

// A new empty record (key -1, default colour -2).
RecordedGeometry* RecordedGeometry_New();
void RecordedGeometry_AddPrimitive(RecordedGeometry* record, int32_t kind, int32_t count, const VertexPNCT* vertices);
// Room for n more vertices, counted; n = -1 trims the array to its count.
void RecordedGeometry_Grow(RecordedList* list, int32_t n);
void RecordedGeometry_Recolour(RecordedGeometry* record, uint32_t colour);
void RecordedGeometry_ReleaseBuffers(RecordedGeometry* record);
// Releases the buffers and frees the arrays and the record.
void RecordedGeometry_Delete(RecordedGeometry* record);
void RecordedGeometry_Draw(RecordedGeometry* record, float x, float y, float z);
