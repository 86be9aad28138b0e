// obj_bullet_wiz_big Create_0: seven units of life, a white core, no target until the boss gives one.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Create(c, 7, 31);
    c.At(2);
    Set(c, V::rot, 0);
    c.At(3);
    Set(c, V::target, 0);
}
