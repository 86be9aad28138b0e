// The invariants of the played room, the kept rooms and their layers, as
// they hold between steps and between built-in calls: each room's instance
// lists linked and counted as they say, no two instances of one id in a room,
// the instance-id map, the deferred lists and the objects' instance lists
// holding instances of the played room only (the map exactly those), no
// layer or element in two rooms; and in layers mode every live instance of
// the played room on exactly one of its layers through the one instance
// element bound to it, every bound element naming an instance of its room
// that records its layer, every element left unbound standing for an
// instance that lives elsewhere (or copied from the room's resource), the
// layers sorted by depth, no dynamic layer empty, the elements of
// deactivated instances trailing their layer, and the three id maps and the
// lists agreeing. Tests and the fuzz target call it after every step; the
// program never does.
#pragma once

#include <string>

// Empty when every invariant holds, else a description of the first broken one.
std::string RoomState_Check();
