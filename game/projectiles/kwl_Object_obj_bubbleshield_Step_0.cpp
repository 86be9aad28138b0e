// obj_bubbleshield Step: ages and pops at the end of its life; grows, then
// pulses; pops the nearest goo ball in reach and shrinks the nearest puddle.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

// The nearest instance of `object` when its mask meets the circle, else noone.
static int32_t Shield_Reach(Ctx& c, int32_t object, double radius)
{
    const double x = X(c);
    const double y = Y(c);
    const Val near = CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, object});
    return CallBuiltin(c, KWL_BUILTIN("collision_circle"), {x, y, radius, near, 1, 0}).i32();
}

void kwl_Object_obj_bubbleshield_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::timer, Get(c, V::timer) - Val(1));
    if (!Gt(Get(c, V::timer).real(), 1)) InstanceDestroy(c);
    c.At(3);
    if (!Gt(Get(c, V::timer).real(), 30)) Set(c, V::my_tex_glow, Lob_GlowTexture(c));
    c.At(4);
    if (Is(Get(c, V::born), 0)) {
        if (Lt(Get(c, V::grow).real(), 1))
            Set(c, V::grow, Get(c, V::grow) + Val(0.05));
        else
            Set(c, V::born, 1);
    }
    c.At(5);
    const int32_t ball = Shield_Reach(c, Obj::obj_gooball, 110);
    if (ball != TARGET_NOONE) {
        for (With w(c, ball); w; w.Next()) {
            Set(c, V::no_goop, 1);
            InstanceDestroy(c);
        }
    }
    c.At(6);
    const int32_t puddle = Shield_Reach(c, Obj::obj_goop, 150);
    if (puddle != TARGET_NOONE) {
        for (With w(c, puddle); w; w.Next()) {
            SetB(c, KWL_BVAR("image_xscale"), GetB(c, KWL_BVAR("image_xscale")) - Val(0.2));
            SetB(c, KWL_BVAR("image_yscale"), GetB(c, KWL_BVAR("image_yscale")) - Val(0.2));
        }
    }
    c.At(7);
    Enemy_TakePhysicsPosition(c);
    c.At(8);
    if (!Is(Get(c, V::born), 1)) return;
    const double pulse = Get(c, V::pulse).real();
    const Val change = Val(0.05) - Val(0.01) * Val(std::fabs(1 - pulse));
    if (Is(Get(c, V::pulsedir), 1)) {
        if (Lt(pulse, 1))
            Set(c, V::pulse, Get(c, V::pulse) + change);
        else
            Set(c, V::pulsedir, -1);
    } else if (Is(Get(c, V::pulsedir), -1)) {
        if (Gt(pulse, 0))
            Set(c, V::pulse, Get(c, V::pulse) - change);
        else
            Set(c, V::pulsedir, 1);
    }
    Set(c, V::grow, Val(1) + Val(0.02) * Get(c, V::pulse));
}
