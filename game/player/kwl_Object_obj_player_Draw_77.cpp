// obj_player Post-Draw: the player draws nothing after the frame.
#include "game/player/player_common.h"

void kwl_Object_obj_player_Draw_77(CInstance*, CInstance*) {}
