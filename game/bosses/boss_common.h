// Rules the bosses share: the end of a boss (corpse, kill count, wave end)
// and the sidestep a prop contact starts.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// A boss's Destroy: its corpse, the kill, and the wave's end when it was the
// last enemy (it still counts itself while its Destroy runs) and no portal
// is open.
inline void Boss_End(Ctx& c)
{
    InstanceCreate(c, X(c), Y(c), Obj::obj_enemy_corpse);
    c.At(2);
    SetGlobal(V::enemies_killed, GetGlobal(V::enemies_killed) + Val(1));
    c.At(3);
    if (Eq(InstanceNumber(c, Obj::obj_enemy), 1) && !InstanceExists(c, Obj::obj_portal))
        CallScript(c, Scr::scr_waveend, {});
}

// A contact with a prop starts a sidestep unless one is running.
inline void Boss_StartStrafe(Ctx& c)
{
    if (!Above(Get(c, V::strafe), 0)) Set(c, V::strafe, 1);
}

}  // namespace kwl
