#include "engine/physics/particle_layers.h"

#include <algorithm>
#include <vector>

#include "engine/physics/particle_systems.h"
#include "engine/world/archive.h"

ParticleLayerServices Particle_LayerServices{};

namespace {

const ParticleLayerServices& L() { return Particle_LayerServices; }

int32_t InsertInto(int32_t layerId, int32_t system)
{
    return L().insertIntoLayer ? L().insertIntoLayer(layerId, system) : -1;
}

int32_t InsertAtDepth(float depth, int32_t system)
{
    return L().insertAtDepth ? L().insertAtDepth(int32_t(depth), system) : -1;
}

bool CurrentRoomHas(int32_t layerId) { return L().currentRoomHasLayer && L().currentRoomHasLayer(layerId); }
bool TargetIsCurrent() { return !L().targetRoomIsCurrent || L().targetRoomIsCurrent(); }

// The systems whose element a layer operation took (ParticleLayers_ElementLeft)
// and that were not cleared or destroyed since: each is placed again unless
// it holds an element by then. A load tells them so from a cleared system,
// which is on no layer as they are and stays off.
std::vector<int32_t> Waiting;

bool IsWaiting(int32_t system) { return std::find(Waiting.begin(), Waiting.end(), system) != Waiting.end(); }

void StopWaiting(int32_t system) { Waiting.erase(std::remove(Waiting.begin(), Waiting.end(), system), Waiting.end()); }

void RemoveElement(CParticleSystem& s)
{
    // On none before the layer side hears of the removal: its own, not one to mend.
    const int32_t element = s.layerElementId;
    s.layerElementId = -1;
    if (element != -1 && L().removeElement) L().removeElement(element);
}

}  // namespace

bool ParticleLayers_PlaceNew(int32_t layerId, int32_t system, int32_t* elementId, float* depth, bool* hasDepth)
{
    *hasDepth = false;
    if (layerId == -1) {
        *elementId = InsertAtDepth(0.0f, system);
        return true;
    }
    if (!L().targetRoomHasLayer || !L().targetRoomHasLayer(layerId)) return false;
    if (TargetIsCurrent()) {
        *elementId = InsertInto(layerId, system);
        if (*elementId == -1) return false;
    } else {
        *elementId = InsertAtDepth(0.0f, system);
    }
    if (L().layerDepth && TargetIsCurrent()) {
        *depth = L().layerDepth(layerId);
        *hasDepth = true;
    }
    return true;
}

namespace {

// A new element for a system that has none: on its layer when the current
// room has it, else at its depth.
void Attach(CParticleSystem& s, int32_t system)
{
    if (s.layerId != -1 && CurrentRoomHas(s.layerId)) s.layerElementId = InsertInto(s.layerId, system);
    if (s.layerElementId == -1) s.layerElementId = InsertAtDepth(s.depth, system);
}

}  // namespace

void ParticleSystem_AttachLayers()
{
    if (!LayersMode) return;
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->layerElementId == -1) Attach(*s, i);
    }
}

// Mend: a load replaces the rooms and their layers, and the particle
// elements go with them (the saved layers hold none), while the systems live
// on holding the ids of those elements: none was drawn again until the next
// room start, which passes over a system that has an element id. Each system
// that was on a layer is put back on it in the loaded room (at its depth when
// that room lacks the layer), as a room start places it; one that was on
// none (cleared) stays so. The replaced room's going tells the systems of its
// elements (they wait, on none); one still holding an id was on a layer too.
void ParticleSystem_AttachLayersAfterLoad()
{
    if (!LayersMode) return;
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (!s || (s->layerElementId == -1 && !IsWaiting(i))) continue;
        s->layerElementId = -1;  // gone with the replaced room
        Attach(*s, i);
    }
}

void ParticleLayers_ElementLeft(int32_t system, int32_t elementId)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s || elementId == -1 || s->layerElementId != elementId) return;
    s->layerElementId = -1;
    if (!IsWaiting(system)) Waiting.push_back(system);
}

void ParticleLayers_PlaceAgain(int32_t system)
{
    if (!IsWaiting(system)) return;
    StopWaiting(system);
    CParticleSystem* s = ParticleSystem_Get(system);
    // One its own operations placed meanwhile keeps that place.
    if (LayersMode && s && s->layerElementId == -1) Attach(*s, system);
}

void ParticleLayers_ElementMoved(int32_t system, int32_t elementId, int32_t layerId)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (LayersMode && s && elementId != -1 && s->layerElementId == elementId) s->layerId = layerId;
}

void ParticleSystem_DetachLayers()
{
    if (!LayersMode) return;
    for (int32_t i = 0; i < ParticleSystem_TableLength(); ++i) {
        CParticleSystem* s = ParticleSystem_Get(i);
        if (!s) continue;
        RemoveElement(*s);
        if (s->removeWithRoom) ParticleSystem_Destroy(i);
    }
}

void ParticleLayers_Remove(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s) return;
    StopWaiting(system);  // cleared: on none until the next room start
    RemoveElement(*s);
    s->layerId = -1;
    s->removeWithRoom = 0;
}

void ParticleLayers_MoveToDepth(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s) return;
    RemoveElement(*s);
    s->layerElementId = InsertAtDepth(s->depth, system);
    s->layerId = -1;
}

void ParticleSystem_SetLayer(int32_t system, int32_t layerId)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!LayersMode || !s) return;
    RemoveElement(*s);
    s->layerId = layerId;
    if (TargetIsCurrent() && CurrentRoomHas(layerId)) s->layerElementId = InsertInto(layerId, system);
    if (s->layerElementId == -1) s->layerElementId = InsertAtDepth(s->depth, system);
}

int32_t ParticleSystem_GetLayer(int32_t system)
{
    CParticleSystem* s = ParticleSystem_Get(system);
    return s ? s->layerId : -1;
}
