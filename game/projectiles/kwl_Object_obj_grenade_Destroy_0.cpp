// obj_grenade Destroy: the blast pushes and hurts every enemy and crate
// within 160 pixels (harder the farther), then the sound and the explosion.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

// Within 160 of the grenade (other): pushed by 50 times the offset, hp -= 10.
static bool Grenade_Blast(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    const double gx = GetOtherB(c, KWL_BVAR("x")).real();
    const double gy = GetOtherB(c, KWL_BVAR("y")).real();
    if (!Lt(PointDistance(c, x, y, gx, gy), 160)) return false;
    ApplyImpulse(c, x, y, -50 * (gx - x), -50 * (gy - y));
    Set(c, V::hp, Get(c, V::hp) - Val(10));
    return true;
}

void kwl_Object_obj_grenade_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, Obj::obj_enemy); w; w.Next()) {
        if (!Grenade_Blast(c)) continue;
        Set(c, V::hitflash, 1);
        // The enemy framework carries out the death from dead.
        if (!Gt(Get(c, V::hp).real(), 0) && Is(Get(c, V::dead), 0)) Set(c, V::dead, 1);
    }
    c.At(2);
    for (With w(c, Obj::obj_crate); w; w.Next()) {
        if (Grenade_Blast(c) && !Gt(Get(c, V::hp).real(), 0)) InstanceDestroy(c);
    }
    c.At(3);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
    const Val pitch = Val(0.9) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    const Val sound = CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_grenade_explode, Snd::snd_grenade_explode2});
    PlayOn(c, emitter, sound.i32());
    c.At(4);
    const Val blast = InstanceCreate(c, X(c), Y(c), Obj::obj_explosion);
    SetOn(blast.i32(), V::z, Get(c, V::z));
}
