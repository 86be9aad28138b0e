// Textured quads: a texture or a texture-page entry plus position, origin,
// scale, rotation, part rectangle and colours become triangles in the vertex
// batch. Entries are placed by their target offsets, so a trimmed image is
// drawn where the untrimmed image would be.
#include <cmath>

#include "engine/assets/texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/colour_alpha.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/archive.h"

namespace {

// White with the draw alpha.
uint32_t WhiteDrawAlpha()
{
    float a = Draw_GetAlpha() * 255.0f;
    uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
    return byte << 24 | 0xFFFFFFu;
}

uint32_t AlphaByteRounded(float alpha)
{
    float a = alpha * 255.0f;
    if (!(a > 0.0f)) return 0;
    if (a >= 255.0f) return 255;
    return uint32_t(std::lround(a));
}

// Engine colour (red low) with an alpha byte, in device order.
uint32_t DeviceColour(uint32_t colour, uint32_t alpha)
{
    return alpha << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Places the local corners (tx0, ty0)-(tx1, ty1) about the pivot, rotated.
void Place(float px, float py, float tx0, float ty0, float tx1, float ty1, float angle, float tolerance, float (&x)[4],
           float (&y)[4])
{
    const float lx[4] = {tx0, tx1, tx1, tx0}, ly[4] = {ty0, ty0, ty1, ty1};
    if (std::fabs(angle) < tolerance) {
        for (int i = 0; i < 4; ++i) {
            x[i] = px + lx[i];
            y[i] = py + ly[i];
        }
        return;
    }
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        x[i] = px + lx[i] * c + ly[i] * s;
        y[i] = py - lx[i] * s + ly[i] * c;
    }
}

void Write(VertexPCT* v, const float (&x)[4], const float (&y)[4], float uL, float vT, float uR, float vB,
           const uint32_t (&c)[4])
{
    const float us[4] = {uL, uR, uR, uL}, vs[4] = {vT, vT, vB, vB};
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        int k = order[i];
        v[i] = VertexPCT{x[k], y[k], Draw_Depth, c[k], us[k], vs[k]};
    }
}

TextureRecord* EntryTexture(TPageEntry* entry)
{
    if (!entry) return nullptr;
    TextureRecord* r = Texture_Get(entry->textureId);
    return r && r->texture ? r : nullptr;
}

// The whole-entry draws show an entry 0 wide or high as 1 (and keep it so).
void FixTargetSize(TPageEntry* entry)
{
    if (entry->targetWidth == 0) entry->targetWidth = 1;
    if (entry->targetHeight == 0) entry->targetHeight = 1;
}

// Drops the part of a region (full-image coordinates) that the trim cut away.
void ClipLeftTop(const TPageEntry* e, float left, float top, float* width, float* height, float* x, float* y,
                 float xScale, float yScale, float angle, float* ox, float* oy)
{
    float c = std::cos(angle), s = std::sin(angle);
    if (e->targetX > left) {
        float d = e->targetX - left;
        *width -= d;
        *ox = 0;
        *x += std::trunc(d * c * xScale);
        *y -= std::trunc(d * s * yScale);
    } else {
        *ox = left - e->targetX;
    }
    if (e->targetY > top) {
        float d = e->targetY - top;
        *height -= d;
        *oy = 0;
        *x += std::trunc(d * s * xScale);
        *y += std::trunc(d * c * yScale);
    } else {
        *oy = top - e->targetY;
    }
}

}  // namespace

bool Texture_EmitQuad(BackendTexture* texture, const float (&x)[4], const float (&y)[4], float uL, float vT, float uR,
                      float vB, const uint32_t (&colour)[4])
{
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
    if (!v) return false;
    Write(v, x, y, uL, vT, uR, vB, colour);
    return true;
}

bool Texture_DrawAt(int32_t id, float x, float y)
{
    TextureRecord* r = Texture_Get(id);
    if (!r || !r->texture) return false;
    float w = float(r->width), h = float(r->height);
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    uint32_t white = WhiteDrawAlpha();
    uint32_t c[4] = {white, white, white, white};
    Texture_MarkCornerIds(c);
    return Texture_EmitQuad(r->texture, xs, ys, 0, 0, w * r->texelWidth, h * r->texelHeight, c);
}

