// obj_ctrlp key 9: with cheats on, switches the debug readouts.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_KeyPress_57(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Eq(GetOf(Obj::obj_ctrlp, V::cheats_enable), Val(1))) return;
    c.At(2);
    Set(c, V::show_debug_hud, Eq(Get(c, V::show_debug_hud), Val(0)) ? 1 : 0);
}
