// obj_enemy_dodgeball Destroy: however it ends, the ball blows up: a flash,
// eight flames, a blast that pushes and ignites the enemies around, the
// gated blast sound, the kill count and, as the last enemy, the wave end.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dodgeball_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val flash = InstanceCreate(c, X(c), Y(c), Obj::obj_explosion);
    SetOn(flash.i32(), V::size, 40);
    SetOn(flash.i32(), V::rate, 5);
    for (int32_t i = 0; i < 8; ++i) {
        c.At(2);
        const Val dy = Random(c, 80);
        const Val dx = Random(c, 80);
        InstanceCreate(c, X(c) - 40 + dx.real(), Y(c) - 40 + dy.real(), Obj::obj_flame);
    }
    c.At(3);
    Set(c, V::dead, 1);
    CallScript(c, Scr::scr_explode_dmg, {0, 48, 20});
    c.At(5);
    if (Is(GetOf(Obj::obj_ctrl, V::anticlip), 0)) {
        Enemy_Sfx4(c, Snd::snd_dodgeballhit, Val(0.85) + Random(c, 0.25));
        SetOn(Obj::obj_ctrl, V::anticlip, 1);
        SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 1);
    }
    c.At(6);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(7);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && Eq(InstanceNumber(c, Obj::obj_portal), 0))
        CallScript(c, Scr::scr_waveend, {});
}
