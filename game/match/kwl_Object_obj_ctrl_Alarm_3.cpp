// obj_ctrl Alarm 3: drops a crate while the match runs and the tutorial is
// over, near the living players with the B-DAY superpower (up to 40 crates),
// anywhere in the playing area without it (up to 28); never near a wall or
// outside the portal zones. Re-arms itself in every case, by the crates
// present, a drop that found no place included.
#include "game/match/match_support.h"
#include "game/match/unstated_values.h"

using namespace match;

void kwl_Object_obj_ctrl_Alarm_3(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const bool bday = EqN(Get(c, V::dream_pool, 37, 2), 1);
    if (EqN(GetGlobal(V::game_pause), 0) && EqN(Get(c, V::tutorial_over), 1)) {
        c.At(2);
        const double crates = CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(Obj::obj_crate)}).real();
        if (LeN(crates, bday ? 39 : 27)) {
            const double w = BGet(c, VarRoomWidth()).real();
            const double h = BGet(c, VarRoomHeight()).real();
            for (int32_t draw = 0;; ++draw) {
                if (draw == MatchUnstated::PlacementDrawLimit) {
                    NoPlaceFound(c, "obj_crate", "this drop is skipped");
                    break;
                }
                if (bday) {
                    const double cx = (GetReal(c, V::xaliveAVG) - 320) + Random(c, 640);
                    Set(c, V::crate_x, cx);
                    const double cy = (GetReal(c, V::yaliveAVG) - 320) + Random(c, 640);
                    Set(c, V::crate_y, cy);
                } else {
                    const double cx = Random(c, w - 200) + 100;
                    Set(c, V::crate_x, cx);
                    const double cy = Random(c, h - 200) + 100;
                    Set(c, V::crate_y, cy);
                }
                const Val cx = Get(c, V::crate_x);
                const Val cy = Get(c, V::crate_y);
                const Val wall = CallBuiltin(c, KWL_BUILTIN("collision_circle"),
                                             {cx, cy, Val(90), Val(Obj::obj_wall), Val(1), Val(0)});
                if (!EqN(wall, -4)) continue;
                const Val zone = CallBuiltin(c, KWL_BUILTIN("collision_point"),
                                             {cx, cy, Val(Obj::obj_portalzone), Val(1), Val(0)});
                if (EqN(zone, -4)) continue;
                InstanceCreate(c, cx.real(), cy.real(), Obj::obj_crate);
                break;
            }
        }
    }
    c.At(10);
    const double crates = CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(Obj::obj_crate)}).real();
    SetAlarm(c, 3, bday ? 60 + std::floor(crates * 0.5) : 70 + std::floor(crates * 1.4));
}
