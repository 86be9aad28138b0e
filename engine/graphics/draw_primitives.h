// The immediate 2D drawing core: the draw colour and alpha that every 2D
// drawing operation reads, the circle precision with its sine and cosine
// tables, points, lines, triangles, rectangles, ellipses, rounded rectangles,
// arrows, buttons and health bars written straight into the vertex batch, and
// the user primitive that scripts build vertex by vertex.
#pragma once

#include <cstdint>

#include "engine/graphics/batcher.h"

// The draw colour as a vertex colour word (ARGB) with the draw alpha on top.
extern uint32_t DrawColourWord;
extern uint32_t DrawAlphaByte;
// Added to primitive coordinates as each primitive says (reset to 1 whenever
// the projection takes its half-pixel shift).
extern float PrimitiveOffsetX, PrimitiveOffsetY;
extern int32_t CirclePrecision;
extern float CircleCosTable[65];
extern float CircleSinTable[65];

constexpr int32_t USER_PRIMITIVE_CAPACITY = 1001;
struct TPageEntry;
struct UserPrimitiveRecord {
    int32_t kind;
    int32_t textureId;      // -1 none
    TPageEntry* entry;      // null unless a page entry was given
    float pageWidth, pageHeight;
    int32_t count;
    VertexPCT vertices[USER_PRIMITIVE_CAPACITY];
};
extern UserPrimitiveRecord UserPrimitive;

// ---- Colour state --------------------------------------------------------------
uint32_t Draw_MakeColour(int32_t r, int32_t g, int32_t b);
void Draw_SetColour(uint32_t colour);
void Draw_SetAlpha(float alpha);
// The engine colour with the alpha byte kept in bits 24-31.
uint32_t Draw_GetColour();
float Draw_GetAlpha();
// Clears the current render target (colour with alpha in the top byte), depth and stencil.
void Draw_Clear(uint32_t colour);
void Draw_ClearAlpha(uint32_t colour, float alpha);
// A colour argument with the current alpha, as a vertex colour word.
uint32_t Draw_ColourWord(uint32_t colour);

// ---- Circle precision ----------------------------------------------------------
// 4..64, rounded down to a multiple of 4.
void Draw_SetCirclePrecision(int32_t precision);
void Draw_ResetCirclePrecision();

// ---- Primitives (colour arguments are engine colours; the draw alpha applies) ---
void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t c);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void Draw_LineWidth(float x1, float y1, float x2, float y2, float w);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline);
// Centre and edge are vertex colour words.
void Draw_EllipseGradient(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline);
void Draw_Circle(float x, float y, float r, bool outline);
void Draw_CircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void Draw_RoundRectGradient(float x1, float y1, float x2, float y2, float xrad, float yrad, uint32_t centre,
                            uint32_t edge, bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float xrad, float yrad, uint32_t c1, uint32_t c2,
                          bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
void Draw_HealthBar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min, uint32_t mid,
                    uint32_t max, int32_t direction, bool showBack, bool showBorder);

// ---- User primitive ------------------------------------------------------------
// texture: a texture id, -1 for none, or a TPageEntry reference (above 0x4000);
// anything else is the fatal "Illegal texture supplied.".
void Draw_PrimitiveBegin(int32_t kind, intptr_t texture);
void Draw_PrimitiveVertex(float x, float y);
void Draw_PrimitiveVertexColour(float x, float y, uint32_t colour, float alpha);
void Draw_PrimitiveVertexTexture(float x, float y, float u, float v);
void Draw_PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void Draw_PrimitiveEnd();
