#include "engine/graphics/d3d_builtins.h"

#include <cmath>
#include <cstdio>

#include "engine/base/console.h"
#include "engine/builtins/builtin_rows.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/d3d_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/matrix_builtins.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/world/archive.h"

namespace {

constexpr ScriptLightTableRecord LightsAtStart = {0xFFFFFFFFu, false, {}};

}  // namespace

ScriptLightTableRecord ScriptLightTable = LightsAtStart;

void ScriptLights_Reset() { ScriptLightTable = LightsAtStart; }

namespace {

#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

float F(RValue* args, int i)
{
    return VTGF(args, i);
}

// ---- Mode, state and projections ---------------------------------------------------

BUILTIN(F_D3DStart)
{
    (void)argc, (void)args;
    D3D_SetMode3D(true);
    result = Value_Real(1);
}

BUILTIN(F_D3DEnd)
{
    (void)argc, (void)args;
    D3D_SetMode3D(false);
    result = Value_Real(1);
}

BUILTIN(F_D3DSetPerspective) { (void)result, (void)argc; D3D_SetPerspective(VTGB(args, 0)); }
BUILTIN(F_D3DSetHidden) { (void)result, (void)argc; D3D_SetHidden(VTGB(args, 0)); }
BUILTIN(F_D3DSetDepth) { (void)result, (void)argc; Depth_SetDrawZ(F(args, 0)); }
BUILTIN(F_D3DSetShading) { (void)result, (void)argc; D3D_SetShading(VTGB(args, 0)); }
BUILTIN(F_D3DSetCulling) { (void)result, (void)argc; D3D_SetCulling(VTGB(args, 0)); }
BUILTIN(F_D3DSetZWrite) { (void)result, (void)argc; D3D_SetZWrite(VTGB(args, 0)); }

BUILTIN(F_D3DSetFog)
{
    (void)result, (void)argc;
    const bool enable = VTGB(args, 0);
    const double colour = std::nearbyint(VTGR(args, 1));  // halves go to the even neighbour
    const int32_t start = VTGI32(args, 2), end = VTGI32(args, 3);
    D3D_SetFog(enable, static_cast<uint32_t>(static_cast<int64_t>(colour)), start, end);
}

BUILTIN(F_D3DSetLighting)
{
    (void)result, (void)argc;
    const bool on = VTGB(args, 0);
    ScriptLightTable.lighting = on;
    D3D_SetLighting(on);
}

BUILTIN(F_D3DSetProjection)
{
    (void)result, (void)argc;
    Projection_SetLookAt(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                         F(args, 7), F(args, 8));
}

BUILTIN(F_D3DSetProjectionExt)
{
    (void)result, (void)argc;
    Projection_SetLookAtPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                    F(args, 6), F(args, 7), F(args, 8), F(args, 9), F(args, 10), F(args, 11),
                                    F(args, 12));
}

