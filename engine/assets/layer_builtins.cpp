// General layer built-ins: finding, creating, showing, scrolling, re-ordering
// and destroying layers, their elements and instances, the room they act on
// and the forced drawing depth; and the helpers every layer built-in shares.
#include "engine/assets/layer_builtins.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/runtime/argument.h"
#include "engine/world/error_display.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"

using namespace LayerBuiltin;

// ---- Shared helpers ----------------------------------------------------------------------

bool LayerBuiltin::CountIs(int argc, int want, const char* text)
{
    if (argc == want) return true;
    Show(text);
    return false;
}

bool LayerBuiltin::ArgCount(int argc, int want, const char* name)
{
    if (argc == want) return true;
    char text[128];
    std::snprintf(text, sizeof text, "%s() - wrong number of arguments", name);
    Show(text);
    return false;
}

void LayerBuiltin::Say(const char* text) { RunnerConsole->Print("%s", text); }

void LayerBuiltin::Show(const char* text) { Error_Display(text, false); }

CRoomLayer* LayerBuiltin::ResolveLayer(CRoomData* room, const RValue* arg)
{
    if (!room) return nullptr;
    if (Value_Kind(arg) == VALUE_STRING) return Layer_FindByName(room, Value_StringText(arg));
    return Layer_FindById(room, VTGI32(arg, 0));
}

CLayerElement* LayerBuiltin::FindElement(CRoomData* room, int32_t id, int32_t kind, CRoomLayer** layer)
{
    CLayerElement* e = Layer_FindElement(room, id, layer);
    return e && (kind == 0 || e->kind == kind) ? e : nullptr;
}

void LayerBuiltin::ResultRealArray(RValue& result, const double* values, size_t count)
{
    Value_MakeRealArray(&result, values, count);
}

void LayerBuiltin::DestroyElement(RValue& result, int argc, RValue* args, const char* name)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, name)) return;
    CRoomData* room = Layer_GetTargetRoom();
    if (!room) return;
    CRoomLayer* layer = nullptr;
    CLayerElement* e = Layer_FindElement(room, VTGI32(args, 0), &layer);
    if (!e) return;
    // Mend: an instance's element removed left the live instance on no
    // layer: never drawn, and setting its depth did not bring it back. It
    // goes on a layer of its depth, as a room's start puts one (a sleeper at
    // the layer's tail); one destroyed, about to leave the room, does not.
    // Placed before the emptied layer is looked at, so a dynamic layer of
    // its depth it was alone on stays, not made anew. (Only the played
    // room's elements hold instances: another room's records just go.) It
    // keeps its depth.
    CInstance* held = e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CInstanceElement*>(e)->instance : nullptr;
    const int32_t system = e->kind == LAYER_ELEMENT_PARTICLES ? static_cast<CParticleElement*>(e)->systemId : -1;
    Layer_RemoveElement(room, layer, e, false);
    if (held && !held->destroyed) Layer_ReattachInstance(room, held);
    if (layer && layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, layer->id);
    // A particle system's element taken: the system goes on a layer again
    // (see Layer_ParticleElementLeaving).
    if (system != -1) Layer_PlaceParticleSystemAgain(system);
}

int32_t LayerBuiltin::InsertNew(CRoomData* room, CRoomLayer* layer, CLayerElement* element)
{
    return Layer_InsertElement(room, layer, element, room == ActiveRoom);
}

namespace {

#define LAYER_BUILTIN(fn) \
    void fn([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, CInstance*, [[maybe_unused]] int argc, \
            [[maybe_unused]] RValue* a)

CRoomLayer* TargetLayer(const RValue* arg) { return ResolveLayer(Layer_GetTargetRoom(), arg); }

// The layer of the first argument, or null after the not-found text (null text: silent).
CRoomLayer* LayerOrSay(const RValue* arg, const char* notFound)
{
    CRoomLayer* layer = TargetLayer(arg);
    if (!layer && notFound) Say(notFound);
    return layer;
}

LAYER_BUILTIN(F_LayerGetId)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "layer_get_id")) return;
    CRoomLayer* layer = Layer_FindByName(Layer_GetTargetRoom(), VTGS(a, 0));
    if (layer) SetReal(result, layer->id);
}

