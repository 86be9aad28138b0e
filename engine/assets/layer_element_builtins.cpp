// Background and sprite element built-ins: create, find, change, read and
// destroy the background (kind 1) and sprite (kind 4) elements of the target
// room's layers.
#include <cstdint>
#include <cstring>

#include "engine/assets/layer_builtins.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/argument.h"

using namespace LayerBuiltin;

namespace {

#define LAYER_BUILTIN(fn) \
    void fn([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, CInstance*, [[maybe_unused]] int argc, \
            [[maybe_unused]] RValue* a)

CLayerBackground* BackgroundOf(const RValue* a)
{
    auto* e = static_cast<CBackgroundElement*>(
        FindElement(Layer_GetTargetRoom(), VTGI32(a, 0), LAYER_ELEMENT_BACKGROUND));
    return e ? e->settings : nullptr;
}

CSpriteElement* SpriteOf(const RValue* a)
{
    return static_cast<CSpriteElement*>(FindElement(Layer_GetTargetRoom(), VTGI32(a, 0), LAYER_ELEMENT_SPRITE));
}

// The element of that kind whose name is the text; its id, else -1.
double NamedElementId(CRoomLayer* layer, const char* name, int32_t kind)
{
    CLayerElement* e = Layer_FindElementByName(layer, name);
    return e && e->kind == kind ? e->id : -1;
}

double FirstOfIdIs(CRoomLayer* layer, int32_t id, int32_t kind)
{
    CLayerElement* e = layer ? Layer_FindElementInLayer(layer, id) : nullptr;
    return e && e->kind == kind ? 1 : 0;
}

LAYER_BUILTIN(F_BackgroundGetId)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 1, "layer_background_get_id")) return;
    if (CRoomLayer* layer = ResolveLayer(Layer_GetTargetRoom(), &a[0]))
        SetReal(result, NamedElementId(layer, layer->name, LAYER_ELEMENT_BACKGROUND));
}

LAYER_BUILTIN(F_BackgroundExists)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 2, "layer_background_exists")) return;
    SetReal(result, FirstOfIdIs(ResolveLayer(Layer_GetTargetRoom(), &a[0]), VTGI32(a, 1), LAYER_ELEMENT_BACKGROUND));
}

LAYER_BUILTIN(F_BackgroundCreate)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "layer_background_create")) return;
    CRoomData* room = Layer_GetTargetRoom();
    CRoomLayer* layer = ResolveLayer(room, &a[0]);
    if (!layer) {
        Say("layer_background_create() - could not find specified layer in current room");
        return;
    }
    auto* e = static_cast<CBackgroundElement*>(Layer_TakeElement(LAYER_ELEMENT_BACKGROUND));
    auto* s = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
    std::memset(s, 0, sizeof *s);
    s->visible = true;
    s->spriteIndex = VTGI32(a, 1);
    s->xScale = s->yScale = 1;
    s->blend = 0xFFFFFFFF;
    s->alpha = 1;
    s->imageSpeed = 1;
    e->settings = s;
    SetReal(result, InsertNew(room, layer, e));
}

LAYER_BUILTIN(F_BackgroundDestroy) { DestroyElement(result, argc, a, "layer_background_destroy"); }

LAYER_BUILTIN(F_SpriteGetId)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 2, "layer_sprite_get_id")) return;
    if (CRoomLayer* layer = ResolveLayer(Layer_GetTargetRoom(), &a[0]))
        SetReal(result, NamedElementId(layer, VTGS(a, 1), LAYER_ELEMENT_SPRITE));
}

LAYER_BUILTIN(F_SpriteExists)
{
    SetReal(result, 0);
    if (!ArgCount(argc, 2, "layer_sprite_exists")) return;
    SetReal(result, FirstOfIdIs(ResolveLayer(Layer_GetTargetRoom(), &a[0]), VTGI32(a, 1), LAYER_ELEMENT_SPRITE));
}

