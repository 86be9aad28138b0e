// obj_enemy with obj_superarrow: a living enemy takes the arrow's one hit
// (2, a strong push, blood) and dies by it without the kill rule; the arrow
// lodges in the first living enemy it touches.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_Collision_143(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::dead), 0)) return;
    if (Enemy_TakeHit(c, 2)) {
        Enemy_KnockAlongOther(c, 900);
        for (int32_t i = 0; i < 3; ++i) {
            c.At(2);
            const Val spatter = InstanceCreate(c, X(c), Y(c), Obj::obj_bloodspatter);
            for (With w(c, spatter.i32()); w; w.Next()) {
                const Val spread = Random(c, 90);
                const Val dir = Val(180) - GetOtherB(c, KWL_BVAR("phy_rotation")) - Val(45) + spread;
                Set(c, V::dir, dir);
                Set(c, V::xgo, LengthdirX(Get(c, V::spd).real(), dir.real()));
                Set(c, V::ygo, LengthdirY(Get(c, V::spd).real(), dir.real()));
            }
        }
        c.At(3);
        if (!Above(Get(c, V::hp), 0) && Is(Get(c, V::dead), 0)) {
            Set(c, V::dead, 1);
            Enemy_Sfx4(c, Snd::snd_monster_die_sword, Val(0.7) + Random(c, 0.4));
        }
    }
    c.At(4);
    if (Is(GetOther(c, V::stuck), 0)) {
        SetOther(c, V::stuck, 1);
        SetOther(c, V::stuck_id, SelfId(c));
        Enemy_HurtSound(c);
    }
}
