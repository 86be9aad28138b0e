// scr_portal_enemy_spawn: what one spawn of the portal (self) releases: its
// own enemy kind (a 20 % chance, or as forced), else one robot or, with a
// 15 % chance, two; a robot dummy while the tutorial runs. Each enemy
// appears at its own point a little beyond the portal.
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

// enemy_kind 1..9 in order.
const int32_t kindObjects[] = {Obj::obj_enemy_dodgeball, Obj::obj_enemy_ghost,  Obj::obj_enemy_spewer,
                               Obj::obj_enemy_dragon,    Obj::obj_enemy_wizard, Obj::obj_enemy_abe,
                               Obj::obj_enemy_tank,      Obj::obj_enemy_ninja,  Obj::obj_enemy_footminion};

void SpawnAtPortal(Ctx& c, int32_t object)
{
    // The y offset is drawn before the x offset.
    const Val dy = Random(c, 16);
    const Val dx = Random(c, 16);
    InstanceCreate(c, X(c) + 32 - dx.real(), Y(c) + 32 - dy.real(), object);
}

}  // namespace

RValue& kwl_Script_scr_portal_enemy_spawn(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::is_special, 0);
    c.At(2);
    if (Gt(Random(c, 1).real(), 0.8)) Set(c, V::is_special, 1);
    c.At(3);
    if (Is(GetOf(Obj::obj_ctrl, V::portal_schedule_period), 1)) Set(c, V::is_special, 0);
    c.At(4);
    const Val force = Get(c, V::force_special);
    if (Is(force, 1))
        Set(c, V::is_special, 1);
    else if (Is(force, -1))
        Set(c, V::is_special, 0);
    c.At(5);
    if (Is(GetOf(Obj::obj_ctrl, V::tutorial_over), 0)) Set(c, V::is_special, 2);
    c.At(6);
    const Val special = Get(c, V::is_special);
    if (Is(special, 1)) {
        const Val type = Get(c, V::enemy_type);
        for (int32_t k = 1; k <= 9; ++k)
            if (Is(type, k)) SpawnAtPortal(c, kindObjects[k - 1]);
    } else if (Is(special, 2)) {
        SpawnAtPortal(c, Obj::obj_enemy_robo_dummy);
    } else if (Gt(Random(c, 1).real(), 0.85)) {
        SpawnAtPortal(c, Obj::obj_enemy_robo);
        SpawnAtPortal(c, Obj::obj_enemy_robo);
    } else {
        SpawnAtPortal(c, Obj::obj_enemy_robo);
    }
    return result;
}
