// obj_ctrl key C (debug): destroys every enemy.
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_KeyPress_67(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(Ctrlp(V::cheats_enable), 1)) return;
    c.At(2);
    for (With w(c, Obj::obj_enemy); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}
