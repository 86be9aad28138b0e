// The scenery's model props: most draw one textured model about their own
// position in the same fixed order of transform and render-state calls, and
// their Create events only copy handles. Each prop's own values (what Create
// copies, which model and texture, height, scaling, turn, switches) are one
// row of the table in scenery_props.cpp.
#pragma once

#include <span>

#include "game/scenery/prop_fade.h"

namespace kwl {

// Render-state calls made right after the opening identity.
enum class PropSwitch : uint8_t { CullOff, CullOn, LightOn, BlendOff };
// How the drawing ends: back to the identity; or (tables, bench) alpha
// blending on and culling off with the prop's transform left in force; or
// nothing (the transform stays for what the caller draws next).
enum class PropEnd : uint8_t { Identity, BlendOnCullOff, Keep };

// One drawing of a model about the instance's position: the model is scaled,
// turned and placed at (x, y, h + sz * (d - h)).
struct PropDraw {
    Val model;
    Val texture;
    double h = 0;  // height of the turn point
    double d = 0;  // height passed to the model draw
    bool scaled = false;
    double sx = 1, sy = 1, sz = 1;
    double turn = 0;
    std::span<const PropSwitch> switches;
    bool alphaBracket = false;  // alpha blending off around the model draw only
    PropEnd end = PropEnd::Identity;
};
void Prop_Draw(Ctx& c, const PropDraw& p);

// Create of a table prop: copies its handles (and constants) in its order.
void Prop_Create(Ctx& c, int32_t object);
// Draw of a table prop, reading the instance's variables at this draw.
void Prop_DrawAs(Ctx& c, int32_t object);

}  // namespace kwl
