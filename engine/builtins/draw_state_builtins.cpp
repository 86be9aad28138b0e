// Colour, alpha, blend and draw-state built-ins of the Graphic group, and the
// group's drawing switches.
#include "engine/assets/texture.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/gpu_state.h"
#include "engine/runtime/argument.h"
#include "engine/world/game_step.h"

bool VectorSpriteAntialias = false;
float VectorSpriteAALevel = 1.0f;

namespace {

void SetReal(RValue& result, double d) { result = Value_Real(d); }

// Channel bytes of a colour with the sign of the colour (truncating arithmetic).
double ChannelOf(int32_t colour, int32_t divisor) { return double((colour / divisor) % 256); }

void SetColour(RValue&, CInstance*, CInstance*, int, RValue* args) { Draw_SetColour(uint32_t(VTGI32(args, 0))); }
void SetAlpha(RValue&, CInstance*, CInstance*, int, RValue* args) { Draw_SetAlpha(VTGF(args, 0)); }
void GetColour(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Draw_GetColour() & 0xFFFFFFu); }
void GetAlpha(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Draw_GetAlpha()); }

void MakeRgb(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, Graphic_MakeColourRgb(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2)));
}

void MakeHsv(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    ColourTriple hsv = Colour_MakeTriple(uint8_t(VTGI32(args, 0)), uint8_t(VTGI32(args, 1)), uint8_t(VTGI32(args, 2)));
    SetReal(result, double(Colour_FromHSV(hsv)));
}

void GetRed(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetReal(result, ChannelOf(VTGI32(args, 0), 1)); }
void GetGreen(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetReal(result, ChannelOf(VTGI32(args, 0), 256)); }
void GetBlue(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetReal(result, ChannelOf(VTGI32(args, 0), 65536)); }
void GetHue(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetReal(result, Colour_ToHSV(uint32_t(VTGI32(args, 0))).b0); }
void GetSaturation(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetReal(result, Colour_ToHSV(uint32_t(VTGI32(args, 0))).b1); }
void GetValue(RValue& result, CInstance*, CInstance*, int, RValue* args) { SetReal(result, Colour_ToHSV(uint32_t(VTGI32(args, 0))).b2); }

void Merge(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, double(Colour_Merge(uint32_t(VTGI32(args, 0)), uint32_t(VTGI32(args, 1)), VTGF(args, 2))));
}

void BlendMode(RValue&, CInstance*, CInstance*, int, RValue* args) { Graphic_SetBlendMode(VTGI32(args, 0)); }
void BlendModeExt(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Blend_SetFactors(uint32_t(VTGI32(args, 0)), uint32_t(VTGI32(args, 1)));
}
void ColourWrite(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Blend_SetColourWrite(VTGB(args, 0), VTGB(args, 1), VTGB(args, 2), VTGB(args, 3));
}
void AlphaTest(RValue&, CInstance*, CInstance*, int, RValue* args) { AlphaTest_SetEnable(VTGB(args, 0)); }
void AlphaTestRef(RValue&, CInstance*, CInstance*, int, RValue* args) { AlphaTest_SetRef(uint32_t(VTGI32(args, 0))); }
void GetAlphaTest(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, AlphaTest_GetEnable() ? 1 : 0); }
void GetAlphaTestRef(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, double(AlphaTest_GetRef())); }
void Clear(RValue&, CInstance*, CInstance*, int, RValue* args) { Draw_Clear(uint32_t(VTGI32(args, 0)) | 0xFF000000u); }
void ClearAlpha(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Draw_ClearAlpha(uint32_t(VTGI32(args, 0)), VTGF(args, 1));
}

void CirclePrecisionRow(RValue&, CInstance*, CInstance*, int, RValue* args) { Draw_SetCirclePrecision(VTGI32(args, 0)); }
void EnableDrawEvent(RValue&, CInstance*, CInstance*, int, RValue* args) { DrawEventsEnabled = VTGB(args, 0); }
void CornerIds(RValue&, CInstance*, CInstance*, int, RValue* args) { ShaderCornerIds = VTGB(args, 0); }
void SwfAA(RValue&, CInstance*, CInstance*, int, RValue* args) { VectorSpriteAntialias = VTGB(args, 0); }
void SwfAALevel(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    float level = VTGF(args, 0);
    VectorSpriteAALevel = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
}
void GetSwfAALevel(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, VectorSpriteAALevel); }

const BuiltinRow kRows[] = {
    {"draw_set_color", SetColour, 1, 0},
    {"draw_set_colour", SetColour, 1, 0},
    {"draw_set_alpha", SetAlpha, 1, 0},
    {"draw_get_color", GetColour, 0, 0},
    {"draw_get_colour", GetColour, 0, 0},
    {"draw_get_alpha", GetAlpha, 0, 0},
    {"make_color", MakeRgb, 3, 0},
    {"make_colour", MakeRgb, 3, 0},
    {"make_color_rgb", MakeRgb, 3, 0},
    {"make_colour_rgb", MakeRgb, 3, 0},
    {"make_color_hsv", MakeHsv, 3, 0},
    {"make_colour_hsv", MakeHsv, 3, 0},
    {"color_get_red", GetRed, 1, 0},
    {"colour_get_red", GetRed, 1, 0},
    {"color_get_green", GetGreen, 1, 0},
    {"colour_get_green", GetGreen, 1, 0},
    {"color_get_blue", GetBlue, 1, 0},
    {"colour_get_blue", GetBlue, 1, 0},
    {"color_get_hue", GetHue, 1, 0},
    {"colour_get_hue", GetHue, 1, 0},
    {"color_get_saturation", GetSaturation, 1, 0},
    {"colour_get_saturation", GetSaturation, 1, 0},
    {"color_get_value", GetValue, 1, 0},
    {"colour_get_value", GetValue, 1, 0},
    {"merge_color", Merge, 3, 0},
    {"merge_colour", Merge, 3, 0},
    {"draw_set_blend_mode", BlendMode, 1, 0},
    {"draw_set_blend_mode_ext", BlendModeExt, 2, 0},
    {"draw_set_color_write_enable", ColourWrite, 4, 0},
    {"draw_set_colour_write_enable", ColourWrite, 4, 0},
    {"draw_set_alpha_test", AlphaTest, 1, 0},
    {"draw_set_alpha_test_ref_value", AlphaTestRef, 1, 0},
    {"draw_get_alpha_test", GetAlphaTest, 0, 0},
    {"draw_get_alpha_test_ref_value", GetAlphaTestRef, 0, 0},
    {"draw_clear", Clear, 1, 0},
    {"draw_clear_alpha", ClearAlpha, 2, 0},
    {"draw_set_circle_precision", CirclePrecisionRow, 1, 0},
    {"draw_enable_drawevent", EnableDrawEvent, 1, 0},
    {"shader_enable_corner_id", CornerIds, 1, 0},
    {"draw_enable_swf_aa", SwfAA, 1, 0},
    {"draw_set_swf_aa_level", SwfAALevel, 1, 0},
    {"draw_get_swf_aa_level", GetSwfAALevel, 0, 0},
};

}  // namespace

BuiltinRowSet DrawStateBuiltins_Rows() { return BuiltinRows_Of(kRows); }

int32_t Graphic_MakeColourRgb(int32_t r, int32_t g, int32_t b)
{
    // Wraps in 32 bits with no masks: a red of 300 spills into green.
    return int32_t((uint32_t(b) << 16) + uint32_t(g) * 256u + uint32_t(r));
}

void Graphic_SetBlendMode(int32_t mode) { Blend_SetMode(mode); }
