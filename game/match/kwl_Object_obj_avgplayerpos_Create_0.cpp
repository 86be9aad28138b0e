// obj_avgplayerpos Create: starts the living players' box at its own
// position; slots the match does not have stay marked down.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_avgplayerpos_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    FocusStart(c);
    FocusTrackPlayers(c);
    const Val x = BGet(c, VarX());
    const Val y = BGet(c, VarY());
    for (int32_t i = 0; i <= 3; ++i) {
        Set(c, V::xx, i, x);
        Set(c, V::yy, i, y);
        Set(c, V::dead, i, Val(1));
    }
    for (int32_t i = 0; Lt(i, Num(Ctrl(V::numbofrealplayers))); ++i) {
        Set(c, V::xx, i, x);
        Set(c, V::yy, i, y);
        Set(c, V::dead, i, Val(0));
    }
}
