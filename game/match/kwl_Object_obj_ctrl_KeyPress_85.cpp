// obj_ctrl key U (debug): opens the weapon choice screen, or with Shift the
// superpower choice screen, unless a choice screen is open already.
#include "game/match/match_support.h"

using namespace match;

void kwl_Object_obj_ctrl_KeyPress_85(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(Ctrlp(V::cheats_enable), 1)) return;
    c.At(2);
    if (Exists(c, Obj::obj_upgrade_screen) || Exists(c, Obj::obj_dream_screen)) return;
    c.At(3);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {Val(16)})))
        InstanceCreate(c, 0, 0, Obj::obj_dream_screen);
    else
        InstanceCreate(c, 0, 0, Obj::obj_upgrade_screen);
}
