// obj_ctrl key C (debug): destroys every enemy.
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_KeyPress_67(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    if (!EqN(Ctrlp(V::cheats_enable), 1)) return;
    for (With w(c, Obj::obj_enemy); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}
