// The Step the houses, generic walls and the school facade share: follow
// the body, and fade to 0.4 while a player stands in the prop's fade zone.
#pragma once

#include "game/pickups/pickup_common.h"
#include "game/waves/enemy_common.h"

namespace kwl {

// The fade alone (the toll booth's Step): 0.05 a step toward 0.4 while
// fdout is 1, else back toward 1.
inline void Prop_Fade(Ctx& c)
{
    BuiltinVar& alpha = KWL_BVAR("image_alpha");
    const double level = GetB(c, alpha).real();
    if (Is(Get(c, V::fdout), 1)) {
        if (Gt(level, 0.4)) SetB(c, alpha, level - 0.05);
    } else if (Lt(level, 1)) {
        SetB(c, alpha, level + 0.05);
    }
}

inline void Prop_FadeStep(Ctx& c)
{
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    c.At(2);
    Prop_Fade(c);
}

// Draw: the look of a faded prop (below full alpha, the camera not
// first-person): it only darkens what lies behind it, grey or rock
// flickering while the fade runs and grey once it is done; else its own
// texture, with no alpha blending.
inline void Prop_FadedLook(Ctx& c)
{
    const double alpha = GetB(c, KWL_BVAR("image_alpha")).real();
    if (Lt(alpha, 1) && Is(GetOf(Obj::obj_ctrl, V::cam_fpsmode), 0)) {
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {3});
        CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
        if (Gt(alpha, 0.4)) {
            const Val look = Choose(c, {Bg::bg_gray33, Bg::bg_rock});
            Set(c, V::tex, Texture(c, look.i32()));
        } else {
            Set(c, V::tex, Texture(c, Bg::bg_gray66));
        }
    } else {
        CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
        Set(c, V::tex, Get(c, V::my_tex));
    }
}

// After the model: alpha 1, normal blending, lit, alpha blending on.
inline void Prop_FadedLookEnd(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
}

// The opening of a still prop's or toy's Draw: the identity transform,
// culling off, texture repeat on.
inline void Prop_DrawBegin(Ctx& c)
{
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
}

// A prop's model drawn as it is, unscaled and unturned at (x, y, 0): the
// sandbox and the water tower, each with its own model and texture.
inline void Prop_DrawAsIs(Ctx& c, VariableId model, VariableId texture)
{
    Prop_DrawBegin(c);
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, model), X(c), Y(c), 0, Get(c, texture)});
}

// The turn of a prop's model about its own position by its placed angle.
inline void Prop_TurnToBody(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

}  // namespace kwl
