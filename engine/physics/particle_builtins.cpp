#include "engine/physics/particle_builtins.h"

#include "engine/physics/particle_effects.h"
#include "engine/physics/particle_emitters.h"
#include "engine/physics/particle_layers.h"
#include "engine/physics/particle_systems.h"
#include "engine/physics/particle_types.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"
#include "engine/world/archive.h"
#include "engine/world/run_services.h"

namespace {

using Args = RValue*;

void Answer(RValue& result, double value) { result = Value_Real(value); }

int32_t I(Args a, int i) { return VTGI32(a, i); }
// A real read as a real (a numeric text converts), stored in single precision.
float F(Args a, int i) { return float(VTGR(a, i)); }
bool B(Args a, int i) { return VTGB(a, i); }

// A layer argument: a name or an id, looked up in the target room; -1 when not found.
int32_t FindLayer(Args a, int i)
{
    const ParticleLayerServices& l = Particle_LayerServices;
    if (Value_Kind(&a[i]) == VALUE_STRING) {
        const char* name = VTGS(a, i);
        return name && l.targetRoomFindLayer ? l.targetRoomFindLayer(name) : -1;
    }
    int32_t id = I(a, i);
    return l.targetRoomHasLayer && l.targetRoomHasLayer(id) ? id : -1;
}

#define BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc, [[maybe_unused]] Args a)

// ---- Types ----
BUILTIN(TypeCreate) { Answer(result, ParticleType_Create()); }
BUILTIN(TypeDestroy) { ParticleType_Destroy(I(a, 0)); }
BUILTIN(TypeExists) { Answer(result, ParticleType_Exists(I(a, 0)) ? 1 : 0); }
BUILTIN(TypeClear) { ParticleType_Clear(I(a, 0)); }
BUILTIN(TypeShape) { ParticleType_SetShape(I(a, 0), I(a, 1)); }
BUILTIN(TypeSprite) { ParticleType_SetSprite(I(a, 0), I(a, 1), B(a, 2), B(a, 3), B(a, 4)); }
BUILTIN(TypeSize) { ParticleType_SetSize(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(TypeScale) { ParticleType_SetScale(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(TypeLife) { ParticleType_SetLife(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(TypeStep) { ParticleType_SetStep(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(TypeDeath) { ParticleType_SetDeath(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(TypeSpeed) { ParticleType_SetSpeed(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(TypeDirection) { ParticleType_SetDirection(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4)); }
BUILTIN(TypeOrientation)
{
    ParticleType_SetOrientation(I(a, 0), F(a, 1), F(a, 2), F(a, 3), F(a, 4), B(a, 5));
}
BUILTIN(TypeGravity) { ParticleType_SetGravity(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(TypeColourMix) { ParticleType_SetColourMix(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(TypeColourRGB)
{
    ParticleType_SetColourRGB(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6));
}
BUILTIN(TypeColourHSV)
{
    ParticleType_SetColourHSV(I(a, 0), I(a, 1), I(a, 2), I(a, 3), I(a, 4), I(a, 5), I(a, 6));
}
BUILTIN(TypeColour1) { ParticleType_SetColour1(I(a, 0), I(a, 1)); }
BUILTIN(TypeColour2) { ParticleType_SetColour2(I(a, 0), I(a, 1), I(a, 2)); }
BUILTIN(TypeColour3) { ParticleType_SetColour3(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }
BUILTIN(TypeAlpha1) { ParticleType_SetAlpha1(I(a, 0), F(a, 1)); }
BUILTIN(TypeAlpha2) { ParticleType_SetAlpha2(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(TypeAlpha3) { ParticleType_SetAlpha3(I(a, 0), F(a, 1), F(a, 2), F(a, 3)); }
BUILTIN(TypeBlend) { ParticleType_SetBlend(I(a, 0), B(a, 1)); }

// ---- Systems ----
BUILTIN(SystemCreate) { Answer(result, ParticleSystem_Create(-1, true)); }
BUILTIN(SystemCreateLayer)
{
    int32_t layer = FindLayer(a, 0);
    bool persistent = argc > 1 ? B(a, 1) : false;
    Answer(result, layer == -1 ? -1 : ParticleSystem_Create(layer, persistent));
}
BUILTIN(SystemGetLayer) { Answer(result, ParticleSystem_GetLayer(I(a, 0))); }
BUILTIN(SystemLayer)
{
    int32_t layer = FindLayer(a, 1);
    if (layer != -1) ParticleSystem_SetLayer(I(a, 0), layer);
    Answer(result, -1);
}
BUILTIN(SystemDestroy) { ParticleSystem_Destroy(I(a, 0)); }
BUILTIN(SystemExists) { Answer(result, ParticleSystem_Exists(I(a, 0)) ? 1 : 0); }
BUILTIN(SystemClear) { ParticleSystem_FreeContents(I(a, 0)); }
BUILTIN(SystemDrawOrder) { ParticleSystem_SetDrawOrder(I(a, 0), B(a, 1)); }
BUILTIN(SystemDepth) { ParticleSystem_SetDepth(I(a, 0), F(a, 1)); }
BUILTIN(SystemPosition) { ParticleSystem_SetPosition(I(a, 0), F(a, 1), F(a, 2)); }
BUILTIN(SystemAutoUpdate) { ParticleSystem_SetAutoUpdate(I(a, 0), B(a, 1)); }
BUILTIN(SystemAutoDraw) { ParticleSystem_SetAutoDraw(I(a, 0), B(a, 1)); }
BUILTIN(SystemUpdate) { ParticleSystem_Update(I(a, 0)); }
BUILTIN(SystemDrawIt) { ParticleSystem_Draw(I(a, 0)); }

// ---- Particles and emitters ----
BUILTIN(ParticlesCreate) { ParticleSystem_CreateParticles(I(a, 0), F(a, 1), F(a, 2), I(a, 3), I(a, 4)); }
BUILTIN(ParticlesCreateColour)
{
    ParticleSystem_CreateParticlesColour(I(a, 0), F(a, 1), F(a, 2), I(a, 3), uint32_t(I(a, 4)), I(a, 5));
}
BUILTIN(ParticlesClear) { ParticleSystem_Clear(I(a, 0)); }
BUILTIN(ParticlesCount) { Answer(result, ParticleSystem_ParticleCount(I(a, 0))); }
BUILTIN(EmitterCreate) { Answer(result, ParticleEmitter_Create(I(a, 0))); }
BUILTIN(EmitterDestroy) { ParticleEmitter_Destroy(I(a, 0), I(a, 1)); }
BUILTIN(EmitterDestroyAll) { ParticleEmitter_DestroyAll(I(a, 0)); }
BUILTIN(EmitterExists) { Answer(result, ParticleEmitter_Exists(I(a, 0), I(a, 1)) ? 1 : 0); }
BUILTIN(EmitterClear) { ParticleEmitter_Clear(I(a, 0), I(a, 1)); }
BUILTIN(EmitterRegion)
{
    ParticleEmitter_SetRegion(I(a, 0), I(a, 1), F(a, 2), F(a, 3), F(a, 4), F(a, 5), I(a, 6), I(a, 7));
}
BUILTIN(EmitterBurst) { ParticleEmitter_Burst(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }
BUILTIN(EmitterStream) { ParticleEmitter_Stream(I(a, 0), I(a, 1), I(a, 2), I(a, 3)); }

// ---- Effects ----
BUILTIN(EffectBelow) { Effect_Create(true, I(a, 0), F(a, 1), F(a, 2), I(a, 3), uint32_t(I(a, 4))); }
BUILTIN(EffectAbove) { Effect_Create(false, I(a, 0), F(a, 1), F(a, 2), I(a, 3), uint32_t(I(a, 4))); }
BUILTIN(EffectClear) { Effect_Clear(); }

#undef BUILTIN

struct Row {
    const char* name;
    BuiltinFunction entry;
    int arguments;
};

const Row TypeRows[] = {
    {"part_type_create", TypeCreate, 0},
    {"part_type_destroy", TypeDestroy, 1},
    {"part_type_exists", TypeExists, 1},
    {"part_type_clear", TypeClear, 1},
    {"part_type_shape", TypeShape, 2},
    {"part_type_sprite", TypeSprite, 5},
    {"part_type_size", TypeSize, 5},
    {"part_type_scale", TypeScale, 3},
    {"part_type_life", TypeLife, 3},
    {"part_type_step", TypeStep, 3},
    {"part_type_death", TypeDeath, 3},
    {"part_type_speed", TypeSpeed, 5},
    {"part_type_direction", TypeDirection, 5},
    {"part_type_orientation", TypeOrientation, 6},
    {"part_type_gravity", TypeGravity, 3},
    {"part_type_color_mix", TypeColourMix, 3},
    {"part_type_colour_mix", TypeColourMix, 3},
    {"part_type_color_rgb", TypeColourRGB, 7},
    {"part_type_colour_rgb", TypeColourRGB, 7},
    {"part_type_color_hsv", TypeColourHSV, 7},
    {"part_type_colour_hsv", TypeColourHSV, 7},
    {"part_type_color1", TypeColour1, 2},
    {"part_type_colour1", TypeColour1, 2},
    {"part_type_color2", TypeColour2, 3},
    {"part_type_colour2", TypeColour2, 3},
    {"part_type_color3", TypeColour3, 4},
    {"part_type_colour3", TypeColour3, 4},
    {"part_type_color", TypeColour3, 4},
    {"part_type_colour", TypeColour3, 4},
    {"part_type_alpha1", TypeAlpha1, 2},
    {"part_type_alpha2", TypeAlpha2, 3},
    {"part_type_alpha3", TypeAlpha3, 4},
    {"part_type_alpha", TypeAlpha3, 4},
    {"part_type_blend", TypeBlend, 2},
};

const Row SystemRows[] = {
    {"part_system_create", SystemCreate, 0},
};

// Only a game in layers mode can call these.
const Row LayerRows[] = {
    {"part_system_create_layer", SystemCreateLayer, 2},
    {"part_system_get_layer", SystemGetLayer, 1},
    {"part_system_layer", SystemLayer, 2},
};

const Row OtherRows[] = {
    {"part_system_destroy", SystemDestroy, 1},
    {"part_system_exists", SystemExists, 1},
    {"part_system_clear", SystemClear, 1},
    {"part_system_draw_order", SystemDrawOrder, 2},
    {"part_system_depth", SystemDepth, 2},
    {"part_system_position", SystemPosition, 3},
    {"part_system_automatic_update", SystemAutoUpdate, 2},
    {"part_system_automatic_draw", SystemAutoDraw, 2},
    {"part_system_update", SystemUpdate, 1},
    {"part_system_drawit", SystemDrawIt, 1},
    {"part_particles_create", ParticlesCreate, 5},
    {"part_particles_create_color", ParticlesCreateColour, 6},
    {"part_particles_create_colour", ParticlesCreateColour, 6},
    {"part_particles_clear", ParticlesClear, 1},
    {"part_particles_count", ParticlesCount, 1},
    {"part_emitter_create", EmitterCreate, 1},
    {"part_emitter_destroy", EmitterDestroy, 2},
    {"part_emitter_destroy_all", EmitterDestroyAll, 1},
    {"part_emitter_exists", EmitterExists, 2},
    {"part_emitter_clear", EmitterClear, 2},
    {"part_emitter_region", EmitterRegion, 8},
    {"part_emitter_burst", EmitterBurst, 4},
    {"part_emitter_stream", EmitterStream, 4},
    {"effect_create_below", EffectBelow, 5},
    {"effect_create_above", EffectAbove, 5},
    {"effect_clear", EffectClear, 0},
};

template <size_t N>
void RegisterAll(const Row (&rows)[N])
{
    for (const Row& row : rows) Code_Function_Register(row.name, row.entry, row.arguments, 0);
}

}  // namespace

void Particle_RegisterBuiltins()
{
    Run_Services.particlesUpdateAll = ParticleSystem_UpdateAll;
    Run_Services.effectClear = Effect_Clear;
    Run_Services.particleAttachLayers = ParticleSystem_AttachLayers;
    Run_Services.particleDetachLayers = ParticleSystem_DetachLayers;
    RegisterAll(TypeRows);
    RegisterAll(SystemRows);
    if (LayersMode) RegisterAll(LayerRows);
    RegisterAll(OtherRows);
}
