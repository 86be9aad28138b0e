// The texture table, textured quads and the draw colour until the texture
// and drawing modules land: a table of back-end textures with their sizes,
// quads through the batcher, and one draw colour and alpha. Enough for
// surfaces, the application surface and the frame.
#include "engine/graphics/neighbours.h"

#include <cmath>
#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/frame.h"

namespace {

TextureRecord* table = nullptr;
int32_t tableCount = 0;
int32_t tableCapacity = 0;

uint32_t drawColour = 0xFF000000u;  // as a vertex colour word
float drawAlpha = 1.0f;

int32_t TakeSlot()
{
    for (int32_t i = 0; i < tableCount; ++i)
        if (!table[i].valid) return i;
    if (tableCount == tableCapacity) {
        int32_t capacity = tableCapacity ? tableCapacity * 2 : 64;
        auto* grown = static_cast<TextureRecord*>(
            MemoryManager_AllocBlock(sizeof(TextureRecord) * static_cast<size_t>(capacity), __FILE__, __LINE__, true));
        if (table) {
            std::memcpy(grown, table, sizeof(TextureRecord) * static_cast<size_t>(tableCount));
            MemoryManager_FreeBlock(table);
        }
        table = grown;
        tableCapacity = capacity;
    }
    return tableCount++;
}

int32_t Store(BackendTexture* texture, int32_t width, int32_t height)
{
    int32_t id = TakeSlot();
    TextureRecord& record = table[id];
    record.texture = texture;
    record.width = width;
    record.height = height;
    record.texelWidth = texture && texture->width > 0 ? 1.0f / texture->width : 1.0f;
    record.texelHeight = texture && texture->height > 0 ? 1.0f / texture->height : 1.0f;
    record.valid = true;
    return id;
}

// One quad through the batcher: corners (x, y) for the four corners in the
// order top-left, top-right, bottom-left, bottom-right.
void Quad(BackendTexture* texture, const float (&x)[4], const float (&y)[4], float u0, float v0, float u1, float v1,
          const uint32_t (&colour)[4])
{
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
    const int order[6] = {0, 1, 2, 2, 1, 3};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 6; ++i) {
        int c = order[i];
        v[i] = VertexPCT{x[c], y[c], Draw_Depth, colour[c], us[c], vs[c]};
    }
}

void DrawRegion(int32_t id, float left, float top, float width, float height, float originX, float originY,
                float x, float y, float xScale, float yScale, float angle, const uint32_t (&colour)[4])
{
    TextureRecord* record = Texture_Get(id);
    if (!record || !record->texture) return;
    float c = std::cos(angle), s = std::sin(angle);
    float px[4], py[4];
    const float lx[4] = {-originX, width - originX, -originX, width - originX};
    const float ly[4] = {-originY, -originY, height - originY, height - originY};
    for (int i = 0; i < 4; ++i) {
        float ax = lx[i] * xScale, ay = ly[i] * yScale;
        px[i] = x + ax * c + ay * s;
        py[i] = y - ax * s + ay * c;
    }
    Quad(record->texture, px, py, left * record->texelWidth, top * record->texelHeight,
         (left + width) * record->texelWidth, (top + height) * record->texelHeight, colour);
}

}  // namespace

int32_t Texture_CreateBlank(int32_t width, int32_t height, bool renderTarget, bool, int32_t)
{
    BackendTexture* texture = BackendTexture_Create(width, height, 1, renderTarget ? BTEX_USAGE_RENDERTARGET : 0,
                                                    TEXKIND_ARGB);
    return Store(texture, width, height);
}

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint32_t* pixels, int32_t stride)
{
    BackendTexture* texture = BackendTexture_Create(width, height, 1, 0, TEXKIND_ARGB);
    if (texture && pixels) {
        if (stride == width * 4) {
            BackendTexture_UpdatePixels(texture, 0, width, height, pixels);
        } else {
            auto* packed = static_cast<uint32_t*>(MemoryManager_AllocBlock(
                static_cast<size_t>(width) * height * 4, __FILE__, __LINE__, false));
            for (int32_t row = 0; row < height; ++row)
                std::memcpy(packed + static_cast<size_t>(row) * width,
                            reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(row) * stride,
                            static_cast<size_t>(width) * 4);
            BackendTexture_UpdatePixels(texture, 0, width, height, packed);
            MemoryManager_FreeBlock(packed);
        }
    }
    return Store(texture, width, height);
}

int32_t Texture_WrapHandle(BackendTexture* texture, int32_t width, int32_t height)
{
    int32_t id = Store(texture, width, height);
    table[id].texelWidth = width > 0 ? 1.0f / width : 1.0f;
    table[id].texelHeight = height > 0 ? 1.0f / height : 1.0f;
    return id;
}

