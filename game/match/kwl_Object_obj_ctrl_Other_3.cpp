// obj_ctrl Game End: no gamepad keeps rumbling after the game.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Other_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_stop_vibration, {});
}
