// obj_test_robo Create: a fixed turn and a spin that starts at 0.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_test_robo_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::rot, Random(c, 360));
    c.At(2);
    Set(c, V::spin, 0);
}
