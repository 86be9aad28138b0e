// obj_crate Destroy: the present breaks open into shards and, once the first
// weapon of the match has been chosen, one pickup (two with SPOILED by
// chance); with SURPRISE PARTY it explodes. One break sound in two steps.
#include "game/pickups/pickup_common.h"

using namespace kwl;

void kwl_Object_obj_crate_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    for (int32_t i = 0; i < 7; ++i) {
        const int32_t shard = InstanceCreate(c, x, y, Obj::obj_woodshard).i32();
        SetOn(shard, V::tex, Texture(c, Bg::bg_presentscrap));
    }
    c.At(3);
    if (Is(GetOf(Obj::obj_ctrl, V::first_wep_chosen), 1)) {
        const Val spoiled = Choose(c, {0, 1});
        const int32_t n = (Val(1) + spoiled * GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(2, 2))).i32();
        for (int32_t i = 0; i < n; ++i) {
            const Val dy = Random(c, 2);
            const Val dx = Random(c, 2);
            const int32_t pickup =
                InstanceCreate(c, x + (dx.real() - 1) * 20, y + (dy.real() - 1) * 20, Obj::obj_pickup).i32();
            for (With w(c, pickup); w; w.Next()) {
                const Val ix = Random(c, 2);
                const Val iy = Random(c, 2);
                ApplyImpulse(c, X(c), Y(c), (ix.real() - 1) * 100, (iy.real() - 1) * 100);
            }
        }
    }
    c.At(8);
    const Val sfx7 = GetOf(Obj::obj_ctrl, V::sfx7);
    if (Gt(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(6, 2)).real(), 0.5)) {
        const Val z = Get(c, V::z);
        const int32_t explosion = InstanceCreate(c, x, y, Obj::obj_explosion).i32();
        SetOn(explosion, V::z, z);
        SetOn(explosion, V::size, 75);
        SetOn(explosion, V::rate, 4);
        const int32_t implosion = InstanceCreate(c, x, y, Obj::obj_implosion).i32();
        SetOn(implosion, V::z, z);
        SetOn(implosion, V::size, 60);
        SetOn(implosion, V::rate, 4);
        c.At(15);
        CallScript(c, Scr::scr_explode_dmg, {8, 90, 35});
        c.At(16);
        if (BreakSoundGateOpen()) {
            const Val pitch7 = Random(c, 0.2);
            CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx7, Val(0.9) + pitch7});
            PlayOn(c, sfx7, Snd::snd_box_break, 0);
            const Val sfx1 = GetOf(Obj::obj_ctrl, V::sfx1);
            const Val pitch1 = Random(c, 0.1);
            CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx1, Val(0.9) + pitch1});
            const Val bang = Choose(c, {Snd::snd_grenade_explode, Snd::snd_grenade_explode2});
            PlayOn(c, sfx1, bang.i32(), 0);
            BreakSoundGateClose();
        }
        return;
    }
    c.At(22);
    if (BreakSoundGateOpen()) {
        const Val pitch = Random(c, 0.2);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx7, Val(0.9) + pitch});
        PlayOn(c, sfx7, Snd::snd_box_break, 0);
        BreakSoundGateClose();
    }
}
