#include "engine/graphics/draw_primitives.h"

#include <cmath>
#include <cstring>

#include "engine/assets/texture.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/runtime/error_report.h"

uint32_t DrawColourWord = 0xFF000000u;
uint32_t DrawAlphaByte = 255;
float PrimitiveOffsetX = 1.0f, PrimitiveOffsetY = 1.0f;
int32_t CirclePrecision = 24;
float CircleCosTable[65];
float CircleSinTable[65];
UserPrimitiveRecord UserPrimitive = {0, -1, nullptr, 0.0f, 0.0f, 0, {}};

namespace {

// The tables hold the default precision before any drawing, even in programs
// that never run the run-time initialisation (tools, tests).
const bool TablesReady = [] {
    Draw_ResetCirclePrecision();
    return true;
}();

BackendTexture* White()
{
    return WhiteTexture >= 0 ? Texture_GetHandle(WhiteTexture) : nullptr;
}

float OffX(float x) { return x + PrimitiveOffsetX; }
float OffY(float y) { return y + PrimitiveOffsetY; }

VertexPC* ReservePC(int32_t type, int32_t n)
{
    return static_cast<VertexPC*>(Batch_Reserve(type, White(), FORMAT_PC, n));
}

VertexPCT* ReservePCT(int32_t type, int32_t n)
{
    return static_cast<VertexPCT*>(Batch_Reserve(type, White(), FORMAT_PCT, n));
}

void PutPC(VertexPC& v, float x, float y, uint32_t colour) { v = VertexPC{x, y, Draw_Depth, colour}; }
void PutPCT(VertexPCT& v, float x, float y, uint32_t colour) { v = VertexPCT{x, y, Draw_Depth, colour, 0.0f, 0.0f}; }

// A whole-number edge moves by the float 0.01 so that it does not fall on a
// pixel boundary.
float NudgeWhole(float v)
{
    return std::floor(v) == v ? v + 0.01f : v;
}

void LineWidthWords(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2)
{
    x1 = OffX(x1), y1 = OffY(y1), x2 = OffX(x2), y2 = OffY(y2);
    float dx = x2 - x1, dy = y2 - y1;
    float len = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (len == 0.0f) return;
    float half = w * 0.5f;
    float t = dy * half / len, u = dx * half / len;
    VertexPC* v = ReservePC(DEVPRIM_TRIANGLEFAN, 4);
    if (!v) return;
    PutPC(v[0], x1 - t, y1 + u, c1);
    PutPC(v[1], x2 - t, y2 + u, c2);
    PutPC(v[2], x2 + t, y2 - u, c2);
    PutPC(v[3], x1 + t, y1 - u, c1);
}

void TriangleWords(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3,
                   bool outline)
{
    VertexPCT* v = outline ? ReservePCT(DEVPRIM_LINESTRIP, 4) : ReservePCT(DEVPRIM_TRIANGLELIST, 3);
    if (!v) return;
    PutPCT(v[0], OffX(x1), OffY(y1), c1);
    PutPCT(v[1], OffX(x2), OffY(y2), c2);
    PutPCT(v[2], OffX(x3), OffY(y3), c3);
    if (outline) PutPCT(v[3], OffX(x1), OffY(y1), c1);
}

void RectangleWords(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                    bool outline)
{
    VertexPCT* v = ReservePCT(outline ? DEVPRIM_LINESTRIP : DEVPRIM_TRIANGLEFAN, 5);
    if (!v) return;
    x2 = OffX(x2), y2 = OffY(y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x2 = NudgeWhole(x2);
    y2 = NudgeWhole(y2);
    PutPCT(v[0], x1, y1, c1);
    PutPCT(v[1], x2, y1, c2);
    PutPCT(v[2], x2, y2, c3);
    PutPCT(v[3], x1, y2, c4);
    PutPCT(v[4], x1, y1, c1);
}

}  // namespace

// ---- Colour state ------------------------------------------------------------------

uint32_t Draw_MakeColour(int32_t r, int32_t g, int32_t b)
{
    return uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16;
}

void Draw_SetColour(uint32_t colour)
{
    DrawColourWord = Colour_ToARGB(colour, DrawAlphaByte);
}

void Draw_SetAlpha(float alpha)
{
    if (alpha > 1.0f) alpha = 1.0f;
    else if (alpha < 0.0f) alpha = 0.0f;
    DrawAlphaByte = static_cast<uint32_t>(alpha * 255.0f);
    DrawColourWord = (DrawColourWord & 0xFFFFFFu) | DrawAlphaByte << 24;
}

uint32_t Draw_GetColour()
{
    uint32_t w = DrawColourWord;
    return (w >> 16 & 0xFF) | (w & 0xFF00u) | (w & 0xFF) << 16 | (w & 0xFF000000u);
}

float Draw_GetAlpha()
{
    return static_cast<float>(DrawAlphaByte / 255.0);
}

uint32_t Draw_ColourWord(uint32_t colour)
{
    return Colour_ToARGB(colour, DrawAlphaByte);
}

void Draw_Clear(uint32_t colour)
{
    Batch_Submit();
    Device_Clear(colour, 1.0f, 7);
}

void Draw_ClearAlpha(uint32_t colour, float alpha)
{
    Draw_Clear(colour | Colour_UnitToByte(alpha) << 24);
}

// ---- Circle precision --------------------------------------------------------------

void Draw_SetCirclePrecision(int32_t precision)
{
    if (precision < 4) precision = 4;
    if (precision > 64) precision = 64;
    precision = precision / 4 * 4;
    CirclePrecision = precision;
    for (int32_t i = 0; i <= precision; ++i) {
        float angle = static_cast<float>((2.0L * i * 3.1415927410125732L) / precision);
        CircleCosTable[i] = static_cast<float>(std::cos(angle));
        CircleSinTable[i] = static_cast<float>(std::sin(angle));
    }
}

void Draw_ResetCirclePrecision()
{
    Draw_SetCirclePrecision(24);
}

// ---- Primitives --------------------------------------------------------------------

void Draw_Point(float x, float y)
{
    VertexPC* v = ReservePC(DEVPRIM_POINTLIST, 1);
    if (v) PutPC(v[0], OffX(x), OffY(y), DrawColourWord);
}

void Draw_PointColour(float x, float y, uint32_t c)
{
    VertexPC* v = ReservePC(DEVPRIM_POINTLIST, 1);
    if (v) PutPC(v[0], OffX(x), OffY(y), Draw_ColourWord(c));
}

void Draw_Line(float x1, float y1, float x2, float y2)
{
    VertexPC* v = ReservePC(DEVPRIM_LINELIST, 2);
    if (!v) return;
    PutPC(v[0], OffX(x1), OffY(y1), DrawColourWord);
    PutPC(v[1], OffX(x2), OffY(y2), DrawColourWord);
}

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2)
{
    VertexPC* v = ReservePC(DEVPRIM_LINELIST, 2);
    if (!v) return;
    PutPC(v[0], OffX(x1), OffY(y1), Draw_ColourWord(c1));
    PutPC(v[1], OffX(x2), OffY(y2), Draw_ColourWord(c2));
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float w)
{
    LineWidthWords(x1, y1, x2, y2, w, DrawColourWord, DrawColourWord);
}

