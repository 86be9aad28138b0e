// obj_test Create: a drawing trial, 200 robots scattered over the room with
// the match's spawning stopped.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_test_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetOn(Obj::obj_ctrl, V::spawning, 0);
    c.At(2);
    for (int32_t k = 0; k < 200; ++k) {
        const double width = GetB(c, KWL_BVAR("room_width")).real();
        const double height = GetB(c, KWL_BVAR("room_height")).real();
        const double y = Random(c, height).real();
        const double x = Random(c, width).real();
        InstanceCreate(c, x, y, Obj::obj_test_robo);
    }
}
