// obj_bullet_wiz_big Step_0: steers after its target under thrust, spins, fades, ends.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Step(c, true);
}
