// obj_enemy_ghost Destroy: five dust puffs instead of a corpse, the kill
// count, the wave end as the last enemy, and the moan's emitter is freed.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ghost_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (int32_t i = 0; i < 5; ++i) {
        const Val dx = Random(c, 20);
        const Val dy = Random(c, 20);
        const int32_t dust = InstanceCreate(c, X(c) - 10 + dx.real(), Y(c) - 10 + dy.real(), Obj::obj_sand_dust).i32();
        SetOn(dust, V::z, Get(c, V::z) + Val(40));
        SetOn(dust, V::sz, Val(3) + Random(c, 3));
        SetOnB(dust, KWL_BVAR("image_alpha"), 1);
        SetOn(dust, V::drop, Val(0.25) + Random(c, 0.4));
        SetOn(dust, V::tex, Texture(c, Bg::bg_white));
    }
    c.At(2);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(3);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && Eq(InstanceNumber(c, Obj::obj_portal), 0))
        CallScript(c, Scr::scr_waveend, {});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_free"), {Get(c, V::sfx_ghosty)});
}
