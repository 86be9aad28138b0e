#include "engine/graphics/d3d_primitives.h"

#include <cstring>

#include "engine/assets/texture.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/recorded_geometry.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/value.h"

PrimitiveBuilder Prim = {0, -1, nullptr, 1.0f, 1.0f, 0, 0, {}};
RecordedGeometry* GeometryRecorder = nullptr;

namespace {

int32_t CapacityOf(int32_t kind)
{
    if (kind == DEVPRIM_TRIANGLELIST) return 999;  // whole triangles only
    return kind >= DEVPRIM_POINTLIST && kind <= DEVPRIM_TRIANGLEFAN ? PRIM_MAX_VERTICES : 0;
}

void MapUV(float* u, float* v)
{
    if (!Prim.entry) return;
    *u = (Prim.entry->targetWidth * *u + Prim.entry->sourceX) / Prim.textureWidth;
    *v = (Prim.entry->targetHeight * *v + Prim.entry->sourceY) / Prim.textureHeight;
}

void Append(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v, bool mapped)
{
    if (Prim.count >= Prim.capacity) Prim_FlushPartial();
    Prim_PushShapeVertex(x, y, z, nx, ny, nz, u, v);
    VertexPNCT& p = Prim.vertices[Prim.count - 1];
    p.colour = colour;
    if (!mapped) {
        p.u = u;
        p.v = v;
    }
}

}  // namespace

bool TextureValue_IsEntry(TextureValue v)
{
    // A valid id stays one whatever its size: past 16384 textures it was
    // taken for an entry's address (none is there, so it drew untextured).
    if (v >= 0 && v <= INT32_MAX && Texture_IsValid(static_cast<int32_t>(v))) return false;
    return v != -1 && static_cast<uintptr_t>(v) > TEXTURE_VALUE_ENTRY_MIN;
}

TextureValue Arg_GetTextureValue(RValue* args, int index)
{
    const uint32_t kind = Value_Kind(&args[index]);
    const intptr_t value = Arg_GetPointer(args, index);
    if (kind == VALUE_PTR || kind == VALUE_INT64) return value;
    return TextureValue_IsEntry(value) ? -1 : value;
}

BackendTexture* TextureValue_Handle(TextureValue value)
{
    if (value == -1) return nullptr;
    if (TextureValue_IsEntry(value)) {
        const TPageEntry* entry = TPageEntry_FromValue(value);
        return entry ? Texture_GetHandle(entry->textureId) : nullptr;
    }
    return Texture_IsValid(static_cast<int32_t>(value)) ? Texture_GetHandle(static_cast<int32_t>(value)) : nullptr;
}

uint32_t Prim_DefaultColour()
{
    return Colour_ToARGB(Draw_GetColour(), Colour_UnitToByte(Draw_GetAlpha())) & ~1u;
}

uint32_t Prim_ExplicitColour(uint32_t colour, float alpha)
{
    return Colour_ToARGB(colour | 1u, Colour_UnitToByte(alpha));
}

void Prim_Begin(int32_t kind, TextureValue texture)
{
    Prim.count = 0;
    Prim.kind = kind;
    Prim.capacity = CapacityOf(kind);
    Prim.textureId = -1;
    Prim.entry = nullptr;
    Prim.textureWidth = Prim.textureHeight = 1.0f;
    if (texture == -1) return;
    if (!TextureValue_IsEntry(texture)) {
        // An id that names no texture draws untextured rather than being
        // taken for an address.
        if (Texture_IsValid(static_cast<int32_t>(texture))) Prim.textureId = static_cast<int32_t>(texture);
        return;
    }
    // A value that names no entry draws untextured, as a bad id does.
    Prim.entry = TPageEntry_FromValue(texture);
    if (!Prim.entry) return;
    Prim.textureId = Prim.entry->textureId;
    // Coordinates are in the allocated texture's units (a page decoded from
    // a file may be smaller than the texture it lies on).
    BackendTexture* handle = Texture_GetHandle(Prim.textureId);
    if (handle && handle->width > 0 && handle->height > 0) {
        Prim.textureWidth = static_cast<float>(handle->width);
        Prim.textureHeight = static_cast<float>(handle->height);
    }
}

void Prim_End()
{
    if (Prim.kind < DEVPRIM_POINTLIST || Prim.kind > DEVPRIM_TRIANGLEFAN) return;
    if (GeometryRecorder) {
        RecordedGeometry_AddPrimitive(GeometryRecorder, Prim.kind, Prim.count, Prim.vertices);
        return;
    }
    if (Prim.count <= 0) return;
    void* space = Batch_Reserve(Prim.kind, Texture_GetHandle(Prim.textureId), FORMAT_PNCT, Prim.count);
    if (space) std::memcpy(space, Prim.vertices, sizeof(VertexPNCT) * size_t(Prim.count));
}

void Prim_FlushPartial()
{
    const int32_t n = Prim.count;
    VertexPNCT kept[3];
    int32_t keep = 0;
    if (Prim.kind == DEVPRIM_LINESTRIP && n >= 1) {
        kept[keep++] = Prim.vertices[n - 1];
    } else if (Prim.kind == DEVPRIM_TRIANGLESTRIP && n >= 2) {
        kept[keep++] = Prim.vertices[n - 2];
        if (n % 2 == 1) kept[keep++] = Prim.vertices[n - 2];  // keeps the winding going
        kept[keep++] = Prim.vertices[n - 1];
    } else if (Prim.kind == DEVPRIM_TRIANGLEFAN && n >= 2) {
        kept[keep++] = Prim.vertices[0];
        kept[keep++] = Prim.vertices[n - 1];
    }
    Prim_End();
    for (int32_t i = 0; i < keep; ++i) Prim.vertices[i] = kept[i];
    Prim.count = keep;
}

void Prim_PushShapeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    if (Prim.count >= PRIM_MAX_VERTICES) return;  // the collector's room; callers stay within it
    MapUV(&u, &v);
    Prim.vertices[Prim.count++] = VertexPNCT{x, y, z, nx, ny, nz, Prim_DefaultColour(), u, v};
}

void Prim_Vertex(float x, float y, float z)
{
    Append(x, y, z, 0, 0, 0, Prim_DefaultColour(), 0, 0, false);
}

void Prim_VertexColour(float x, float y, float z, uint32_t colour, float alpha)
{
    Append(x, y, z, 0, 0, 0, Prim_ExplicitColour(colour, alpha), 0, 0, false);
}

void Prim_VertexTexture(float x, float y, float z, float u, float v)
{
    Append(x, y, z, 0, 0, 0, Prim_DefaultColour(), u, v, true);
}

void Prim_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha)
{
    Append(x, y, z, 0, 0, 0, Prim_ExplicitColour(colour, alpha), u, v, true);
}

void Prim_VertexNormal(float x, float y, float z, float nx, float ny, float nz)
{
    Append(x, y, z, nx, ny, nz, Prim_DefaultColour(), 0, 0, false);
}

void Prim_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha)
{
    Append(x, y, z, nx, ny, nz, Prim_ExplicitColour(colour, alpha), 0, 0, false);
}

void Prim_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Append(x, y, z, nx, ny, nz, Prim_DefaultColour(), u, v, true);
}

void Prim_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                    uint32_t colour, float alpha)
{
    Append(x, y, z, nx, ny, nz, Prim_ExplicitColour(colour, alpha), u, v, true);
}

bool Video_Show()
{
    return true;
}

bool Image_Show()
{
    return true;
}

bool TextPage_Show()
{
    return true;
}
