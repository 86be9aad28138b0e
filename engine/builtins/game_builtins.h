// The Game group: room and game control built-ins (room changes, end and
// restart, saving and loading, speed, sleep), and the registration of the
// whole group with the motion, collision and instance built-ins.
#pragma once

#include "engine/builtins/builtin_rows.h"

// Registers the group's built-ins in their table order (94 names;
// instance_create only while the archive's layers mode is off).
void Game_RegisterBuiltins();

BuiltinRowSet GameControlBuiltins_Rows();
// game_set_speed and game_get_speed, which the Misc group registers.
BuiltinRowSet GameSpeedBuiltins_Rows();
