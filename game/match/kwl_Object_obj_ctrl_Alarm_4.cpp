// obj_ctrl Alarm 4: places an enemy portal away from the houses while the
// match runs. Nothing in the game arms it; it is not re-armed.
#include "game/match/match_support.h"
#include "game/match/unstated_values.h"

using namespace match;

void kwl_Object_obj_ctrl_Alarm_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    const double w = BGet(c, VarRoomWidth()).real();
    c.At(3);
    const double h = BGet(c, VarRoomHeight()).real();
    c.At(4);
    for (int32_t draw = 0; draw < MatchUnstated::PlacementDrawLimit; ++draw) {
        const double px = Random(c, w - 400) + 200;
        Set(c, V::portalcreate_x, px);
        const double py = Random(c, h - 400) + 200;
        Set(c, V::portalcreate_y, py);
        const Val house = CallBuiltin(c, KWL_BUILTIN("collision_circle"),
                                      {Val(px), Val(py), Val(100), Val(Obj::obj_house1), Val(1), Val(0)});
        if (!EqN(house, -4)) continue;
        InstanceCreate(c, px, py, Obj::obj_portal);
        return;
    }
    NoPlaceFound(c, "obj_portal", "no portal is placed");
}
