// The layer system's entries in the run services (room start and end,
// per-step animation, look-up by name) and in the particle systems' layer
// services, and the room the layer built-ins act on.
#pragma once

class CRoomData;

// The room of LayerTargetRoomIndex when it names one, else the current room.
CRoomData* Layer_GetTargetRoom();
// Fills the run services' and the particle systems' layer entries.
void Layers_InstallServices();
// The layer built-ins' registration (last of the registration driver); it
// installs the services too.
void Layers_RegisterBuiltins();
