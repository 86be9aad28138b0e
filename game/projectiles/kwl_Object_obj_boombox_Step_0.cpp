// obj_boombox Step: mutes the match music, counts down (winding the music
// down in the last 30 steps), drops, slides, and runs its ring and beat.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_boombox_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {GetOf(Obj::obj_ctrl, V::sfx_music), 0});
    c.At(2);
    Set(c, V::timer, Get(c, V::timer) - Val(1));
    if (!Gt(Get(c, V::timer).real(), 0)) InstanceDestroy(c);
    c.At(3);
    if (!Gt(Get(c, V::timer).real(), 30)) {
        Set(c, V::my_tex_glow, Lob_GlowTexture(c));
        Set(c, V::pitch, Get(c, V::pitch) - Val(0.02));
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {Get(c, V::sfx), Get(c, V::pitch)});
    }
    c.At(4);
    if (Gt(Get(c, V::z).real(), Get(c, V::z_floor).real())) {
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(2));
        Set(c, V::drop, Get(c, V::drop) - Val(0.05));
    } else {
        Set(c, V::z, Get(c, V::z_floor));
        Set(c, V::drop, 0);
    }
    c.At(5);
    Lob_SlowBody(c, 0.9);
    Enemy_TakePhysicsPosition(c);
    c.At(7);
    Set(c, V::b_spd, Get(c, V::b_spd) + Val(1));
    Set(c, V::b_z, Get(c, V::b_z) + Get(c, V::b_spd));
    Set(c, V::b_r2, Get(c, V::b_r2) + Get(c, V::b_spd));
    if (Gt(Get(c, V::b_z).real(), 500)) {
        Set(c, V::b_z, 0);
        Set(c, V::b_spd, 0);
        Set(c, V::b_r2, 15);
    }
    c.At(8);
    const double sz = Get(c, V::sz).real();
    if (Is(Get(c, V::pulse), 1)) {
        if (Lt(sz, 1))
            Set(c, V::sz, Get(c, V::sz) + Val(0.1));
        else
            Set(c, V::pulse, -1);
    } else if (Is(Get(c, V::pulse), -1)) {
        if (Gt(sz, 0)) {
            Set(c, V::sz, Get(c, V::sz) - Val(0.1));
        } else {
            Set(c, V::pulse, 1);
            InstanceCreate(c, X(c), Y(c), Obj::obj_musicfx);
        }
    }
}
