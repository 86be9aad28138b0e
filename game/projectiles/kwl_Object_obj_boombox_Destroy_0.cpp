// obj_boombox Destroy: the music ends and the match music returns; its
// followers turn to the nearest player; the explosion, flames, blast and sound.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_boombox_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_free"), {Get(c, V::sfx)});
    c.At(2);
    const Val gain = Val(0.35) * GetGlobal(V::option_musictog);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {GetOf(Obj::obj_ctrl, V::sfx_music), gain});
    c.At(3);
    const Val me = GetB(c, KWL_BVAR("id"));
    for (With w(c, Obj::obj_enemy); w; w.Next()) {
        if (!Eq(Get(c, V::target_id), me)) continue;
        Set(c, V::target_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_player}));
    }
    c.At(4);
    const double x = X(c);
    const double y = Y(c);
    InstanceCreate(c, x, y, Obj::obj_explosion);
    c.At(5);
    for (int k = 0; k < 10; ++k) {
        // The y offset is drawn first.
        const double dy = Random(c, 100).real();
        const double dx = Random(c, 100).real();
        InstanceCreate(c, x - 50 + dx, y - 50 + dy, Obj::obj_flame);
    }
    c.At(6);
    CallScript(c, Scr::scr_explode_dmg, {12, 160, 50});
    c.At(7);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
    const Val pitch = Val(0.9) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    const Val sound = CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_grenade_explode, Snd::snd_grenade_explode2});
    PlayOn(c, emitter, sound.i32());
}
