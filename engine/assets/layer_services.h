// The layer system's entries in the run services (room start and end,
// per-step animation, look-up by name) and in the particle systems' layer
// services, and the room the layer built-ins act on.
#pragma once

#include <cstdint>

class CRoomData;
struct CLayerElement;

// The room of LayerTargetRoomIndex when it names one, else the current room.
CRoomData* Layer_GetTargetRoom();
// Fills the run services' and the particle systems' layer entries.
void Layers_InstallServices();
// Where the layer operations meet the particle systems' elements (see
// layer_services.cpp): a particle element leaving the current room, or moved
// to another of its layers, by an operation other than the systems' own; and
// the system of a particle element that operation took, placed again once the
// operation is done.
void Layer_ParticleElementLeaving(CRoomData* room, const CLayerElement* element);
void Layer_ParticleElementMoved(CRoomData* room, const CLayerElement* element);
void Layer_PlaceParticleSystemAgain(int32_t system);
// The layer built-ins' registration (last of the registration driver); it
// installs the services too.
void Layers_RegisterBuiltins();
