// obj_ctrlp key 8: with cheats on in a match, steps the match camera's mode
// 0 -> 1 -> 2 -> 0.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_KeyPress_56(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Eq(GetOf(Obj::obj_ctrlp, V::cheats_enable), Val(1))) return;
    c.At(2);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_ctrl}))) return;
    c.At(3);
    const Val mode = GetOf(Obj::obj_ctrl, V::cam_fpsmode);
    c.At(4);
    const double next = Eq(mode, Val(0)) ? 1 : Eq(mode, Val(1)) ? 2 : 0;
    c.At(5);
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, next);
}
