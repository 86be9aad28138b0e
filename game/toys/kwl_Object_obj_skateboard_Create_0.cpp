// obj_skateboard Create: a loose board pointing roughly up the screen.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_skateboard_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::on_toggle, 0);
    c.At(2);
    Set(c, V::fd, 0);
    c.At(3);
    Set(c, V::z, 9);
    c.At(4);
    const Val turn = Random(c, 20);
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -70 - turn.real());
}