void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2)
{
    LineWidthWords(x1, y1, x2, y2, w, Draw_ColourWord(c1), Draw_ColourWord(c2));
}

void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline)
{
    TriangleWords(x1, y1, x2, y2, x3, y3, DrawColourWord, DrawColourWord, DrawColourWord, outline);
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline)
{
    TriangleWords(x1, y1, x2, y2, x3, y3, Draw_ColourWord(c1), Draw_ColourWord(c2), Draw_ColourWord(c3), outline);
}

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const uint32_t c = DrawColourWord;
    if (!outline) {
        // The left and top edges take no offset, the right and bottom ones do,
        // so the filled rectangle covers both corner pixels.
        VertexPCT* v = ReservePCT(DEVPRIM_TRIANGLELIST, 6);
        if (!v) return;
        float r = OffX(x2), b = OffY(y2);
        PutPCT(v[0], x1, y1, c);
        PutPCT(v[1], r, y1, c);
        PutPCT(v[2], r, b, c);
        PutPCT(v[3], r, b, c);
        PutPCT(v[4], x1, b, c);
        PutPCT(v[5], x1, y1, c);
        return;
    }
    float l = OffX(x1), t = OffY(y1), r = OffX(x2), b = OffY(y2);
    VertexPCT* v = ReservePCT(DEVPRIM_LINESTRIP, 5);
    if (!v) return;
    PutPCT(v[0], l, t, c);
    PutPCT(v[1], r, t, c);
    PutPCT(v[2], r, b, c);
    PutPCT(v[3], l, b, c);
    PutPCT(v[4], l, t, c);
    // Line strips leave out their last pixel: the corners are drawn as points.
    v = ReservePCT(DEVPRIM_POINTLIST, 4);
    if (!v) return;
    PutPCT(v[0], l, t, c);
    PutPCT(v[1], r, t, c);
    PutPCT(v[2], r, b, c);
    PutPCT(v[3], l, b, c);
}

void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline)
{
    RectangleWords(x1, y1, x2, y2, Draw_ColourWord(c1), Draw_ColourWord(c2), Draw_ColourWord(c3), Draw_ColourWord(c4),
                   outline);
}

