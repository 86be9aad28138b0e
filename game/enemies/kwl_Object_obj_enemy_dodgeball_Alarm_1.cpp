// obj_enemy_dodgeball Alarm 1: the dodgeball does not lunge; the event is
// there and does nothing.
#include "game/waves/enemy_common.h"

void kwl_Object_obj_enemy_dodgeball_Alarm_1(CInstance*, CInstance*) {}