LAYER_BUILTIN(F_SpriteCreate)
{
    SetReal(result, -1);
    if (!ArgCount(argc, 4, "layer_sprite_create")) return;
    CRoomData* room = Layer_GetTargetRoom();
    CRoomLayer* layer = ResolveLayer(room, &a[0]);
    if (!layer) {
        Say("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    auto* e = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
    e->spriteIndex = VTGI32(a, 3);
    e->x = VTGF(a, 1);
    e->y = VTGF(a, 2);
    SetReal(result, InsertNew(room, layer, e));
}

LAYER_BUILTIN(F_SpriteDestroy) { DestroyElement(result, argc, a, "layer_sprite_destroy"); }

// Setters act only on an element of their kind; getters answer their default otherwise.
#define ELEMENT_SETTER(fn, name, find, statement) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!ArgCount(argc, 2, name)) return; \
        if (auto* s = find(a)) statement; \
    }
#define ELEMENT_GETTER(fn, name, find, fallback, value) \
    LAYER_BUILTIN(fn) \
    { \
        SetReal(result, -1); \
        if (!ArgCount(argc, 1, name)) return; \
        SetReal(result, fallback); \
        if (auto* s = find(a)) SetReal(result, value); \
    }

ELEMENT_SETTER(F_BackgroundVisible, "layer_background_visible", BackgroundOf, s->visible = VTGB(a, 1))
ELEMENT_SETTER(F_BackgroundChange, "layer_background_change", BackgroundOf, s->spriteIndex = VTGI32(a, 1))
ELEMENT_SETTER(F_BackgroundHTiled, "layer_background_htiled", BackgroundOf, s->tileH = VTGB(a, 1))
ELEMENT_SETTER(F_BackgroundVTiled, "layer_background_vtiled", BackgroundOf, s->tileV = VTGB(a, 1))
ELEMENT_SETTER(F_BackgroundXScale, "layer_background_xscale", BackgroundOf, s->xScale = VTGF(a, 1))
ELEMENT_SETTER(F_BackgroundYScale, "layer_background_yscale", BackgroundOf, s->yScale = VTGF(a, 1))
ELEMENT_SETTER(F_BackgroundBlend, "layer_background_blend", BackgroundOf, s->blend = uint32_t(VTGI32(a, 1)))
ELEMENT_SETTER(F_BackgroundAlpha, "layer_background_alpha", BackgroundOf, s->alpha = VTGF(a, 1))
ELEMENT_SETTER(F_BackgroundIndex, "layer_background_index", BackgroundOf, s->imageIndex = VTGF(a, 1))
ELEMENT_SETTER(F_BackgroundSpeed, "layer_background_speed", BackgroundOf, s->imageSpeed = VTGF(a, 1))
ELEMENT_GETTER(F_BackgroundGetVisible, "layer_background_get_visible", BackgroundOf, 1, s->visible ? 1 : 0)
ELEMENT_GETTER(F_BackgroundGetSprite, "layer_background_get_sprite", BackgroundOf, -1, s->spriteIndex)
ELEMENT_GETTER(F_BackgroundGetHTiled, "layer_background_get_htiled", BackgroundOf, 0, s->tileH ? 1 : 0)
ELEMENT_GETTER(F_BackgroundGetVTiled, "layer_background_get_vtiled", BackgroundOf, 0, s->tileV ? 1 : 0)
ELEMENT_GETTER(F_BackgroundGetXScale, "layer_background_get_xscale", BackgroundOf, 1, s->xScale)
ELEMENT_GETTER(F_BackgroundGetYScale, "layer_background_get_yscale", BackgroundOf, 1, s->yScale)
ELEMENT_GETTER(F_BackgroundGetBlend, "layer_background_get_blend", BackgroundOf, 0, int32_t(s->blend))
ELEMENT_GETTER(F_BackgroundGetAlpha, "layer_background_get_alpha", BackgroundOf, 0, s->alpha)
ELEMENT_GETTER(F_BackgroundGetIndex, "layer_background_get_index", BackgroundOf, -1, s->imageIndex)
ELEMENT_GETTER(F_BackgroundGetSpeed, "layer_background_get_speed", BackgroundOf, 0, s->imageSpeed)

ELEMENT_SETTER(F_SpriteChange, "layer_sprite_change", SpriteOf, s->spriteIndex = VTGI32(a, 1))
ELEMENT_SETTER(F_SpriteIndex, "layer_sprite_index", SpriteOf, s->imageIndex = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteSpeed, "layer_sprite_speed", SpriteOf, s->imageSpeed = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteXScale, "layer_sprite_xscale", SpriteOf, s->xScale = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteYScale, "layer_sprite_yscale", SpriteOf, s->yScale = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteAngle, "layer_sprite_angle", SpriteOf, s->angle = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteBlend, "layer_sprite_blend", SpriteOf, s->blend = uint32_t(VTGI32(a, 1)))
ELEMENT_SETTER(F_SpriteAlpha, "layer_sprite_alpha", SpriteOf, s->alpha = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteX, "layer_sprite_x", SpriteOf, s->x = VTGF(a, 1))
ELEMENT_SETTER(F_SpriteY, "layer_sprite_y", SpriteOf, s->y = VTGF(a, 1))
ELEMENT_GETTER(F_SpriteGetSprite, "layer_sprite_get_sprite", SpriteOf, -1, s->spriteIndex)
ELEMENT_GETTER(F_SpriteGetIndex, "layer_sprite_get_index", SpriteOf, -1, s->imageIndex)
ELEMENT_GETTER(F_SpriteGetSpeed, "layer_sprite_get_speed", SpriteOf, 0, s->imageSpeed)
ELEMENT_GETTER(F_SpriteGetXScale, "layer_sprite_get_xscale", SpriteOf, 1, s->xScale)
ELEMENT_GETTER(F_SpriteGetYScale, "layer_sprite_get_yscale", SpriteOf, 1, s->yScale)
ELEMENT_GETTER(F_SpriteGetAngle, "layer_sprite_get_angle", SpriteOf, 0, s->angle)
ELEMENT_GETTER(F_SpriteGetBlend, "layer_sprite_get_blend", SpriteOf, 0, s->blend)
ELEMENT_GETTER(F_SpriteGetAlpha, "layer_sprite_get_alpha", SpriteOf, 0, s->alpha)
ELEMENT_GETTER(F_SpriteGetX, "layer_sprite_get_x", SpriteOf, 0, s->x)
ELEMENT_GETTER(F_SpriteGetY, "layer_sprite_get_y", SpriteOf, 0, s->y)
#undef ELEMENT_SETTER
#undef ELEMENT_GETTER
#undef LAYER_BUILTIN

constexpr BuiltinRow kRows[] = {
    {"layer_background_get_id", F_BackgroundGetId, 1, 1},
    {"layer_background_exists", F_BackgroundExists, 2, 1},
    {"layer_background_create", F_BackgroundCreate, 2, 1},
    {"layer_background_destroy", F_BackgroundDestroy, 1, 1},
    {"layer_background_visible", F_BackgroundVisible, 2, 1},
    {"layer_background_change", F_BackgroundChange, 2, 1},
    {"layer_background_htiled", F_BackgroundHTiled, 2, 1},
    {"layer_background_vtiled", F_BackgroundVTiled, 2, 1},
    {"layer_background_xscale", F_BackgroundXScale, 2, 1},
    {"layer_background_yscale", F_BackgroundYScale, 2, 1},
    {"layer_background_blend", F_BackgroundBlend, 2, 1},
    {"layer_background_alpha", F_BackgroundAlpha, 2, 1},
    {"layer_background_index", F_BackgroundIndex, 2, 1},
    {"layer_background_speed", F_BackgroundSpeed, 2, 1},
    {"layer_background_get_visible", F_BackgroundGetVisible, 1, 1},
    {"layer_background_get_sprite", F_BackgroundGetSprite, 1, 1},
    {"layer_background_get_htiled", F_BackgroundGetHTiled, 1, 1},
    {"layer_background_get_vtiled", F_BackgroundGetVTiled, 1, 1},
    {"layer_background_get_xscale", F_BackgroundGetXScale, 1, 1},
    {"layer_background_get_yscale", F_BackgroundGetYScale, 1, 1},
    {"layer_background_get_blend", F_BackgroundGetBlend, 1, 1},
    {"layer_background_get_alpha", F_BackgroundGetAlpha, 1, 1},
    {"layer_background_get_index", F_BackgroundGetIndex, 1, 1},
    {"layer_background_get_speed", F_BackgroundGetSpeed, 1, 1},
    {"layer_sprite_get_id", F_SpriteGetId, 2, 1},
    {"layer_sprite_exists", F_SpriteExists, 2, 1},
    {"layer_sprite_create", F_SpriteCreate, 4, 1},
    {"layer_sprite_destroy", F_SpriteDestroy, 1, 1},
    {"layer_sprite_change", F_SpriteChange, 2, 1},
    {"layer_sprite_index", F_SpriteIndex, 2, 1},
    {"layer_sprite_speed", F_SpriteSpeed, 2, 1},
    {"layer_sprite_xscale", F_SpriteXScale, 2, 1},
    {"layer_sprite_yscale", F_SpriteYScale, 2, 1},
    {"layer_sprite_angle", F_SpriteAngle, 2, 1},
    {"layer_sprite_blend", F_SpriteBlend, 2, 1},
    {"layer_sprite_alpha", F_SpriteAlpha, 2, 1},
    {"layer_sprite_x", F_SpriteX, 2, 1},
    {"layer_sprite_y", F_SpriteY, 2, 1},
    {"layer_sprite_get_sprite", F_SpriteGetSprite, 1, 1},
    {"layer_sprite_get_index", F_SpriteGetIndex, 1, 1},
    {"layer_sprite_get_speed", F_SpriteGetSpeed, 1, 1},
    {"layer_sprite_get_xscale", F_SpriteGetXScale, 1, 1},
    {"layer_sprite_get_yscale", F_SpriteGetYScale, 1, 1},
    {"layer_sprite_get_angle", F_SpriteGetAngle, 1, 1},
    {"layer_sprite_get_blend", F_SpriteGetBlend, 1, 1},
    {"layer_sprite_get_alpha", F_SpriteGetAlpha, 1, 1},
    {"layer_sprite_get_x", F_SpriteGetX, 1, 1},
    {"layer_sprite_get_y", F_SpriteGetY, 1, 1},
};

}  // namespace

BuiltinRowSet LayerElementBuiltins_Rows() { return BuiltinRows_Of(kRows); }
