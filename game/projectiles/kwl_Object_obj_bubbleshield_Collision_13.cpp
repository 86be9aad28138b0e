// obj_bubbleshield with obj_enemy_boss: hurts and pushes a live enemy; costs 80 steps of life.
#include "game/projectiles/bubbleshield_contact.h"

using namespace kwl;

void kwl_Object_obj_bubbleshield_Collision_13(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Shield_EnemyContact(c, 80);
}