LAYER_BUILTIN(F_LayerGetIdAtDepth)
{
    std::vector<double> ids;
    if (CountIs(argc, 1, "layer_get_id_at_depth() - takes a single argument")) {
        CRoomData* room = Layer_GetTargetRoom();
        int32_t depth = VTGI32(a, 0);
        for (CRoomLayer* l = room && room->layers ? room->layers->head : nullptr; l; l = l->next)
            if (l->depth == depth) ids.push_back(l->id);
    }
    if (ids.empty()) ids.push_back(-1);
    ResultRealArray(result, ids.data(), ids.size());
}

LAYER_BUILTIN(F_LayerGetDepth)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "layer_get_depth")) return;
    if (CRoomLayer* l = LayerOrSay(a, "layer_get_depth() - layer not found in current room\n"))
        SetReal(result, l->depth);
}

LAYER_BUILTIN(F_LayerCreate)
{
    SetReal(result, -1);
    if (argc < 1) {
        Show("layer_create() - must have at least 1 argument");
        return;
    }
    const char* name = argc > 1 ? VTGS(a, 1) : nullptr;
    CRoomLayer* layer = Layer_CreateNamed(Layer_GetTargetRoom(), VTGI32(a, 0), name);
    if (!layer) {
        Show("layer_create() - can't create layer");
        return;
    }
    SetReal(result, layer->id);
}

LAYER_BUILTIN(F_LayerDestroy)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "layer_destroy")) return;
    if (CRoomLayer* l = LayerOrSay(a, "layer_destroy() - layer not found in current room\n"))
        Layer_Destroy(Layer_GetTargetRoom(), l->id);
}

LAYER_BUILTIN(F_LayerDestroyInstances)
{
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CRoomLayer* layer = LayerOrSay(a, "layer_destroy_instances() - can't find specified layer\n");
    if (!layer) return;
    CRoomData* room = Layer_GetTargetRoom();
    const int32_t id = layer->id;
    // Mend: the walk went on from the element before each one removed,
    // which the Destroy events could have taken away (or the layer with it),
    // reading them from their pools, or from the head, where it took every
    // instance a Destroy event made on the layer too (without end, for one
    // that makes one each time). Those on the layer when it is called go.
    Layer_DestroyInstancesOn(room, layer);
    // Mend: a dynamic layer emptied goes, as one its last instance leaves
    // does; it stayed, empty, found by layer_get_id_at_depth.
    if (layer == Layer_FindById(room, id) && layer->dynamic && layer->elementCount == 0) Layer_Destroy(room, id);
}

LAYER_BUILTIN(F_LayerAddInstance)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "layer_add_instance")) return;
    CRoomData* room = Layer_GetTargetRoom();
    CRoomLayer* layer = ResolveLayer(room, &a[0]);
    if (!layer) {
        Show("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    int32_t id = VTGI32(a, 1);
    // Mend: an instance alone on a dynamic layer, added to that layer, took
    // the layer with it as it was taken off (a dynamic layer emptied goes)
    // and was put on the layer gone back to the pool: on no layer of the
    // room, never drawn. Alone on it already, it stays where it is.
    const bool onIt = layer->dynamic && layer->elementCount == 1 && Layer_GetInstanceLayerId(room, id) == layer->id;
    if (room == ActiveRoom) {
        CInstance* instance = InstanceId_Lookup(id);
        if (!instance) {
            Show("layer_add_instance() - could not find specified instance");
            return;
        }
        if (onIt) return;
        Layer_DetachInstance(room, instance);
        Layer_PlaceInstance(room, layer, instance);
        return;
    }
    if (onIt) return;
    // A room not being played: only its records change.
    int32_t holder = Layer_GetInstanceLayerId(room, id);
    if (holder != -1) Layer_DropInstanceElement(room, Layer_FindById(room, holder), id);
    auto* element = static_cast<CInstanceElement*>(Layer_TakeElement(LAYER_ELEMENT_INSTANCE));
    element->instanceId = id;
    Layer_InsertElement(room, layer, element, false);
}

LAYER_BUILTIN(F_LayerHasInstance)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "layer_has_instance")) return;
    CRoomLayer* layer = LayerOrSay(a, "layer_has_instance() - could not find specified layer in current room\n");
    if (!layer) return;
    int32_t x = VTGI32(a, 1);
    if (x > 99999) {
        CInstance* instance = InstanceId_Lookup(x);
        if (!instance) {
            Say("layer_has_instance() - could not find specified instance\n");
            return;
        }
        if (instance->onLayer && instance->layerId == layer->id) SetReal(result, 1);
        return;
    }
    for (CLayerElement* e = layer->elementsHead; e; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* instance = static_cast<CInstanceElement*>(e)->instance;
        if (!instance) continue;
        if (instance->object_index == x || (instance->object && instance->object->IsDescendantOf(x))) {
            SetReal(result, 1);
            return;
        }
    }
}

