// obj_virtjoy Create: player 1's pointer position becomes the stick's
// centre, kept at least 100 pixels from the left edge.
#include "game/kwl/kwl.h"
#include "game/match/match_support.h"

using namespace kwl;

void kwl_Object_obj_virtjoy_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With p(c, Obj::obj_player); p; p.Next()) {
        if (!match::EqN(Get(c, V::player_id), 1)) continue;
        Set(c, V::start_x, CallBuiltin(c, KWL_BUILTIN("device_mouse_raw_x"), {Get(c, V::whichdev)}));
        Set(c, V::start_x, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::start_x), 100, 9999999999.0}));
        Set(c, V::start_y, CallBuiltin(c, KWL_BUILTIN("device_mouse_raw_y"), {Get(c, V::whichdev)}));
    }
}
