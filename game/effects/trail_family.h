// The trails (feet, fist, sword, bat, pillow, alien, blink): one fade, and a
// Draw that turns a model or a flat quad about (x, y), additive, unlit.
#pragma once

#include "game/effects/effects_common.h"

namespace kwl {

// Lowers image_alpha by fade in an unpaused step; ends the trail at 0.
void Trail_Step(Ctx& c, double fade);

enum class TrailAlpha { Own, Dimmed, Flicker };  // image_alpha, x 0.7, - 0.1 + random(0.1)

struct TrailLook {
    double turn;          // added to rot
    bool tint;            // draw_set_colour(my_col), then back to white
    bool alphaTest;       // switched on around the shape
    TrailAlpha alpha;
};

// Sets the transform and state, runs shape, then restores. scaling, when
// given, goes between the turn and the translation back.
template <typename Scale, typename Shape>
void Trail_Draw(Ctx& c, const TrailLook& look, Scale scaling, Shape shape)
{
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::rot) + Val(look.turn)});
    scaling();
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    const Val alpha = GetB(c, KWL_BVAR("image_alpha"));
    if (look.alpha == TrailAlpha::Own) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha});
    } else if (look.alpha == TrailAlpha::Dimmed) {
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha * Val(0.7)});
    } else {
        const Val flicker = Random(c, 0.1);
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {alpha - Val(0.1) + flicker});
    }
    if (look.alphaTest) CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    if (look.tint) CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::my_col)});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    shape();
    if (look.tint) CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    if (look.alphaTest) CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
}

inline void Trail_NoScaling() {}

// A flat quad (sword, bat, pillow) from (x + ax, y + ay, z + az) to
// (x + bx, y + by, z + bz) with a texture of obj_ctrlp.
void Trail_DrawQuad(Ctx& c, VariableId texture, double ax, double ay, double az, double bx, double by, double bz);

}  // namespace kwl
