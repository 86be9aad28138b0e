// obj_enemy_boss_wizard Collision with obj_house1: the wizard sidesteps the prop.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_wizard_Collision_52(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Boss_StartStrafe(c);
}