BUILTIN(F_D3DSetProjectionOrtho)
{
    (void)result, (void)argc;
    Projection_SetOrtho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

BUILTIN(F_D3DSetProjectionPerspective)
{
    (void)result, (void)argc;
    Projection_SetPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

// ---- World transform -------------------------------------------------------------

BUILTIN(F_TSetIdentity) { (void)result, (void)argc, (void)args; Transform_SetIdentity(); }
BUILTIN(F_TSetTranslation) { (void)result, (void)argc; Transform_SetTranslation(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TSetScaling) { (void)result, (void)argc; Transform_SetScaling(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TSetRotationX) { (void)result, (void)argc; Transform_SetRotationX(F(args, 0)); }
BUILTIN(F_TSetRotationY) { (void)result, (void)argc; Transform_SetRotationY(F(args, 0)); }
BUILTIN(F_TSetRotationZ) { (void)result, (void)argc; Transform_SetRotationZ(F(args, 0)); }
BUILTIN(F_TSetRotationAxis)
{
    (void)result, (void)argc;
    Transform_SetRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_TAddTranslation) { (void)result, (void)argc; Transform_AddTranslation(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TAddScaling) { (void)result, (void)argc; Transform_AddScaling(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_TAddRotationX) { (void)result, (void)argc; Transform_AddRotationX(F(args, 0)); }
BUILTIN(F_TAddRotationY) { (void)result, (void)argc; Transform_AddRotationY(F(args, 0)); }
BUILTIN(F_TAddRotationZ) { (void)result, (void)argc; Transform_AddRotationZ(F(args, 0)); }
BUILTIN(F_TAddRotationAxis)
{
    (void)result, (void)argc;
    Transform_AddRotationAxis(F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_TStackClear) { (void)result, (void)argc, (void)args; TransformStack_Clear(); }
BUILTIN(F_TStackEmpty) { (void)argc, (void)args; result = Value_Real(TransformStack_IsEmpty() ? 1 : 0); }
BUILTIN(F_TStackPush) { (void)argc, (void)args; result = Value_Real(TransformStack_Push() ? 1 : 0); }
BUILTIN(F_TStackPop) { (void)argc, (void)args; result = Value_Real(TransformStack_Pop() ? 1 : 0); }
BUILTIN(F_TStackTop) { (void)argc, (void)args; result = Value_Real(TransformStack_Top() ? 1 : 0); }
BUILTIN(F_TStackDiscard) { (void)argc, (void)args; result = Value_Real(TransformStack_Discard() ? 1 : 0); }

BUILTIN(F_TVertex)
{
    (void)argc;
    float x = F(args, 0), y = F(args, 1), z = F(args, 2);
    Transform_Vertex(&x, &y, &z);
    const double reals[3] = {x, y, z};
    Matrix_MakeRealArray(&result, 3, reals);
}

BUILTIN(F_EnableAlphaBlend)
{
    (void)result, (void)argc;
    GpuState_SetRender(RS_BLENDENABLE, static_cast<uint32_t>(VTGI32(args, 0)));
}

BUILTIN(F_DrawFlush)
{
    (void)argc, (void)args;
    Batch_Submit();
    result = Value_Real(0);
}

BUILTIN(F_DrawTextureFlush)
{
    (void)argc, (void)args;
    Batch_Submit();
    Texture_FlushAll();
    result = Value_Real(0);
}

// ---- Primitives and shapes -------------------------------------------------------

BUILTIN(F_PrimBegin) { (void)result, (void)argc; Prim_Begin(VTGI32(args, 0), -1); }
BUILTIN(F_PrimBeginTexture) { (void)result, (void)argc; Prim_Begin(VTGI32(args, 0), Arg_GetTextureValue(args, 1)); }
BUILTIN(F_PrimEnd) { (void)result, (void)argc, (void)args; Prim_End(); }
BUILTIN(F_Vertex) { (void)result, (void)argc; Prim_Vertex(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_VertexColour)
{
    (void)result, (void)argc;
    Prim_VertexColour(F(args, 0), F(args, 1), F(args, 2), static_cast<uint32_t>(VTGI32(args, 3)), F(args, 4));
}
BUILTIN(F_VertexTexture)
{
    (void)result, (void)argc;
    Prim_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_VertexTextureColour)
{
    (void)result, (void)argc;
    Prim_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                             static_cast<uint32_t>(VTGI32(args, 5)), F(args, 6));
}
BUILTIN(F_VertexNormal)
{
    (void)result, (void)argc;
    Prim_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_VertexNormalColour)
{
    (void)result, (void)argc;
    Prim_VertexNormalColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                            static_cast<uint32_t>(VTGI32(args, 6)), F(args, 7));
}
BUILTIN(F_VertexNormalTexture)
{
    (void)result, (void)argc;
    Prim_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                             F(args, 7));
}
BUILTIN(F_VertexNormalTextureColour)
{
    (void)result, (void)argc;
    Prim_VertexNormalTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                   F(args, 6), F(args, 7), static_cast<uint32_t>(VTGI32(args, 8)), F(args, 9));
}

BUILTIN(F_DrawBlock)
{
    (void)result, (void)argc;
    Prim_DrawBlock(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetTextureValue(args, 6),
                   F(args, 7), F(args, 8));
}
BUILTIN(F_DrawCylinder)
{
    (void)result, (void)argc;
    Prim_DrawCylinder(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetTextureValue(args, 6),
                      F(args, 7), F(args, 8), VTGB(args, 9), VTGI32(args, 10));
}
BUILTIN(F_DrawCone)
{
    (void)result, (void)argc;
    Prim_DrawCone(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetTextureValue(args, 6),
                  F(args, 7), F(args, 8), VTGB(args, 9), VTGI32(args, 10));
}
BUILTIN(F_DrawEllipsoid)
{
    (void)result, (void)argc;
    Prim_DrawEllipsoid(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetTextureValue(args, 6),
                       F(args, 7), F(args, 8), VTGI32(args, 9));
}
BUILTIN(F_DrawWall)
{
    (void)result, (void)argc;
    Prim_DrawWall(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetTextureValue(args, 6),
                  F(args, 7), F(args, 8));
}
BUILTIN(F_DrawFloor)
{
    (void)result, (void)argc;
    Prim_DrawFloor(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetTextureValue(args, 6),
                   F(args, 7), F(args, 8));
}

// ---- Models ----------------------------------------------------------------------

int32_t Id(RValue* args)
{
    return VTGI32(args, 0);
}

BUILTIN(F_ModelCreate)
{
    (void)argc, (void)args;
    result = Value_Real(Model_Create());
}
BUILTIN(F_ModelDestroy) { (void)result, (void)argc; Model_Destroy(Id(args)); }
BUILTIN(F_ModelClear) { (void)result, (void)argc; Model_Clear(Id(args)); }

BUILTIN(F_ModelLoad)
{
    (void)argc;
    const int32_t id = Id(args);
    const char* name = VTGS(args, 1);
    // Mend: a name without text (an object) is looked up as the empty name;
    // its null text reached the console line's format, where it is undefined.
    if (!name) name = "";
    // The path has 1024 bytes where the existence tests take 2048: a file
    // found at a longer path is found all the same (result 1), and its
    // refused, empty path reads nothing into the emptied model, as any found
    // file that does not read.
    char path[1024];
    path[0] = 0;
    bool found = true;
    if (File_ExistsInSaveArea(name)) Path_MapToSaveArea(path, sizeof path, name);
    else if (File_ExistsInProgramDir(name)) Path_MapToProgramDir(path, sizeof path, name);
    else found = false;
    if (!found) {
        // A missing model is not an error: the game loads many and goes on without any it lacks.
        result = Value_Real(0);
        RunnerConsole->Print("d3d_model_load - unable to find file %s\n", name);
        return;
    }
    result = Value_Real(1);
    Model_Load(id, path);
}

BUILTIN(F_ModelSave)
{
    (void)result, (void)argc;
    const int32_t id = Id(args);
    const char* name = VTGS(args, 1);
    // 1024 bytes, as the load's path: a longer one is refused, never cut.
    char path[1024];
    Path_MapToSaveArea(path, sizeof path, name ? name : "");
    if (!path[0]) return;
    File_CreatePathFolders(path);
    Model_Save(id, path);
}

BUILTIN(F_ModelLoadBuffer)
{
    (void)result, (void)argc;
    RunnerConsole->Print("Calling d3d_model_load_buffer");
    Model_LoadBuffer(Id(args), VTGI32(args, 1));
}
BUILTIN(F_ModelSaveBuffer) { (void)result, (void)argc; Model_SaveBuffer(Id(args), VTGI32(args, 1)); }
BUILTIN(F_ModelDraw)
{
    (void)result, (void)argc;
    Model_Draw(Id(args), F(args, 1), F(args, 2), F(args, 3), Arg_GetTextureValue(args, 4));
}
BUILTIN(F_ModelPrimBegin) { (void)result, (void)argc; Model_PrimitiveBegin(Id(args), VTGI32(args, 1)); }
BUILTIN(F_ModelPrimEnd) { (void)result, (void)argc; Model_PrimitiveEnd(Id(args)); }
BUILTIN(F_ModelVertex) { (void)result, (void)argc; Model_Vertex(Id(args), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_ModelVertexColour)
{
    (void)result, (void)argc;
    Model_VertexColour(Id(args), F(args, 1), F(args, 2), F(args, 3), VTGI32(args, 4), F(args, 5));
}
BUILTIN(F_ModelVertexTexture)
{
    (void)result, (void)argc;
    Model_VertexTexture(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_ModelVertexTextureColour)
{
    (void)result, (void)argc;
    Model_VertexTextureColour(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                              VTGI32(args, 6), F(args, 7));
}
BUILTIN(F_ModelVertexNormal)
{
    (void)result, (void)argc;
    Model_VertexNormal(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6));
}
BUILTIN(F_ModelVertexNormalColour)
{
    (void)result, (void)argc;
    Model_VertexNormalColour(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                             VTGI32(args, 7), F(args, 8));
}
BUILTIN(F_ModelVertexNormalTexture)
{
    (void)result, (void)argc;
    Model_VertexNormalTexture(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                              F(args, 7), F(args, 8));
}
BUILTIN(F_ModelVertexNormalTextureColour)
{
    (void)result, (void)argc;
    Model_VertexNormalTextureColour(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                    F(args, 6), F(args, 7), F(args, 8), VTGI32(args, 9), F(args, 10));
}
BUILTIN(F_ModelBlock)
{
    (void)result, (void)argc;
    Model_Block(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                F(args, 8));
}
BUILTIN(F_ModelCylinder)
{
    (void)result, (void)argc;
    Model_Cylinder(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                   F(args, 8), VTGB(args, 9), VTGI32(args, 10));
}
BUILTIN(F_ModelCone)
{
    (void)result, (void)argc;
    Model_Cone(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
               F(args, 8), VTGB(args, 9), VTGI32(args, 10));
}
BUILTIN(F_ModelEllipsoid)
{
    (void)result, (void)argc;
    Model_Ellipsoid(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                    F(args, 8), VTGI32(args, 9));
}
BUILTIN(F_ModelWall)
{
    (void)result, (void)argc;
    Model_Wall(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
               F(args, 8));
}
BUILTIN(F_ModelFloor)
{
    (void)result, (void)argc;
    Model_Floor(Id(args), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                F(args, 8));
}

// ---- Lights ----------------------------------------------------------------------

bool LightIndexOk(int32_t index)
{
    if (static_cast<uint32_t>(index) <= 7) return true;
    Error_ReportRuntime("Light index out of range - must be between 0 and 7 (inclusive)", false);
    return false;
}

void StoreColour(ScriptLight& light, uint32_t colour)
{
    for (int i = 0; i < 4; ++i)
        light.colour[i] = static_cast<float>(((colour >> (8 * i)) & 0xFF) * (1.0 / 255.0));
}

BUILTIN(F_LightAmbient)
{
    (void)result, (void)argc;
    const auto colour = static_cast<uint32_t>(VTGI32(args, 0));
    ScriptLightTable.ambient = colour;
    Light_DefineAmbient(colour);
}

BUILTIN(F_LightDirection)
{
    (void)result, (void)argc;
    const int32_t index = VTGI32(args, 0);
    float dx = F(args, 1), dy = F(args, 2), dz = F(args, 3);
    const uint32_t colour = static_cast<uint32_t>(VTGI32(args, 4)) | 0xFF000000u;
    if (!LightIndexOk(index)) return;
    // A zero direction stays zero rather than becoming not-a-number.
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0.0f) {
        const float scale = 1.0f / length;
        dx *= scale, dy *= scale, dz *= scale;
    }
    ScriptLight& light = ScriptLightTable.lights[index];
    light.kind = 0;
    light.direction[0] = -dx, light.direction[1] = -dy, light.direction[2] = -dz, light.direction[3] = 1.0f;
    for (float& f : light.positionRange) f = 0.0f;
    StoreColour(light, colour);
    Light_DefineDirection(index, dx, dy, dz, colour);
}

BUILTIN(F_LightPoint)
{
    (void)result, (void)argc;
    const int32_t index = VTGI32(args, 0);
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3), range = F(args, 4);
    const uint32_t colour = static_cast<uint32_t>(VTGI32(args, 5)) | 0xFF000000u;
    if (!LightIndexOk(index)) return;
    ScriptLight& light = ScriptLightTable.lights[index];
    light.kind = 1;
    light.positionRange[0] = x, light.positionRange[1] = y, light.positionRange[2] = z, light.positionRange[3] = range;
    for (float& f : light.direction) f = 0.0f;
    StoreColour(light, colour);
    Light_DefinePoint(index, x, y, z, range, colour);
}

BUILTIN(F_LightEnable)
{
    (void)result, (void)argc;
    const int32_t index = VTGI32(args, 0);
    const bool enable = VTGB(args, 1);
    if (!LightIndexOk(index)) return;
    ScriptLightTable.lights[index].enabled = enable ? 1.0f : 0.0f;
    Light_Enable(index, enable);
}

BUILTIN(F_LightGetAmbient)
{
    (void)argc, (void)args;
    result = Value_Real(ScriptLightTable.ambient);
}

BUILTIN(F_LightGet)
{
    if (argc != 1) {
        Error_ReportRuntime("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    const int32_t index = VTGI32(args, 0);
    if (static_cast<uint32_t>(index) > 7) {
        Error_ReportRuntime("draw_light_get() - light index out of range", false);
        return;
    }
    const ScriptLight& light = ScriptLightTable.lights[index];
    const float* vector = light.kind == 1 ? light.positionRange : light.direction;
    uint32_t colour = 0;
    for (int i = 0; i < 4; ++i) colour |= (static_cast<uint32_t>(light.colour[i] * 255.0f) & 0xFF) << (8 * i);
    const double reals[7] = {light.enabled != 0.0f ? 1.0 : 0.0, double(light.kind), vector[0], vector[1], vector[2],
                             vector[3], double(colour)};
    Matrix_MakeRealArray(&result, 7, reals);
}

BUILTIN(F_GetLighting)
{
    (void)argc, (void)args;
    result = Value_Real(ScriptLightTable.lighting ? 1 : 0);
}

#undef BUILTIN

// The 3D group of the classic drawing mode, in registration order.
const BuiltinRow kD3DRows[] = {
    {"d3d_start", F_D3DStart, 0, 1},
    {"d3d_end", F_D3DEnd, 0, 1},
    {"d3d_set_perspective", F_D3DSetPerspective, 1, 1},
    {"d3d_set_hidden", F_D3DSetHidden, 1, 1},
    {"d3d_set_depth", F_D3DSetDepth, 1, 1},
    {"d3d_set_shading", F_D3DSetShading, 1, 1},
    {"d3d_set_fog", F_D3DSetFog, 4, 1},
    {"d3d_set_culling", F_D3DSetCulling, 1, 1},
    {"d3d_set_zwriteenable", F_D3DSetZWrite, 1, 1},
    // primitives
    {"d3d_primitive_begin", F_PrimBegin, 1, 1},
    {"d3d_primitive_begin_texture", F_PrimBeginTexture, 2, 1},
    {"d3d_primitive_end", F_PrimEnd, 0, 1},
    {"d3d_vertex", F_Vertex, 3, 1},
    {"d3d_vertex_colour", F_VertexColour, 5, 1},
    {"d3d_vertex_color", F_VertexColour, 5, 1},
    {"d3d_vertex_texture", F_VertexTexture, 5, 1},
    {"d3d_vertex_texture_colour", F_VertexTextureColour, 7, 1},
    {"d3d_vertex_texture_color", F_VertexTextureColour, 7, 1},
    {"d3d_vertex_normal", F_VertexNormal, 6, 1},
    {"d3d_vertex_normal_colour", F_VertexNormalColour, 8, 1},
    {"d3d_vertex_normal_color", F_VertexNormalColour, 8, 1},
    {"d3d_vertex_normal_texture", F_VertexNormalTexture, 8, 1},
    {"d3d_vertex_normal_texture_colour", F_VertexNormalTextureColour, 10, 1},
    {"d3d_vertex_normal_texture_color", F_VertexNormalTextureColour, 10, 1},
    {"d3d_draw_block", F_DrawBlock, 9, 1},
    {"d3d_draw_cylinder", F_DrawCylinder, 11, 1},
    {"d3d_draw_cone", F_DrawCone, 11, 1},
    {"d3d_draw_ellipsoid", F_DrawEllipsoid, 10, 1},
    {"d3d_draw_wall", F_DrawWall, 9, 1},
    {"d3d_draw_floor", F_DrawFloor, 9, 1},
    // projections and the world transform
    {"d3d_set_projection", F_D3DSetProjection, 9, 1},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, 1},
    {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, 1},
    {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, 1},
    {"d3d_transform_set_identity", F_TSetIdentity, 0, 1},
    {"d3d_transform_set_translation", F_TSetTranslation, 3, 1},
    {"d3d_transform_set_scaling", F_TSetScaling, 3, 1},
    {"d3d_transform_set_rotation_x", F_TSetRotationX, 1, 1},
    {"d3d_transform_set_rotation_y", F_TSetRotationY, 1, 1},
    {"d3d_transform_set_rotation_z", F_TSetRotationZ, 1, 1},
    {"d3d_transform_set_rotation_axis", F_TSetRotationAxis, 4, 1},
    {"d3d_transform_add_translation", F_TAddTranslation, 3, 1},
    {"d3d_transform_add_scaling", F_TAddScaling, 3, 1},
    {"d3d_transform_add_rotation_x", F_TAddRotationX, 1, 1},
    {"d3d_transform_add_rotation_y", F_TAddRotationY, 1, 1},
    {"d3d_transform_add_rotation_z", F_TAddRotationZ, 1, 1},
    {"d3d_transform_add_rotation_axis", F_TAddRotationAxis, 4, 1},
    {"d3d_transform_stack_clear", F_TStackClear, 0, 1},
    {"d3d_transform_stack_empty", F_TStackEmpty, 0, 1},
    {"d3d_transform_stack_push", F_TStackPush, 0, 1},
    {"d3d_transform_stack_pop", F_TStackPop, 0, 1},
    {"d3d_transform_stack_top", F_TStackTop, 0, 1},
    {"d3d_transform_stack_discard", F_TStackDiscard, 0, 1},
    {"d3d_transform_vertex", F_TVertex, 3, 1},
    // models
    {"d3d_model_create", F_ModelCreate, 0, 1},
    {"d3d_model_destroy", F_ModelDestroy, 1, 1},
    {"d3d_model_clear", F_ModelClear, 1, 1},
    {"d3d_model_load", F_ModelLoad, 2, 1},
    {"d3d_model_save", F_ModelSave, 2, 1},
    {"d3d_model_load_buffer", F_ModelLoadBuffer, 2, 1},
    {"d3d_model_save_buffer", F_ModelSaveBuffer, 2, 1},
    {"d3d_model_draw", F_ModelDraw, 5, 1},
    {"d3d_model_primitive_begin", F_ModelPrimBegin, 2, 1},
    {"d3d_model_primitive_end", F_ModelPrimEnd, 1, 1},
    {"d3d_model_vertex", F_ModelVertex, 4, 1},
    {"d3d_model_vertex_colour", F_ModelVertexColour, 6, 1},
    {"d3d_model_vertex_color", F_ModelVertexColour, 6, 1},
    {"d3d_model_vertex_texture", F_ModelVertexTexture, 6, 1},
    {"d3d_model_vertex_texture_colour", F_ModelVertexTextureColour, 8, 1},
    {"d3d_model_vertex_texture_color", F_ModelVertexTextureColour, 8, 1},
    {"d3d_model_vertex_normal", F_ModelVertexNormal, 7, 1},
    {"d3d_model_vertex_normal_colour", F_ModelVertexNormalColour, 9, 1},
    {"d3d_model_vertex_normal_color", F_ModelVertexNormalColour, 9, 1},
    {"d3d_model_vertex_normal_texture", F_ModelVertexNormalTexture, 9, 1},
    {"d3d_model_vertex_normal_texture_colour", F_ModelVertexNormalTextureColour, 11, 1},
    {"d3d_model_vertex_normal_texture_color", F_ModelVertexNormalTextureColour, 11, 1},
    {"d3d_model_block", F_ModelBlock, 9, 1},
    {"d3d_model_cylinder", F_ModelCylinder, 11, 1},
    {"d3d_model_cone", F_ModelCone, 11, 1},
    {"d3d_model_ellipsoid", F_ModelEllipsoid, 10, 1},
    {"d3d_model_wall", F_ModelWall, 9, 1},
    {"d3d_model_floor", F_ModelFloor, 9, 1},
    // lights and alpha blending
    {"d3d_light_define_ambient", F_LightAmbient, 1, 1},
    {"d3d_light_define_direction", F_LightDirection, 5, 1},
    {"d3d_light_define_point", F_LightPoint, 6, 1},
    {"d3d_light_enable", F_LightEnable, 2, 1},
    {"d3d_set_lighting", F_D3DSetLighting, 1, 1},
    {"Vantoo_EnableAlphaBlend", F_EnableAlphaBlend, 1, 0},
    {"draw_enable_alphablend", F_EnableAlphaBlend, 1, 0},
};

// Lights under their layers-mode names.
const BuiltinRow kLayersLightRows[] = {
    {"draw_light_define_ambient", F_LightAmbient, 1, 1},
    {"draw_light_define_direction", F_LightDirection, 5, 1},
    {"draw_light_define_point", F_LightPoint, 6, 1},
    {"draw_light_enable", F_LightEnable, 2, 1},
    {"draw_set_lighting", F_D3DSetLighting, 1, 1},
    {"draw_light_get_ambient", F_LightGetAmbient, 0, 1},
    {"draw_light_get", F_LightGet, 1, 1},
    {"draw_get_lighting", F_GetLighting, 0, 1},
};

}  // namespace

void D3D_RegisterBuiltins()
{
    if (!LayersMode) BuiltinRows_Register(BuiltinRows_Of(kD3DRows));
    Matrix_RegisterBuiltins();
    Code_Function_Register("draw_texture_flush", F_DrawTextureFlush, 0, 0);
    Code_Function_Register("draw_flush", F_DrawFlush, 0, 0);
    if (LayersMode) {
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1.0f);
        MatrixStack_RegisterBuiltins();
        GpuState_RegisterBuiltins();
        BuiltinRows_Register(BuiltinRows_Of(kLayersLightRows));
        MatrixStack_Reset();
    }
}
