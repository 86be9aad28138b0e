// obj_firecracker Alarm 0: a pop while the fuse burns (on the ground, or anywhere once it struck an enemy).
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_firecracker_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double t = Get(c, V::timey).real();
    if (!Projectile_Paused() && (Is(Get(c, V::hit), 1) || Is(Get(c, V::z), 0)) &&
        Lt(t, Get(c, V::timey_max).real())) {
        // Stopped dead, then kicked along the axis it had when the pop began.
        SetB(c, KWL_BVAR("phy_angular_velocity"), 0);
        Lobbed_StopVelocity(c);
        const Val spin = Random(c, 2);
        Lobbed_AngularImpulse(c, (spin - Val(1)) * Val(100));
        const Val kick = Random(c, 2);
        Lobbed_LocalImpulse(c, (kick - Val(1)) * Val(350), 0);
        c.At(4);
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound"), {Snd::snd_firecracker_pop, 0, 0});
        const Val pitch = Val(0.8) + Random(c, 0.4);
        CallBuiltin(c, KWL_BUILTIN("audio_sound_pitch"), {Snd::snd_firecracker_pop, pitch});
        c.At(5);
        const Val ry = Random(c, 24);
        const Val rx = Random(c, 24);
        const Val flash = InstanceCreate(c, X(c) - 12 + rx.real(), Y(c) - 12 + ry.real(), Obj::obj_explosion);
        for (With w(c, flash.i32()); w; w.Next()) {
            Set(c, V::size, 11);
            Set(c, V::z, GetOther(c, V::z) + Val(4));
            Set(c, V::my_tex, Texture(c, Bg::bg_red2));
        }
        c.At(6);
        CallScript(c, Scr::scr_explode_dmg, {SuperpowerActive(35) ? 7.5 : 5.5, 30, 30});
    }
    c.At(7);
    SetAlarm(c, 0, 11);
}
