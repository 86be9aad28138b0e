// obj_avgplayerpos Create: starts the living players' box at its own
// position; slots the match does not have stay marked down.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_avgplayerpos_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    FocusStart(c);
    c.At(2);
    FocusTrackPlayers(c);
    c.At(3);
    const Val x = BGet(c, VarX());
    c.At(4);
    const Val y = BGet(c, VarY());
    c.At(5);
    for (int32_t i = 0; i <= 3; ++i) {
        Set(c, V::xx, i, x);
        Set(c, V::yy, i, y);
        Set(c, V::dead, i, Val(1));
    }
    c.At(6);
    for (int32_t i = 0; Lt(i, Num(Ctrl(V::numbofrealplayers))); ++i) {
        Set(c, V::xx, i, x);
        Set(c, V::yy, i, y);
        Set(c, V::dead, i, Val(0));
    }
}