void Draw_EllipseGradient(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline)
{
    const int32_t n = CirclePrecision;
    x1 = OffX(x1), y1 = OffY(y1), x2 = OffX(x2), y2 = OffY(y2);
    float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
    float rx = std::fabs((x1 - x2) * 0.5f), ry = std::fabs((y1 - y2) * 0.5f);
    if (outline) {
        VertexPC* v = ReservePC(DEVPRIM_LINESTRIP, n + 1);
        if (!v) return;
        for (int32_t i = 0; i <= n; ++i)
            PutPC(v[i], cx + CircleCosTable[i] * rx, cy + CircleSinTable[i] * ry, edge);
        return;
    }
    VertexPC* v = ReservePC(DEVPRIM_TRIANGLELIST, 3 * n);
    if (!v) return;
    for (int32_t i = 0; i < n; ++i) {
        PutPC(v[3 * i], cx, cy, centre);
        PutPC(v[3 * i + 1], cx + CircleCosTable[i] * rx, cy + CircleSinTable[i] * ry, edge);
        PutPC(v[3 * i + 2], cx + CircleCosTable[i + 1] * rx, cy + CircleSinTable[i + 1] * ry, edge);
    }
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline)
{
    Draw_EllipseGradient(x1, y1, x2, y2, DrawColourWord, DrawColourWord, outline);
}

void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline)
{
    Draw_EllipseGradient(x1, y1, x2, y2, Draw_ColourWord(c1), Draw_ColourWord(c2), outline);
}

void Draw_Circle(float x, float y, float r, bool outline)
{
    Draw_EllipseGradient(x - r, y - r, x + r, y + r, DrawColourWord, DrawColourWord, outline);
}

void Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline)
{
    Draw_EllipseGradient(x - r, y - r, x + r, y + r, Draw_ColourWord(c1), Draw_ColourWord(c2), outline);
}

void Draw_RoundRectGradient(float x1, float y1, float x2, float y2, float xrad, float yrad, uint32_t centre,
                            uint32_t edge, bool outline)
{
    const int32_t n = CirclePrecision, q = n / 4;
    VertexPCT* v = ReservePCT(outline ? DEVPRIM_LINESTRIP : DEVPRIM_TRIANGLEFAN, n + 6);
    if (!v) return;
    x1 = OffX(x1), y1 = OffY(y1), x2 = OffX(x2), y2 = OffY(y2);
    float w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    if (xrad > w) xrad = w;
    if (yrad > h) yrad = h;
    float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
    float ax = w * 0.5f - xrad * 0.5f, ay = h * 0.5f - yrad * 0.5f;
    float hx = xrad * 0.5f, hy = yrad * 0.5f;
    int32_t k = 0;
    PutPCT(v[k++], cx, cy, centre);
    const float corners[4][2] = {{cx + ax, cy + ay}, {cx - ax, cy + ay}, {cx - ax, cy - ay}, {cx + ax, cy - ay}};
    for (int32_t arc = 0; arc < 4; ++arc)
        for (int32_t i = arc * q; i <= (arc + 1) * q; ++i)
            PutPCT(v[k++], corners[arc][0] + CircleCosTable[i] * hx, corners[arc][1] + CircleSinTable[i] * hy, edge);
    v[k] = v[1];
    if (outline) v[0] = v[1];
}

void Draw_RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, bool outline)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Draw_RoundRectGradient(x1, y1, NudgeWhole(x2), NudgeWhole(y2), xrad, yrad, DrawColourWord, DrawColourWord,
                           outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float xrad, float yrad, uint32_t c1, uint32_t c2,
                          bool outline)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    Draw_RoundRectGradient(x1, y1, NudgeWhole(x2), NudgeWhole(y2), xrad, yrad, Draw_ColourWord(c1),
                           Draw_ColourWord(c2), outline);
}

void Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    float dx = x2 - x1, dy = y2 - y1;
    float len = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (len == 0.0f) return;
    if (size > len) size = len;
    const uint32_t c = DrawColourWord;
    VertexPC* shaft = ReservePC(DEVPRIM_LINELIST, 2);
    if (shaft) {
        PutPC(shaft[0], OffX(x1), OffY(y1), c);
        PutPC(shaft[1], OffX(x2), OffY(y2), c);
    }
    float l = size * dx / len, g = size * dy / len;
    VertexPCT* head = ReservePCT(DEVPRIM_TRIANGLELIST, 3);
    if (!head) return;
    PutPCT(head[0], OffX(x2 - l - g / 3.0f), OffY(y2 - g + l / 3.0f), c);
    PutPCT(head[1], OffX(x2), OffY(y2), c);
    PutPCT(head[2], OffX(x2 - l + g / 3.0f), OffY(y2 - g - l / 3.0f), c);
}