bool TPageEntry_DrawAt(TPageEntry* e, float x, float y)
{
    TextureRecord* r = EntryTexture(e);
    if (!r) return false;
    FixTargetSize(e);
    float x0 = x + e->targetX, y0 = y + e->targetY;
    float x1 = x0 + e->targetWidth, y1 = y0 + e->targetHeight;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    uint32_t white = WhiteDrawAlpha();
    uint32_t c[4] = {white, white, white, white};
    Texture_MarkCornerIds(c);
    return Texture_EmitQuad(r->texture, xs, ys, e->sourceX * r->texelWidth, e->sourceY * r->texelHeight,
                            (e->sourceX + e->sourceWidth) * r->texelWidth,
                            (e->sourceY + e->sourceHeight) * r->texelHeight, c);
}

bool TPageEntry_DrawCorners(TPageEntry* e, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                            float y3, uint32_t colour, float alpha)
{
    TextureRecord* r = EntryTexture(e);
    if (!r) return false;
    const float xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
    uint32_t argb = Colour_SetAlpha(colour, alpha);
    uint32_t c[4] = {argb, argb, argb, argb};
    Texture_MarkCornerIds(c);
    return Texture_EmitQuad(r->texture, xs, ys, e->sourceX * r->texelWidth, e->sourceY * r->texelHeight,
                            (e->sourceX + e->sourceWidth) * r->texelWidth,
                            (e->sourceY + e->sourceHeight) * r->texelHeight, c);
}

bool Texture_DrawTransformed(int32_t id, float originX, float originY, float x, float y, float xScale, float yScale,
                             float angle, uint32_t colour, float alpha)
{
    TextureRecord* r = Texture_Get(id);
    if (!r || !r->texture) return false;
    if (r->width == 0 || r->height == 0) {
        r->width = r->height = 8;
        r->texelWidth = r->texelHeight = 0.125f;
    }
    float tx0 = -xScale * originX, ty0 = -yScale * originY;
    float tx1 = tx0 + xScale * float(r->width), ty1 = ty0 + yScale * float(r->height);
    float xs[4], ys[4];
    Place(x, y, tx0, ty0, tx1, ty1, angle, 0.001f, xs, ys);
    uint32_t argb = Colour_SetAlpha(colour, alpha);
    const uint32_t c[4] = {argb, argb, argb, argb};
    return Texture_EmitQuad(r->texture, xs, ys, 0, 0, float(r->width) * r->texelWidth,
                            float(r->height) * r->texelHeight, c);
}

bool TPageEntry_DrawTransformed(TPageEntry* e, float originX, float originY, float x, float y, float xScale,
                                float yScale, float angle, uint32_t colour, float alpha)
{
    TextureRecord* r = EntryTexture(e);
    if (!r) return false;
    FixTargetSize(e);
    float tx0 = (e->targetX - originX) * xScale, ty0 = (e->targetY - originY) * yScale;
    float tx1 = tx0 + xScale * e->targetWidth, ty1 = ty0 + yScale * e->targetHeight;
    float xs[4], ys[4];
    Place(x, y, tx0, ty0, tx1, ty1, angle, 0.001f, xs, ys);
    uint32_t argb = Colour_SetAlpha(colour, alpha);
    uint32_t c[4] = {argb, argb, argb, argb};
    Texture_MarkCornerIds(c);
    return Texture_EmitQuad(r->texture, xs, ys, e->sourceX * r->texelWidth, e->sourceY * r->texelHeight,
                            (e->sourceX + e->sourceWidth) * r->texelWidth,
                            (e->sourceY + e->sourceHeight) * r->texelHeight, c);
}

bool Texture_DrawRegion(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                        float yScale, float angle, uint32_t colour, float alpha)
{
    TextureRecord* r = Texture_Get(id);
    if (!r || !r->texture) return false;
    float xs[4], ys[4];
    Place(x, y, 0, 0, width * xScale, height * yScale, angle, 0.001f, xs, ys);
    uint32_t argb = Colour_SetAlpha(colour, alpha);
    const uint32_t c[4] = {argb, argb, argb, argb};
    return Texture_EmitQuad(r->texture, xs, ys, left * r->texelWidth, top * r->texelHeight,
                            (left + width) * r->texelWidth, (top + height) * r->texelHeight, c);
}

