// obj_enemy_ghost with other ghosts: they keep apart by their Step instead; this
// empty event takes the place of the enemy push.
#include "game/waves/enemy_common.h"

void kwl_Object_obj_enemy_ghost_Collision_16(CInstance*, CInstance*) {}
