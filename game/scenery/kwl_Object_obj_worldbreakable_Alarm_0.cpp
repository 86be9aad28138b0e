// obj_worldbreakable Alarm 0: declared without code; every breakable prop has
// its own burn alarm.
#include "game/kwl/kwl.h"

void kwl_Object_obj_worldbreakable_Alarm_0(CInstance*, CInstance*) {}
