// obj_enemy_ghost with walls: the ghost passes through the scenery; this
// empty event takes the place of the enemy push.
#include "game/waves/enemy_common.h"

void kwl_Object_obj_enemy_ghost_Collision_54(CInstance*, CInstance*) {}