bool TPageEntry_DrawRegion(TPageEntry* e, float left, float top, float width, float height, float x, float y,
                           float xScale, float yScale, float angle, uint32_t colour, float alpha)
{
    TextureRecord* r = EntryTexture(e);
    if (!r) return false;
    // The target size as it is: an entry 0 wide or high shows no part of itself.
    float ox, oy;
    ClipLeftTop(e, left, top, &width, &height, &x, &y, xScale, yScale, angle, &ox, &oy);
    if (ox + width > e->targetWidth) width = e->targetWidth - ox;
    if (oy + height > e->targetHeight) height = e->targetHeight - oy;
    if (width <= 0 || height <= 0) return true;
    float xs[4], ys[4];
    Place(x, y, 0, 0, width * xScale, height * yScale, angle, 0.001f, xs, ys);
    float sx = float(e->sourceWidth) / float(e->targetWidth), sy = float(e->sourceHeight) / float(e->targetHeight);
    float uL = (e->sourceX + sx * ox) * r->texelWidth, uR = uL + sx * width * r->texelWidth;
    float vT = (e->sourceY + sy * oy) * r->texelHeight, vB = vT + sy * height * r->texelHeight;
    uint32_t argb = Colour_SetAlpha(colour, alpha);
    uint32_t c[4] = {argb, argb, argb, argb};
    Texture_MarkCornerIds(c);
    return Texture_EmitQuad(r->texture, xs, ys, uL, vT, uR, vB, c);
}

bool Texture_DrawRegionTransformed(int32_t id, float left, float top, float width, float height, float x, float y,
                                   float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                                   uint32_t c4, float alpha)
{
    TextureRecord* r = Texture_Get(id);
    if (!r || !r->texture) return false;
    float xs[4], ys[4];
    Place(x, y, 0, 0, width * xScale, height * yScale, angle, 0.0001f, xs, ys);
    float a = alpha * 255.0f;
    uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
    const uint32_t c[4] = {DeviceColour(c1, byte), DeviceColour(c2, byte), DeviceColour(c3, byte),
                           DeviceColour(c4, byte)};
    return Texture_EmitQuad(r->texture, xs, ys, left * r->texelWidth, top * r->texelHeight,
                            (left + width) * r->texelWidth, (top + height) * r->texelHeight, c);
}

bool TPageEntry_DrawRegionTransformed(TPageEntry* e, float left, float top, float width, float height, float x,
                                      float y, float xScale, float yScale, float angle, uint32_t c1, uint32_t c2,
                                      uint32_t c3, uint32_t c4, float alpha)
{
    TextureRecord* r = EntryTexture(e);
    if (!r) return false;
    // The target size as it is: an entry 0 wide or high gives a quad of no width or height.
    uint32_t byte = AlphaByteRounded(alpha);
    uint32_t c[4] = {DeviceColour(c1, byte), DeviceColour(c2, byte), DeviceColour(c3, byte), DeviceColour(c4, byte)};
    float ox, oy;
    ClipLeftTop(e, left, top, &width, &height, &x, &y, xScale, yScale, angle, &ox, &oy);
    if (width > e->targetWidth) width = e->targetWidth;
    if (height > e->targetHeight) height = e->targetHeight;
    float xs[4], ys[4];
    Place(x, y, 0, 0, width * xScale, height * yScale, angle, 0.0001f, xs, ys);
    Texture_MarkCornerIds(c);
    return Texture_EmitQuad(r->texture, xs, ys, (e->sourceX + ox) * r->texelWidth, (e->sourceY + oy) * r->texelHeight,
                            (e->sourceX + ox + width) * r->texelWidth, (e->sourceY + oy + height) * r->texelHeight, c);
}

bool Texture_DrawRepeated(int32_t id, float originX, float originY, float x, float y, float xScale, float yScale,
                          bool htiled, bool vtiled, float viewLeft, float viewTop, float viewWidth, float viewHeight,
                          uint32_t colour, float alpha)
{
    TextureRecord* r = Texture_Get(id);
    if (!r || !r->texture) return false;
    int32_t tw = int32_t(float(r->width) * xScale), th = int32_t(float(r->height) * yScale);
    if (tw <= 0 || th <= 0) return false;
    uint32_t argb = DeviceColour(colour, AlphaByteRounded(alpha));
    const uint32_t c[4] = {argb, argb, argb, argb};
    float ex0 = -xScale * originX, ex1 = ex0 + float(r->width) * xScale;
    float ey0 = -yScale * originY, ey1 = ey0 + float(r->height) * yScale;
    float uR = float(r->width) * r->texelWidth, vB = float(r->height) * r->texelHeight;
    float right = viewLeft + viewWidth, bottom = viewTop + viewHeight;
    auto first = [](float pos, int32_t tile, bool tiled, float edge) {
        int32_t p = int32_t(std::lround(pos));
        if (!tiled) return p;
        int32_t c = p % tile;
        if (c > 0) c -= tile;
        while (float(c + tile) < edge) c += tile;
        return c;
    };
    int32_t c0 = first(x, tw, htiled, viewLeft), r0 = first(y, th, vtiled, viewTop);
    for (int32_t cx = c0; float(cx) < right; cx += tw) {
        for (int32_t ry = r0; float(ry) < bottom; ry += th) {
            // Each tile is its own four-vertex fan.
            auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLEFAN, r->texture, FORMAT_PCT, 4));
            if (!v) return false;
            v[0] = VertexPCT{cx + ex0, ry + ey0, Draw_Depth, c[0], 0, 0};
            v[1] = VertexPCT{cx + ex1, ry + ey0, Draw_Depth, c[1], uR, 0};
            v[2] = VertexPCT{cx + ex1, ry + ey1, Draw_Depth, c[2], uR, vB};
            v[3] = VertexPCT{cx + ex0, ry + ey1, Draw_Depth, c[3], 0, vB};
            if (!vtiled) break;
        }
        if (!htiled) break;
    }
    return true;
}

