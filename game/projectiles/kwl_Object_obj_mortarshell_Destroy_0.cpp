// obj_mortarshell Destroy: the explosion at its height: three flashes, a ring of
// eleven flame shots and eleven bullets, area damage and the blast sound.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const Val z = Get(c, V::z);
    const struct {
        int32_t object;
        double size, rate;
    } flashes[] = {{Obj::obj_explosion, 36, 4}, {Obj::obj_implosion, 48, 4}, {Obj::obj_explosion_special, 80, 8}};
    for (const auto& f : flashes) {
        const Val id = InstanceCreate(c, x, y, f.object);
        for (With w(c, id.i32()); w; w.Next()) {
            Set(c, V::z, z);
            Set(c, V::size, f.size);
            Set(c, V::rate, f.rate);
        }
    }
    c.At(4);
    // k runs to 10 inclusive: the first heading gets two flame shots.
    for (int k = 0; k <= 10; ++k) {
        const Val flame = InstanceCreate(c, x, y, Obj::obj_flame_bullet);
        for (With w(c, flame.i32()); w; w.Next()) {
            SetB(c, KWL_BVAR("phy_rotation"), 36.0 * k);
            const Val push = Val(800) + Random(c, 10);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, push, 0});
            Set(c, V::z, z);
        }
        const Val bullet = InstanceCreate(c, x, y, Obj::obj_bullet);
        for (With w(c, bullet.i32()); w; w.Next()) {
            SetB(c, KWL_BVAR("phy_rotation"), 36.0 * k + 10);
            const Val push = Val(200) + Random(c, 10);
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, push, 0});
            Set(c, V::z, z);
        }
    }
    c.At(5);
    CallScript(c, Scr::scr_explode_dmg, {10, 140, 50});
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
    const Val pitch = Val(0.9) + Random(c, 0.1);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    const Val sound = CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_grenade_explode, Snd::snd_grenade_explode2});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}
