// obj_enemy_boss_wizard Destroy: corpse, kill count and, as the last enemy,
// the wave's end.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_wizard_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_End(c);
}