namespace {

// Mend: an image 0 pixels wide or high makes the tile count infinite (or not
// a number), and turning that into an integer is undefined. Truncated as the
// processor does it, such a count (or one too large for an integer) is the
// most negative integer: no tile is drawn.
int32_t TileCount(float count)
{
    return Real_TruncateToInt32(double(count));
}

}  // namespace

bool TPageEntry_DrawRepeated(TPageEntry* e, float originX, float originY, float x, float y, float xScale,
                             float yScale, bool htiled, bool vtiled, uint32_t colour, float alpha)
{
    if (xScale < 0.0001f || yScale < 0.0001f) return false;
    TextureRecord* r = EntryTexture(e);
    if (!r) return false;
    ViewCamera* camera = LayersMode ? CameraRegistry_GetActive() : nullptr;
    if ((!htiled && !vtiled) || (camera && !ViewCamera_Is2D(camera)))
        return TPageEntry_DrawTransformed(e, originX, originY, x, y, xScale, yScale, 0, colour, alpha);
    float left = View2D.x, top = View2D.y, right = View2D.x + View2D.width, bottom = View2D.y + View2D.height;
    float W = e->fullWidth * xScale, H = e->fullHeight * yScale;
    int32_t columns = 1, rows = 1;
    if (htiled) {
        x = left + std::fmod(x - left, W) - W;
        columns = TileCount((right - left + W - 1) / W + 2);
    }
    if (vtiled) {
        y = top + std::fmod(y - top, H) - H;
        rows = TileCount((bottom - top + H - 1) / H + 2);
    }
    uint32_t argb = Colour_SetAlpha(colour, alpha);
    uint32_t c[4] = {argb, argb, argb, argb};
    Texture_MarkCornerIds(c);
    float uL = e->sourceX * r->texelWidth, vT = e->sourceY * r->texelHeight;
    float uR = (e->sourceX + e->sourceWidth) * r->texelWidth, vB = (e->sourceY + e->sourceHeight) * r->texelHeight;
    // Six vertices a tile, counted in 32 bits: the most negative count on
    // either axis makes that 0 whatever the other is (no tile).
    int64_t total = columns == INT32_MIN || rows == INT32_MIN ? 0 : int64_t(columns) * rows, done = 0;
    while (done < total) {
        int64_t n = total - done;
        if (n * 6 > Batch_MaxVertices()) n = Batch_MaxVertices() / 6;
        auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, r->texture, FORMAT_PCT, int32_t(n * 6)));
        if (!v) return false;
        for (int64_t i = 0; i < n; ++i, ++done) {
            int32_t k = int32_t(done / rows), m = int32_t(done % rows);
            float x0 = x + e->targetX * xScale + k * W, x1 = x0 + e->targetWidth * xScale;
            float y0 = y + e->targetY * yScale + m * H, y1 = y0 + e->targetHeight * yScale;
            const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
            Write(v + i * 6, xs, ys, uL, vT, uR, vB, c);
        }
    }
    return true;
}

void Texture_MarkCornerIds(uint32_t (&c)[4])
{
    if (!ShaderCornerIds) return;
    // TL 0, TR 1, BR 2, BL 3 in bits 0 and 16.
    c[0] &= ~0x00010001u;
    c[1] = (c[1] & ~0x00010001u) | 0x1u;
    c[2] = (c[2] & ~0x00010001u) | 0x10000u;
    c[3] |= 0x00010001u;
}
