// obj_bullet_alien Create_0: four units of life, a white core, a fixed angle.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_alien_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Create(c, 4, 60);
    c.At(2);
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
}
