// Particle systems on room layers (layers mode): each system is drawn as a
// particle element of a layer of the current room. The layer system installs
// these services; while an entry is empty no layer is found and no element is
// made, so systems simply have none.
#pragma once

#include <cstdint>

struct ParticleLayerServices {
    // The target room (layer_set_target_room's choice, else the current room)
    // is the current room.
    bool (*targetRoomIsCurrent)();
    // The target room exists and holds a layer with that id.
    bool (*targetRoomHasLayer)(int32_t layerId);
    // The id of the target room's layer of that name (compared without case); -1 none.
    int32_t (*targetRoomFindLayer)(const char* name);
    bool (*currentRoomHasLayer)(int32_t layerId);
    // A new particle element holding the system's index, inserted into the
    // current room's layer: its element id, -1 when the insertion failed (the
    // element is then gone again).
    int32_t (*insertIntoLayer)(int32_t layerId, int32_t system);
    // The same into the current room's layer of that depth, made when missing.
    int32_t (*insertAtDepth)(int32_t depth, int32_t system);
    // Removes an element from the current room.
    void (*removeElement)(int32_t elementId);
    // The depth of a layer of the current room.
    float (*layerDepth)(int32_t layerId);
};

extern ParticleLayerServices Particle_LayerServices;

// The index the next new system will take (placing it comes first).
int32_t ParticleSystem_NextIndex();
// Places a system about to be made in layers mode: false when it cannot be
// placed. Element and layer id are those to record; -1 when none.
bool ParticleLayers_PlaceNew(int32_t layerId, int32_t system, int32_t* elementId, float* depth, bool* hasDepth);
// Room start and room end in layers mode.
void ParticleSystem_AttachLayers();
void ParticleSystem_DetachLayers();
// After a game load, which replaced the room whose layers held the systems'
// elements: each system that had one gets a new one in the loaded room.
void ParticleSystem_AttachLayersAfterLoad();
// A layer operation other than the systems' own took the element of that id,
// naming the system, out of the current room: when it was the system's, the
// system is on no layer from then on and waits to be placed again (by
// ParticleLayers_PlaceAgain, or by the next room start or the placing after
// a load when the room itself went).
void ParticleLayers_ElementLeft(int32_t system, int32_t elementId);
// A system waiting so goes on a layer as a room start places it.
void ParticleLayers_PlaceAgain(int32_t system);
// A layer operation moved the system's element of that id onto that layer of
// the current room.
void ParticleLayers_ElementMoved(int32_t system, int32_t elementId, int32_t layerId);
// Takes a system off its layer (clearing; no-op outside layers mode).
void ParticleLayers_Remove(int32_t system);
// After a depth change in layers mode: a new element at that depth.
void ParticleLayers_MoveToDepth(int32_t system);
void ParticleSystem_SetLayer(int32_t system, int32_t layerId);
int32_t ParticleSystem_GetLayer(int32_t system);
