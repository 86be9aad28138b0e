// What the wizard's bolt, the wizard boss's big bolt and the alien boss's bolt
// share: their start, their per-step push and fade, the impact on walls and
// boomboxes, the shield, the player hit and the sword parry.
#pragma once

#include "game/projectiles/projectile_common.h"

namespace kwl {

// How a bolt hurts a player it touches.
struct BoltPlayerHit {
    double damage;
    double knock;        // times the offset from the bolt to the player
    bool knockFirst;     // the push before the hit sound
    bool strafe;         // a bot is told to strafe
};

// image_alpha, timey, z, hit, dead and the white core, in that order.
void Bolt_Create(Ctx& c, double life, double z);
// The push along the nose, the fade (faster once spent or parried) and the end.
// The big bolt steers and spins between the age and the push.
void Bolt_Step(Ctx& c, bool homing);
// A wall, house, breakable or boombox: the shared impact sound while live,
// the boombox's loss of play time, then spent with little life left.
void Bolt_Impact(Ctx& c, double boomboxDamage);
// A bubble shield after the fifth step: spent, red, five dust puffs.
void Bolt_Shield(Ctx& c);
// A player after the fifth step: spent, red, three dust puffs; a player up
// and not hurt is hurt.
void Bolt_Player(Ctx& c, const BoltPlayerHit& hit);
// A fast sword parries a bolt once; the big bolt is also broken after its
// fifth step.
void Bolt_Sword(Ctx& c, bool breaks);
// The big bolt struck by a player's projectile or shield after its fifth step.
void Bolt_Break(Ctx& c);

// Draw, first: turned by angle() about the vertical through (x, y), unlit,
// at the bolt's alpha, normal blending: the state the core is drawn in.
template <typename Angle>
void Bolt_DrawCoreState(Ctx& c, double x, double y, Angle angle)
{
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {angle()});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Alpha(c)});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    c.At(10);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
}
// Then additive blending for the glow, and its six sizes, base + random(range)
// each, drawn in order.
void Bolt_DrawGlowState(Ctx& c, double base, double range, double (&sizes)[6]);
// Last: alpha 1, normal blending, lit, the identity transform.
void Bolt_DrawEnd(Ctx& c);

}  // namespace kwl
