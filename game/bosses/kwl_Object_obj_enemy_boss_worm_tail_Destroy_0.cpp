// obj_enemy_boss_worm_tail Destroy: a corpse; the first segment takes the
// head and the whole tail with it; any other hands the tail end's part to the
// segment ahead of it (fresh health, the head's end_id and one life less),
// the rest are made unbreakable. The last enemy ends the wave.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    InstanceCreate(c, X(c), Y(c), Obj::obj_enemy_corpse);
    c.At(2);
    const Val dying = Get(c, V::numb);
    if (Is(dying, 1)) {
        for (With w(c, Obj::obj_enemy_boss_worm); w; w.Next()) InstanceDestroy(c);
        for (With w(c, Obj::obj_enemy_boss_worm_tail); w; w.Next()) InstanceDestroy(c);
    } else {
        const Val ahead = dying - Val(1);
        for (With w(c, Obj::obj_enemy_boss_worm_tail); w; w.Next()) {
            if (Eq(Get(c, V::numb), ahead)) {
                Set(c, V::amend, 1);
                Boss_WaveHealth(c, 30, 30, 40, 50);
                Set(c, V::max_hp, Get(c, V::hp));
                Set(c, V::size, 30);
                Set(c, V::bg, Texture(c, Bg::bg_red2));
                const double end = SelfId(c);
                for (With h(c, Obj::obj_enemy_boss_worm); h; h.Next()) {
                    Set(c, V::end_id, end);
                    Set(c, V::my_hp, Get(c, V::my_hp) - Val(1));
                }
            } else {
                Set(c, V::amend, 0);
                Set(c, V::hp, 999999);
                Set(c, V::max_hp, Get(c, V::hp));
                Set(c, V::size, 20);
            }
        }
    }
    c.At(4);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && Eq(InstanceNumber(c, Obj::obj_portal), 0))
        CallScript(c, Scr::scr_waveend, {});
}
