// obj_camfoc_avg Create: starts the camera's box at its own position, with
// a large diagonal until the first step measures the players.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_camfoc_avg_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    FocusStart(c);
    FocusTrackPlayers(c);
    Set(c, V::dist, 10000);
    const Val x = BGet(c, VarX());
    const Val y = BGet(c, VarY());
    for (int32_t i = 0; Lt(i, Num(Ctrl(V::numbofrealplayers))); ++i) {
        Set(c, V::xx, i, x);
        Set(c, V::yy, i, y);
    }
}