LAYER_BUILTIN(F_LayerSetVisible)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "layer_set_visible")) return;
    if (CRoomLayer* l = LayerOrSay(a, "layer_set_visible() - could not find specified layer in current room\n"))
        l->visible = VTGB(a, 1);
}

LAYER_BUILTIN(F_LayerGetVisible)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 1, "layer_get_visible")) return;
    if (CRoomLayer* l = LayerOrSay(a, "layer_get_visible() - could not find specified layer in current room\n"))
        SetReal(result, l->visible ? 1 : 0);
}

LAYER_BUILTIN(F_LayerExists)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 1, "layer_exists")) return;
    if (TargetLayer(a)) SetReal(result, 1);
}

// Setters and getters of one layer field: silent when the layer is not found.
#define LAYER_FIELD_SETTER(fn, name, statement) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!ArgCount(argc, 2, name)) return; \
        if (CRoomLayer* l = TargetLayer(a)) statement; \
    }
#define LAYER_FIELD_GETTER(fn, name, preset, field) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, preset); \
        if (!ArgCount(argc, 1, name)) return; \
        if (CRoomLayer* l = TargetLayer(a)) SetReal(result, l->field); \
    }

LAYER_FIELD_SETTER(F_LayerX, "layer_x", l->xOffset = VTGF(a, 1))
LAYER_FIELD_SETTER(F_LayerY, "layer_y", l->yOffset = VTGF(a, 1))
LAYER_FIELD_GETTER(F_LayerGetX, "layer_get_x", 0, xOffset)
LAYER_FIELD_GETTER(F_LayerGetY, "layer_get_y", 0, yOffset)
LAYER_FIELD_SETTER(F_LayerHSpeed, "layer_hspeed", l->hSpeed = VTGF(a, 1))
LAYER_FIELD_SETTER(F_LayerVSpeed, "layer_vspeed", l->vSpeed = VTGF(a, 1))
LAYER_FIELD_GETTER(F_LayerGetHSpeed, "layer_get_hspeed", 0, hSpeed)
LAYER_FIELD_GETTER(F_LayerGetVSpeed, "layer_get_vspeed", 0, vSpeed)
LAYER_FIELD_SETTER(F_LayerScriptBegin, "layer_script_begin", l->beginScript = VTGI32(a, 1))
LAYER_FIELD_SETTER(F_LayerScriptEnd, "layer_script_end", l->endScript = VTGI32(a, 1))
LAYER_FIELD_SETTER(F_LayerShader, "layer_shader", l->shader = VTGI32(a, 1))
LAYER_FIELD_GETTER(F_LayerGetScriptBegin, "layer_get_script_begin", -1, beginScript)
LAYER_FIELD_GETTER(F_LayerGetScriptEnd, "layer_get_script_end", -1, endScript)
LAYER_FIELD_GETTER(F_LayerGetShader, "layer_get_shader", -1, shader)
#undef LAYER_FIELD_SETTER
#undef LAYER_FIELD_GETTER

LAYER_BUILTIN(F_LayerSetTargetRoom)
{
    if (!ArgCount(argc, 1, "layer_set_target_room")) return;
    LayerTargetRoomIndex = VTGI32(a, 0);
}

LAYER_BUILTIN(F_LayerGetTargetRoom)
{
    if (!ArgCount(argc, 0, "layer_get_target_room")) return;
    SetReal(result, LayerTargetRoomIndex);
}

LAYER_BUILTIN(F_LayerResetTargetRoom)
{
    if (!ArgCount(argc, 0, "layer_reset_target_room")) return;
    LayerTargetRoomIndex = -1;
}