void Draw_Button(float x1, float y1, float x2, float y2, bool up)
{
    const uint32_t grey = 0x808080, white = 0xFFFFFF;
    uint32_t topLeft = up ? white : grey, bottomRight = up ? grey : white;
    Draw_TriangleColour(x1, y1, x2, y1, x1, y2, topLeft, topLeft, topLeft, false);
    Draw_TriangleColour(x1, y2, x2, y1, x2, y2, bottomRight, bottomRight, bottomRight, false);
    Draw_Rectangle(x1 + 2.0f, y1 + 2.0f, x2 - 2.0f, y2 - 2.0f, false);
}

void Draw_HealthBar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min, uint32_t mid,
                    uint32_t max, int32_t direction, bool showBack, bool showBorder)
{
    if (showBack) {
        Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    if (amount < 0.0f) amount = 0.0f;
    if (amount > 100.0f) amount = 100.0f;
    if (amount == 0.0f) return;
    float f = amount / 100.0f;
    switch (direction) {
    case 1: x1 = x2 - (x2 - x1) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 - (y2 - y1) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
    }
    uint32_t c = amount <= 50.0f ? Colour_LerpRGB(min, mid, amount / 50.0) : Colour_LerpRGB(mid, max, (amount - 50.0) / 50.0);
    Draw_RectangleColour(x1, y1, x2, y2, c, c, c, c, false);
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

// ---- User primitive ----------------------------------------------------------------

void Draw_PrimitiveBegin(int32_t kind, intptr_t texture)
{
    UserPrimitiveRecord& p = UserPrimitive;
    p.count = 0;
    p.kind = kind;
    p.entry = nullptr;
    p.textureId = -1;
    // A valid id stays one whatever its size (past 16384 textures too); only
    // a value that is no id is looked at as an entry.
    if (texture == -1 || (texture >= 0 && texture <= INT32_MAX && Texture_IsValid(int32_t(texture)))) {
        p.textureId = int32_t(texture);
        return;
    }
    // A larger value that names no entry is refused as a small one is,
    // rather than being followed as an address.
    p.entry = texture > 0x4000 ? TPageEntry_FromValue(texture) : nullptr;
    if (!p.entry) {
        Error_ReportRuntime("Illegal texture supplied.", true);
        return;
    }
    p.textureId = p.entry->textureId;
    // An entry whose page has no texture has no size (reading one would
    // fault): its vertices keep u and v as given and draw untextured.
    BackendTexture* handle = Texture_GetHandle(p.textureId);
    p.pageWidth = handle ? float(handle->width) : 0.0f;
    p.pageHeight = handle ? float(handle->height) : 0.0f;
}

namespace {

// Only coordinates a vertex is given are mapped onto the entry's rectangle:
// a vertex without them keeps u 0, v 0 (the page's corner).
void AppendUserVertex(float x, float y, uint32_t colour, float u, float v, bool mapped)
{
    UserPrimitiveRecord& p = UserPrimitive;
    if (p.count > USER_PRIMITIVE_CAPACITY - 1) return;
    if (mapped && p.entry && p.pageWidth > 0.0f && p.pageHeight > 0.0f) {
        u = static_cast<float>(p.entry->targetWidth * u + p.entry->sourceX) / p.pageWidth;
        v = static_cast<float>(p.entry->targetHeight * v + p.entry->sourceY) / p.pageHeight;
    }
    p.vertices[p.count++] = VertexPCT{x, y, Draw_Depth, colour, u, v};
}

}  // namespace

void Draw_PrimitiveVertex(float x, float y)
{
    AppendUserVertex(x, y, DrawColourWord, 0.0f, 0.0f, false);
}

void Draw_PrimitiveVertexColour(float x, float y, uint32_t colour, float alpha)
{
    AppendUserVertex(x, y, Colour_ToARGB(colour, Colour_UnitToByte(alpha)), 0.0f, 0.0f, false);
}

void Draw_PrimitiveVertexTexture(float x, float y, float u, float v)
{
    AppendUserVertex(x, y, DrawColourWord, u, v, true);
}

void Draw_PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha)
{
    AppendUserVertex(x, y, Colour_ToARGB(colour, Colour_UnitToByte(alpha)), u, v, true);
}

void Draw_PrimitiveEnd()
{
    const UserPrimitiveRecord& p = UserPrimitive;
    const int32_t n = p.count;
    int32_t primitives = 0;
    switch (p.kind) {
    case 1: primitives = n; break;
    case 2: primitives = n / 2; break;
    case 3: primitives = n - 1; break;
    case 4: primitives = n / 3; break;
    case 5:
    case 6: primitives = n - 2; break;
    default: return;
    }
    if (primitives < 1) return;
    BackendTexture* texture = Texture_IsValid(p.textureId) ? Texture_GetHandle(p.textureId) : nullptr;
    void* out = Batch_Reserve(p.kind, texture, FORMAT_PCT, n);
    if (out) std::memcpy(out, p.vertices, sizeof(VertexPCT) * size_t(n));
}
