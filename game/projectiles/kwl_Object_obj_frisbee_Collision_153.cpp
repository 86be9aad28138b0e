// obj_frisbee with obj_crate: the hit sound; its life is capped at 0.5.
#include "game/projectiles/frisbee_contact.h"

using namespace kwl;

void kwl_Object_obj_frisbee_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Frisbee_Contact(c);
}