LAYER_BUILTIN(F_LayerGetAll)
{
    SetReal(result, -1);
    if (!CountIs(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CRoomData* room = Layer_GetTargetRoom();
    if (!room) return;
    std::vector<double> ids;
    for (CRoomLayer* l = room->layers ? room->layers->head : nullptr; l; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    ResultRealArray(result, ids.data(), ids.size());
}

LAYER_BUILTIN(F_LayerGetAllElements)
{
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CRoomLayer* layer = LayerOrSay(a, "layer_get_all_elements() - can't find specified layer\n");
    if (!layer) return;
    std::vector<double> ids;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next) ids.push_back(e->id);
    ResultRealArray(result, ids.data(), ids.size());
}

LAYER_BUILTIN(F_LayerGetName)
{
    SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    // The not-found text names layer_get_all_elements: kept as the system says it.
    CRoomLayer* layer = LayerOrSay(a, "layer_get_all_elements() - can't find specified layer\n");
    if (!layer) return;
    Value_Clear(&result);
    Value_SetString(&result, layer->name ? layer->name : "");
}

LAYER_BUILTIN(F_LayerDepth)
{
    SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_depth() - wrong number of parameters")) return;
    CRoomLayer* layer = LayerOrSay(a, "layer_depth() - can't find specified layer\n");
    if (!layer) return;
    int32_t depth = VTGI32(a, 1);
    if (depth == layer->depth) return;
    Layer_SetDepth(Layer_GetTargetRoom(), layer, depth, false);
    // The room's depth order is redone for the layer's instances after the stage.
    for (CLayerElement* e = layer->elementsHead; e; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        if (CInstance* instance = static_cast<CInstanceElement*>(e)->instance) {
            instance->depth = float(depth);
            DeferredDepthList.AddOnce(instance);
        }
    }
}

// The element of the first argument for the element queries, or null after the report.
CLayerElement* QueriedElement(int argc, RValue* a, const char* name, int want, CRoomLayer** layer)
{
    char text[160];
    std::snprintf(text, sizeof text, want == 1 ? "%s() - takes a single parameter" : "%s() - takes two parameters",
                  name);
    if (!CountIs(argc, want, text)) return nullptr;
    CRoomData* room = Layer_GetTargetRoom();
    if (!room) {
        std::snprintf(text, sizeof text, "%s() - room is invalid\n", name);
        Say(text);
        return nullptr;
    }
    CLayerElement* e = Layer_FindElement(room, VTGI32(a, 0), layer);
    if (!e) {
        std::snprintf(text, sizeof text, "%s() - can't find specified element\n", name);
        Say(text);
    }
    return e;
}

LAYER_BUILTIN(F_LayerGetElementLayer)
{
    SetReal(result, -1);
    CRoomLayer* layer = nullptr;
    CLayerElement* e = QueriedElement(argc, a, "layer_get_element_layer", 1, &layer);
    if (!e) return;
    if (e->layer)
        SetReal(result, e->layer->id);
    else
        Say("layer_get_element_layer() - element is not on a valid layer\n");
}

LAYER_BUILTIN(F_LayerGetElementType)
{
    SetReal(result, -1);
    CLayerElement* e = QueriedElement(argc, a, "layer_get_element_type", 1, nullptr);
    if (e) SetReal(result, e->kind);
}

LAYER_BUILTIN(F_LayerElementMove)
{
    SetReal(result, -1);
    CLayerElement* e = QueriedElement(argc, a, "layer_element_move", 2, nullptr);
    if (!e) return;
    CRoomData* room = Layer_GetTargetRoom();
    CRoomLayer* target = Layer_FindById(room, VTGI32(a, 1));
    if (!target) {
        Say("layer_element_move() - can't find target layer\n");
        return;
    }
    Layer_MoveElement(room, e, target);
}

LAYER_BUILTIN(F_LayerForceDrawDepth)
{
    if (!CountIs(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    ForceLayerDrawDepth = VTGB(a, 0);
    ForcedLayerDrawDepth = VTGI32(a, 1);
}

LAYER_BUILTIN(F_LayerIsDrawDepthForced)
{
    if (!ArgCount(argc, 0, "layer_is_draw_depth_forced")) return;
    SetReal(result, ForceLayerDrawDepth ? 1 : 0);
}

LAYER_BUILTIN(F_LayerGetForcedDepth)
{
    if (!ArgCount(argc, 0, "layer_get_forced_depth")) return;
    SetReal(result, ForcedLayerDrawDepth);
}

// Only the flag changes (and with it the element's place on its layer): the
// room's lists are left as they are, so a layer deactivated and activated
// again gives its object's instances back in the order they had.
void SetActivation(CInstance* instance, bool deactivated) { instance->SetDeactivated(deactivated); }

LAYER_BUILTIN(F_InstanceDeactivateLayer)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 1, "instance_deactivate_layer")) return;
    CRoomLayer* layer = TargetLayer(a);
    if (!layer) return;
    // Each deactivated one moves to the tail: meeting one means the rest are done.
    for (CLayerElement* e = layer->elementsHead; e;) {
        CLayerElement* next = e->next;
        CInstance* instance = e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CInstanceElement*>(e)->instance : nullptr;
        if (instance) {
            if (instance->deactivated) break;
            SetActivation(instance, true);
        }
        e = next;
    }
}

LAYER_BUILTIN(F_InstanceActivateLayer)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 1, "instance_activate_layer")) return;
    CRoomLayer* layer = TargetLayer(a);
    if (!layer) return;
    bool activated = false;
    for (CLayerElement* e = layer->elementsTail; e;) {
        CLayerElement* previous = e->previous;
        CInstance* instance = e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<CInstanceElement*>(e)->instance : nullptr;
        if (instance) {
            if (!instance->deactivated) break;
            SetActivation(instance, false);
            activated = true;
        }
        e = previous;
    }
    // One the room's list update moved to the deactivated list meanwhile
    // (another (de)activation came in that step) would stay there, its flag
    // alone cleared: never stepped, not counted with its object, while it
    // exists, and a depth or object change then re-linked it from the wrong
    // list, corrupting both. It is queued as the other built-ins queue theirs,
    // and the next update takes it back; the others keep their places.
    if (!activated || !ActiveRoom || Layer_GetTargetRoom() != ActiveRoom) return;
    for (CInstance* instance = ActiveRoom->deactivatedHead; instance; instance = instance->roomNext)
        if (!instance->deactivated && instance->layerId == layer->id) DeferredActivationList.AddOnce(instance);
}