bool Texture_IsValid(int32_t id)
{
    return id >= 0 && id < tableCount && table[id].valid;
}

BackendTexture* Texture_GetHandle(int32_t id)
{
    return Texture_IsValid(id) ? table[id].texture : nullptr;
}

TextureRecord* Texture_Get(int32_t id)
{
    return Texture_IsValid(id) ? &table[id] : nullptr;
}

void Texture_Free(int32_t id)
{
    if (!Texture_IsValid(id)) return;
    BackendTexture_Free(table[id].texture);
    table[id].texture = nullptr;
    table[id].valid = false;
}

void Texture_ResetTable()
{
    for (int32_t i = 0; i < tableCount; ++i) Texture_Free(i);
    tableCount = 0;
}

void Texture_DrawAt(int32_t id, float x, float y)
{
    TextureRecord* record = Texture_Get(id);
    if (!record) return;
    uint32_t colour = Colour_SetAlphaByte(drawColour, Colour_UnitToByte(drawAlpha));
    const uint32_t corners[4] = {colour, colour, colour, colour};
    DrawRegion(id, 0, 0, static_cast<float>(record->width), static_cast<float>(record->height), 0, 0, x, y, 1, 1, 0,
               corners);
}

void Texture_DrawTransformed(int32_t id, float originX, float originY, float x, float y, float xScale,
                                     float yScale, float angle, uint32_t colour, float alpha)
{
    TextureRecord* record = Texture_Get(id);
    if (!record) return;
    uint32_t argb = Colour_ToARGB(colour, Colour_UnitToByte(alpha));
    const uint32_t corners[4] = {argb, argb, argb, argb};
    DrawRegion(id, 0, 0, static_cast<float>(record->width), static_cast<float>(record->height), originX, originY, x,
               y, xScale, yScale, angle, corners);
}

void Texture_DrawRegion(int32_t id, float left, float top, float width, float height, float x, float y,
                                float xScale, float yScale, float angle, uint32_t colour, float alpha)
{
    uint32_t argb = Colour_ToARGB(colour, Colour_UnitToByte(alpha));
    const uint32_t corners[4] = {argb, argb, argb, argb};
    DrawRegion(id, left, top, width, height, 0, 0, x, y, xScale, yScale, angle, corners);
}

void Texture_DrawRegionTransformed(int32_t id, float left, float top, float width, float height, float x,
                                           float y, float xScale, float yScale, float angle, uint32_t c1,
                                           uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    uint32_t a = Colour_UnitToByte(alpha);
    // Corner colours go top-left, top-right, bottom-right, bottom-left.
    const uint32_t corners[4] = {Colour_ToARGB(c1, a), Colour_ToARGB(c2, a), Colour_ToARGB(c4, a),
                                 Colour_ToARGB(c3, a)};
    DrawRegion(id, left, top, width, height, 0, 0, x, y, xScale, yScale, angle, corners);
}

void Texture_DrawRepeated(int32_t id, float originX, float originY, float x, float y, float xScale,
                                  float yScale, bool across, bool down, float areaX, float areaY, float areaWidth,
                                  float areaHeight, uint32_t colour, float alpha)
{
    TextureRecord* record = Texture_Get(id);
    if (!record || record->width <= 0 || record->height <= 0 || xScale == 0.0f || yScale == 0.0f) return;
    float w = record->width * std::fabs(xScale), h = record->height * std::fabs(yScale);
    float startX = x - originX * xScale, startY = y - originY * yScale;
    if (across) startX -= std::ceil((startX - areaX) / w) * w;
    if (down) startY -= std::ceil((startY - areaY) / h) * h;
    float endX = across ? areaX + areaWidth : startX + w * 0.5f;
    float endY = down ? areaY + areaHeight : startY + h * 0.5f;
    for (float ty = startY; ty < endY; ty += h)
        for (float tx = startX; tx < endX; tx += w)
            Texture_DrawTransformed(id, 0, 0, tx, ty, xScale, yScale, 0, colour, alpha);
}

uint32_t Draw_GetColour()
{
    // The colour word is a vertex colour; the engine colour has red low.
    return ((drawColour >> 16) & 0xFF) | (drawColour & 0xFF00) | (drawColour & 0xFF) << 16;
}

float Draw_GetAlpha()
{
    return drawAlpha;
}

void Draw_SetColour(uint32_t colour)
{
    drawColour = Colour_ToARGB(colour, 255);
}

void Draw_SetAlpha(float alpha)
{
    drawAlpha = alpha;
}

void Draw_Clear(uint32_t colour)
{
    Device_Clear(colour, 1.0f, 7);
}
