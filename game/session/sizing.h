// The game's sizing of its drawing size and picture to the window or the
// screen: obj_ctrlp's alarm 2.
#pragma once

#include "game/kwl/kwl.h"

// The sizing's look at the window or the screen, run at a room's start
// before the room makes its picture and resets the device, and a window the
// look asks no size of asked the size it has; self is obj_ctrlp.
void Sizing_FitAtRoomStart(kwl::Ctx& c);

// The session arms the sizing's alarm: it has asked the window nothing yet.
void Sizing_Start();