#undef LAYER_BUILTIN

constexpr BuiltinRow kRows[] = {
    {"layer_get_id", F_LayerGetId, 1, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1, 1},
    {"layer_get_depth", F_LayerGetDepth, 1, 1},
    {"layer_create", F_LayerCreate, 2, 1},
    {"layer_destroy", F_LayerDestroy, 1, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1, 1},
    {"layer_add_instance", F_LayerAddInstance, 2, 1},
    {"layer_has_instance", F_LayerHasInstance, 2, 1},
    {"layer_set_visible", F_LayerSetVisible, 2, 1},
    {"layer_get_visible", F_LayerGetVisible, 1, 1},
    {"layer_exists", F_LayerExists, 1, 1},
    {"layer_x", F_LayerX, 2, 1},
    {"layer_y", F_LayerY, 2, 1},
    {"layer_get_x", F_LayerGetX, 1, 1},
    {"layer_get_y", F_LayerGetY, 1, 1},
    {"layer_hspeed", F_LayerHSpeed, 2, 1},
    {"layer_vspeed", F_LayerVSpeed, 2, 1},
    {"layer_get_hspeed", F_LayerGetHSpeed, 1, 1},
    {"layer_get_vspeed", F_LayerGetVSpeed, 1, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2, 1},
    {"layer_script_end", F_LayerScriptEnd, 2, 1},
    {"layer_shader", F_LayerShader, 2, 1},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1, 1},
    {"layer_get_shader", F_LayerGetShader, 1, 1},
    {"layer_set_target_room", F_LayerSetTargetRoom, 1, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0, 1},
    {"layer_reset_target_room", F_LayerResetTargetRoom, 0, 1},
    {"layer_get_all", F_LayerGetAll, 0, 1},
    {"layer_get_all_elements", F_LayerGetAllElements, 1, 1},
    {"layer_get_name", F_LayerGetName, 1, 1},
    {"layer_depth", F_LayerDepth, 2, 1},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1, 1},
    {"layer_get_element_type", F_LayerGetElementType, 1, 1},
    {"layer_element_move", F_LayerElementMove, 2, 1},
    {"layer_force_draw_depth", F_LayerForceDrawDepth, 2, 1},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0, 1},
    {"layer_get_forced_depth", F_LayerGetForcedDepth, 0, 1},
    {"instance_activate_layer", F_InstanceActivateLayer, 1, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1, 1},
};

}  // namespace

