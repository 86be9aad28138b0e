// obj_sword Draw_0: its model turned with the body, at the owner's height.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_sword_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Swung_Draw(c, kSword);
}
