// The calls the menu's front pages (title, main list, map, difficulty,
// READY?) draw with: one short call per drawing built-in, each argument a
// script value so that arithmetic on a variable that holds no number is
// reported as the script would report it.
#pragma once

#include "game/menu/draw/mm_draw.h"

namespace mm_draw::front {

inline constexpr int32_t FaLeft = 0, FaCenter = 1, FaRight = 2;

inline Val X(Ctx& c) { return GetB(c, KWL_BVAR("x")); }
inline Val Y(Ctx& c) { return GetB(c, KWL_BVAR("y")); }
inline Val IconOf(VariableId icon) { return GetOf(Obj::obj_ctrlp, icon); }

inline void Font(Ctx& c, int32_t font) { CallBuiltin(c, KWL_BUILTIN("draw_set_font"), {font}); }
inline void Translate(Ctx& c, const Val& x, const Val& y, const Val& z)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
}

// Rotations about y and x by 90 and about z by `turn`, a uniform scaling and
// a translation, added to whatever transform is in force. With a
// translation line, the rotations and the scaling are the four statements
// from `rotationLine` on, or (without one) the four just before the
// translation's.
inline void AddUpright(Ctx& c, const Val& turn, double scale, const Val& tx, const Val& ty, const Val& tz,
                       int32_t translationLine = 0, int32_t rotationLine = 0)
{
    const int32_t first = rotationLine ? rotationLine : translationLine - 4;
    const auto at = [&](int32_t k) {
        if (translationLine) c.At(first + k);
    };
    at(0);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    at(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    at(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {turn});
    at(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scale, scale, scale});
    if (translationLine) c.At(translationLine);
    Translate(c, tx, ty, tz);
}
// The same built anew from the identity.
inline void Upright(Ctx& c, const Val& turn, double scale, const Val& tx, const Val& ty, const Val& tz,
                    int32_t translationLine = 0, int32_t rotationLine = 0)
{
    Identity(c);
    AddUpright(c, turn, scale, tx, ty, tz, translationLine, rotationLine);
}

inline void Text(Ctx& c, const Val& x, const Val& y, const Val& text, const Val& xs, const Val& ys)
{
    CallBuiltin(c, KWL_BUILTIN("draw_text_transformed"), {x, y, text, xs, ys, 0});
}
inline void Sprite(Ctx& c, const Val& sprite, const Val& frame, const Val& x, const Val& y, const Val& xs,
                   const Val& ys, const Val& colour, const Val& alpha)
{
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"), {sprite, frame, x, y, xs, ys, 0, colour, alpha});
}

// The lighting switch before a selectable line: off under the cursor, on
// for every other line (also when the cursor holds no number).
inline void CursorLighting(Ctx& c, const Val& cursor, int32_t line) { Lighting(c, Eq(cursor, Val(line)) ? 0 : 1); }

}  // namespace mm_draw::front
