// obj_lightning with obj_enemy: a shock on every contact; on half of them a
// puff and a new spark at the enemy while fewer than 40 exist.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_lightning_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double r = Random(c, 1).real();
    c.At(2);
    if (Is(Get(c, V::hit), 0) && Is(GetOf(Obj::obj_ctrl, V::anticlip2), 0)) {
        const Val emitter = GetOf(Obj::obj_ctrl, V::sfx4);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, 0.7 + 0.4 * r});
        PlayOn(c, emitter, Snd::snd_monster_hurt);
        SetOn(Obj::obj_ctrl, V::anticlip2, 1);
        SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 2);
    }
    c.At(3);
    const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
    for (With w(c, enemy); w; w.Next()) {
        Set(c, V::hitflash, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(0.8));
        if (Gt(r, 0.5)) {
            const double x = X(c);
            const double y = Y(c);
            const double puff = Random(c, 1).real();
            if (Gt(puff, 0.5)) InstanceCreate(c, x, y, Obj::obj_smoke_expl);
            if (!Gt(InstanceNumber(c, Obj::obj_lightning), 39)) {
                const Val spark = InstanceCreate(c, x, y, Obj::obj_lightning);
                for (With s(c, spark.i32()); s; s.Next()) {
                    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
                    SetAlpha(c, 3);
                    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, 300, 0});
                }
            }
        }
        CallScript(c, Scr::scr_enem_kill, {});
    }
}
