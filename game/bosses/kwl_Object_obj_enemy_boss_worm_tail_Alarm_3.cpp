// obj_enemy_boss_worm_tail Alarm_3, every 10 steps: the tail end blinks
// between its plain and hurt textures, a tenth larger on the hurt one.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::amend), 1)) {
        if (Eq(Get(c, V::bg), Texture(c, Bg::bg_dragon_tex))) {
            Set(c, V::bg, Texture(c, Bg::bg_dragon_hurt_tex));
            Set(c, V::tl_scl, 1.1);
        } else {
            Set(c, V::bg, Texture(c, Bg::bg_dragon_tex));
            Set(c, V::tl_scl, 1);
        }
    }
    c.At(2);
    SetAlarm(c, 3, 10);
}
