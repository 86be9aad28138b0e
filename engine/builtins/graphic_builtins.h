// The Graphic group of built-in functions: draw colour and state, shapes and
// user primitives, text, sprites and backgrounds, textures, surfaces and
// screen captures, display and window, legacy tiles and skeletons. Each family
// keeps its rows in a file of its own; the group registers the 297 names in
// their fixed order. The direct entries are what compiled scripts call with
// plain arguments.
#pragma once

#include <cstdint>

#include "engine/builtins/builtin_rows.h"

struct CInstance;

void Graphic_RegisterBuiltins();

// The rows of each family (looked up by name while registering).
BuiltinRowSet DrawStateBuiltins_Rows();
BuiltinRowSet ShapeBuiltins_Rows();
BuiltinRowSet TextBuiltins_Rows();
BuiltinRowSet SpriteDrawBuiltins_Rows();
BuiltinRowSet TextureBuiltins_Rows();
BuiltinRowSet SurfaceBuiltins_Rows();
BuiltinRowSet DisplayBuiltins_Rows();
BuiltinRowSet TileBuiltins_Rows();
BuiltinRowSet SkeletonBuiltins_Rows();

// Direct entries.
int32_t Graphic_MakeColourRgb(int32_t r, int32_t g, int32_t b);
void Graphic_SetBlendMode(int32_t mode);
void Graphic_SetFont(int32_t font);
void Graphic_SetHAlign(int32_t align);
void Graphic_SetVAlign(int32_t align);
void Graphic_DrawSpriteExt(CInstance* self, int32_t sprite, int32_t subimg, float x, float y, float xscale,
                           float yscale, float angle, int32_t colour, float alpha);

// Switches of the group.
extern bool VectorSpriteAntialias;   // draw_enable_swf_aa
extern float VectorSpriteAALevel;    // draw_set_swf_aa_level, 0..1

// The sub-image argument (argument 1) of the sprite rows: a negative one is
// the caller's image_index rounded down.
int32_t Graphic_SubImage(CInstance* self, RValue* args);

// A new one-row array of reals as the result.
void Graphic_ResultRealArray(RValue& result, const double* values, int32_t count);

// The text of any value in a new buffer (Mem_Alloc; the caller frees it with
// Mem_Free): integral reals without decimals, other reals with two.
void Value_ToTextBuffer(const RValue* value, int32_t initialCapacity, char** out);
