// obj_camfoc_avg Create: starts the camera's box at its own position, with
// a large diagonal until the first step measures the players.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_camfoc_avg_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    FocusStart(c);
    c.At(2);
    FocusTrackPlayers(c);
    c.At(3);
    Set(c, V::dist, 10000);
    c.At(4);
    const Val x = BGet(c, VarX());
    c.At(5);
    const Val y = BGet(c, VarY());
    c.At(6);
    for (int32_t i = 0; Lt(i, Num(Ctrl(V::numbofrealplayers))); ++i) {
        Set(c, V::xx, i, x);
        Set(c, V::yy, i, y);
    }
}