BuiltinRowSet LayerBuiltins_Rows() { return BuiltinRows_Of(kRows); }

const char* const LayerBuiltins_Order[] = {
    "layer_get_id", "layer_get_id_at_depth", "layer_get_depth", "layer_create", "layer_destroy",
    "layer_destroy_instances", "layer_add_instance", "layer_has_instance", "layer_set_visible", "layer_get_visible",
    "layer_exists", "layer_x", "layer_y", "layer_get_x", "layer_get_y", "layer_hspeed", "layer_vspeed",
    "layer_get_hspeed", "layer_get_vspeed", "layer_script_begin", "layer_script_end", "layer_shader",
    "layer_get_script_begin", "layer_get_script_end", "layer_get_shader", "layer_set_target_room",
    "layer_get_target_room", "layer_reset_target_room", "layer_get_all", "layer_get_all_elements", "layer_get_name",
    "layer_depth", "layer_get_element_layer", "layer_get_element_type", "layer_element_move",
    "layer_force_draw_depth", "layer_is_draw_depth_forced", "layer_get_forced_depth", "layer_background_get_id",
    "layer_background_exists", "layer_background_create", "layer_background_destroy", "layer_background_visible",
    "layer_background_change", "layer_background_htiled", "layer_background_vtiled", "layer_background_xscale",
    "layer_background_yscale", "layer_background_blend", "layer_background_alpha", "layer_background_index",
    "layer_background_speed", "layer_background_get_visible", "layer_background_get_sprite",
    "layer_background_get_htiled", "layer_background_get_vtiled", "layer_background_get_xscale",
    "layer_background_get_yscale", "layer_background_get_blend", "layer_background_get_alpha",
    "layer_background_get_index", "layer_background_get_speed", "layer_sprite_get_id", "layer_sprite_exists",
    "layer_sprite_create", "layer_sprite_destroy", "layer_sprite_change", "layer_sprite_index", "layer_sprite_speed",
    "layer_sprite_xscale", "layer_sprite_yscale", "layer_sprite_angle", "layer_sprite_blend", "layer_sprite_alpha",
    "layer_sprite_x", "layer_sprite_y", "layer_sprite_get_sprite", "layer_sprite_get_index", "layer_sprite_get_speed",
    "layer_sprite_get_xscale", "layer_sprite_get_yscale", "layer_sprite_get_angle", "layer_sprite_get_blend",
    "layer_sprite_get_alpha", "layer_sprite_get_x", "layer_sprite_get_y", "instance_activate_layer",
    "instance_deactivate_layer", "layer_tilemap_get_id", "layer_tilemap_exists", "layer_tilemap_create",
    "layer_tilemap_destroy", "tilemap_tileset", "tilemap_x", "tilemap_y", "tilemap_set", "tilemap_set_at_pixel",
    "tilemap_get_tileset", "tilemap_get_tile_width", "tilemap_get_tile_height", "tilemap_get_width",
    "tilemap_get_height", "tilemap_get_x", "tilemap_get_y", "tilemap_get", "tilemap_get_at_pixel",
    "tilemap_get_cell_x_at_pixel", "tilemap_get_cell_y_at_pixel", "tilemap_clear", "draw_tilemap", "draw_tile",
    "tilemap_set_global_mask", "tilemap_get_global_mask", "tilemap_set_mask", "tilemap_get_mask", "tilemap_get_frame",
    "tile_set_empty", "tile_set_index", "tile_set_flip", "tile_set_mirror", "tile_set_rotate", "tile_get_empty",
    "tile_get_index", "tile_get_flip", "tile_get_mirror", "tile_get_rotate", "layer_tile_exists", "layer_tile_create",
    "layer_tile_destroy", "layer_tile_change", "layer_tile_xscale", "layer_tile_yscale", "layer_tile_blend",
    "layer_tile_alpha", "layer_tile_x", "layer_tile_y", "layer_tile_region", "layer_tile_visible",
    "layer_tile_get_sprite", "layer_tile_get_xscale", "layer_tile_get_yscale", "layer_tile_get_blend",
    "layer_tile_get_alpha", "layer_tile_get_x", "layer_tile_get_y", "layer_tile_get_region", "layer_tile_get_visible",
    "layer_instance_get_instance",
};
const size_t LayerBuiltins_OrderCount = sizeof LayerBuiltins_Order / sizeof LayerBuiltins_Order[0];
