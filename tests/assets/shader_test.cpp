// Shader resources without a device: the SHDR chunk is read and each shader
// compiled once at load (its program waits for a device), the built-ins
// answer for compiled and failed shaders, bad handles are reported, and
// selecting a shader whose compile failed is fatal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/layers.h"
#include "engine/assets/shader.h"
#include "engine/assets/texture.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/transforms.h"
#include "engine/world/archive.h"
#include "engine/world/layer_drawing.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/run_game_fixture.h"
#include "tools/lib/archive_resources.h"

namespace {

class ArchiveShaders : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        Assets_Install();
        static bool registered = [] {
            Shaders_RegisterBuiltins();
            return true;
        }();
        (void)registered;
        // sh_water has both programs; sh_empty lacks the fragment program; slot 1
        // is empty; sh_bad's fragment program does not compile.
        ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")}, {"scr_layer"});
        ResourceDescription r;
        ShaderDescription water = ArchiveResources_Shader("sh_water");
        water.attributes = {"in_Position", "in_Colour"};
        ShaderDescription empty;
        empty.name = "sh_empty";
        empty.type = 3;
        empty.sources[4] = ShaderPassVertexText;
        ShaderDescription bad = ArchiveResources_Shader("sh_bad", "float4 main() : COLOR0 { return 1 +; }");
        r.shaders = {water, std::nullopt, empty, bad};
        ArchiveResources_Add(game, r);
        ASSERT_TRUE(RunGame::Load(game));
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        Shader_FreeAll();
    }
};

TEST_F(ArchiveShaders, TheChunkIsReadAndEachShaderCompiledAtLoad)
{
    // Empty slots are skipped: three records.
    ASSERT_EQ(Shader_GetCount(), 3);
    ShaderRecord* water = Shader_FromIndex(Shader_IndexOfName("sh_water"));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->index, 0);
    EXPECT_EQ(water->attributeCount, 2);
    EXPECT_STREQ(water->attributeNames[1], "in_Colour");
    EXPECT_STREQ(water->sources[5], ShaderPassFragmentText);
    ASSERT_NE(water->deviceShader, nullptr);
    EXPECT_EQ(water->errorText, nullptr);
    ShaderRecord* empty = Shader_FromIndex(1);
    EXPECT_EQ(empty->typeCode, 3);
    EXPECT_STREQ(empty->errorText, "Invalid shader");
    EXPECT_EQ(empty->deviceShader, nullptr);
    ShaderRecord* bad = Shader_FromIndex(2);
    EXPECT_EQ(bad->deviceShader, nullptr);
    ASSERT_NE(bad->errorText, nullptr);
    EXPECT_EQ(bad->failedStage, 1);

    const double compiled[] = {1, 0, 0};
    for (int handle : {0, 1, 2}) EXPECT_EQ(Call("shader_is_compiled", {handle}).Real(), compiled[handle]) << handle;
    EXPECT_EQ(Call("shader_get_uniform", {0, "kw_Matrices"}).Real(), 0.0);
    EXPECT_EQ(Call("shader_get_sampler_index", {0, "kw_BaseTexture"}).Real(), 0.0);
    EXPECT_EQ(Call("shader_get_uniform", {2, "kw_Matrices"}).Real(), -1.0);
    EXPECT_EQ(Call("texture_get_texel_width", {-1}).Real(), 1.0);
}

// The shaders' names and texts lie in their archive: one loaded after it
// without shaders keeps none of them.
TEST_F(ArchiveShaders, AnArchiveWithoutShadersKeepsNoneOfTheLastOnes)
{
    ASSERT_EQ(Shader_GetCount(), 3);
    ASSERT_TRUE(RunGame::Load(RunGame::Game({}, {RunGame::Room("room0")}, {"scr_layer"})));
    EXPECT_EQ(Shader_GetCount(), 0);
    EXPECT_EQ(Shader_IndexOfName("sh_water"), -1);
}

TEST_F(ArchiveShaders, BadHandlesAreReportedAndChangeNothing)
{
    ErrorCapture errors;
    for (const char* name : {"shader_is_compiled", "shader_set"}) {
        for (int bad : {3, -2, 100}) {
            Call(name, {bad});
            EXPECT_EQ(errors.Last(), "Illegal shader handle") << name << " " << bad;
            EXPECT_FALSE(errors.LastFatal());
        }
    }
    EXPECT_EQ(Call("shader_get_uniform", {7, "u"}).Real(), -1.0);
    EXPECT_EQ(errors.Last(), "Illegal shader handle");
    EXPECT_EQ(Call("shader_current").Real(), -1.0);
    Call("shader_reset", {1});
    EXPECT_EQ(errors.Last(), "shader_set: Illegal argument count");
    Call("shader_set_uniform_f_array", {0, 5});
    EXPECT_EQ(errors.Last(), "Illegal argument type");
    Call("shader_set_uniform_matrix_array", {0, Val::Array()});
    EXPECT_EQ(errors.Last(), "Illegal array count");
}

// The texel size is one over the back-end texture's size: 1 for a value that
// names none, and infinite for a texture of no width or height.
TEST_F(ArchiveShaders, TexelSizesAreOneOverTheTexturesSize)
{
    const int32_t wide = Texture_WrapHandle(BackendTexture_Construct(256, 128, 1), 256, 128);
    const int32_t empty = Texture_WrapHandle(BackendTexture_Construct(0, 0, 1), 0, 0);
    struct Row {
        int32_t value;
        double width, height;
    };
    const Row rows[] = {
        {-1, 1, 1},
        {wide, 1.0 / 256, 1.0 / 128},
        {empty, INFINITY, INFINITY},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Call("texture_get_texel_width", {r.value}).Real(), r.width) << r.value;
        EXPECT_EQ(Call("texture_get_texel_height", {r.value}).Real(), r.height) << r.value;
    }
    Texture_Free(wide);
    Texture_Free(empty);
}

// What each built-in answers, read as an author reads it (typeof), for a
// compiled shader and for a handle that names none.
TEST_F(ArchiveShaders, ResultKindsAsAnAuthorReadsThem)
{
    ErrorCapture errors;
    Val matrix = Call("array_create", {16, 0});
    Val values = Call("array_create", {4, 1});
    struct Row {
        const char* name;
        std::vector<Val> args;
        const char* kind;
    };
    const Row rows[] = {
        {"shader_set", {0}, "undefined"},
        {"shader_current", {}, "number"},
        {"shader_get_uniform", {0, "kw_Matrices"}, "number"},
        {"shader_get_uniform", {7, "u"}, "number"},
        {"shader_get_sampler_index", {0, "kw_BaseTexture"}, "number"},
        {"shader_set_uniform_f", {0, 1, 2}, "undefined"},
        {"shader_set_uniform_i", {0, 1}, "undefined"},
        {"shader_set_uniform_f_array", {0, values}, "undefined"},
        {"shader_set_uniform_i_array", {0, values}, "undefined"},
        {"shader_set_uniform_matrix", {0}, "undefined"},
        {"shader_set_uniform_matrix_array", {0, matrix}, "undefined"},
        {"shader_is_compiled", {0}, "number"},
        {"shader_is_compiled", {7}, "number"},
        {"shaders_are_supported", {}, "number"},
        {"texture_set_stage", {0, -1}, "undefined"},
        {"texture_get_texel_width", {-1}, "number"},
        {"texture_get_texel_height", {-1}, "number"},
        {"shader_reset", {}, "undefined"},
        {"shader_set", {7}, "undefined"},
    };
    for (const Row& r : rows) {
        Val result = Builtins_CallNamed(nullptr, nullptr, r.name, r.args.data(), r.args.size());
        EXPECT_EQ(Call("typeof", {result}).Text(), r.kind) << r.name;
    }
}

TEST_F(ArchiveShaders, SelectingAShaderWhoseCompileFailedIsFatal)
{
    ErrorCapture errors;
    // A compiled one is bound quietly.
    Call("shader_set", {0});
    EXPECT_EQ(errors.Count(), 0u);
    Call("shader_set", {2});
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(errors.Last(), Shader_FromIndex(2)->errorText);
    EXPECT_EQ(CurrentShader, Shader_FromIndex(2));
    EXPECT_EQ(Call("shader_current").Real(), 2.0);
    // The same shader again is not applied again.
    Call("shader_set", {2});
    EXPECT_EQ(errors.Count(), 1u);
    Call("shader_reset");
    EXPECT_EQ(Call("shader_current").Real(), -1.0);
    EXPECT_EQ(CurrentShader, nullptr);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST_F(ArchiveShaders, ALayerDrawsUnderItsShaderAndResetsIt)
{
    const bool savedMode = LayersMode;
    CRoomData* savedRoom = ActiveRoom;
    LayersMode = true;
    Layer_InitPools();
    auto* room = new CRoomData();
    room->width = room->height = 64;
    ActiveRoom = room;
    Layer_CreateNamed(room, 10, "plain");
    CRoomLayer* shaded = Layer_CreateNamed(room, 20, "shaded");
    ASSERT_NE(shaded, nullptr);
    shaded->shader = 2;
    ErrorCapture errors;
    Render_DrawLayers(CullRectangle{0, 0, 64, 64});
    // The layer's shader did not compile: selecting it is the fatal report,
    // once, and the layer leaves no shader behind.
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(CurrentShader, nullptr);
    EXPECT_EQ(Call("shader_current").Real(), -1.0);
    ActiveRoom = savedRoom;
    delete room;
    LayersMode = savedMode;
}

// A draw event's walk over the layers takes only visible layers, each under
// its shader and between its begin and end scripts, run for that event.
TEST_F(ArchiveShaders, DrawEventsWalkVisibleLayersWithTheirShadersAndScripts)
{
    const bool savedMode = LayersMode;
    CRoomData* savedRoom = ActiveRoom;
    CInstance* savedScriptInstance = LayerScriptInstance;
    LayersMode = true;
    Layer_InitPools();
    auto* room = new CRoomData();
    room->width = room->height = 64;
    ActiveRoom = room;
    CInstance scriptInstance(0, 0, 0, -1, false);
    LayerScriptInstance = &scriptInstance;
    CRoomLayer* shown = Layer_CreateNamed(room, 10, "shown");
    CRoomLayer* hidden = Layer_CreateNamed(room, 20, "hidden");
    ASSERT_NE(hidden, nullptr);
    shown->beginScript = shown->endScript = 0;
    hidden->beginScript = hidden->endScript = 0;
    hidden->shader = 2;
    hidden->visible = false;
    ErrorCapture errors;
    Render_DrawEventLayers(CullRectangle{0, 0, 64, 64}, 8, 64, false);
    const std::vector<RunGameCall> runs = RunGame::CallsOf(RunGame::SCRIPT_FIRST);
    ASSERT_EQ(runs.size(), 2u);
    for (const RunGameCall& run : runs) {
        EXPECT_EQ(run.type, 8);
        EXPECT_EQ(run.subtype, 64);
        EXPECT_EQ(run.object, shown->id);
    }
    EXPECT_EQ(errors.Count(), 0u);
    // Shown, the layer's shader (whose compile failed) is selected: the fatal report.
    hidden->visible = true;
    Render_DrawEventLayers(CullRectangle{0, 0, 64, 64}, 8, 64, false);
    EXPECT_EQ(RunGame::CallsOf(RunGame::SCRIPT_FIRST).size(), 6u);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(CurrentShader, nullptr);
    LayerScriptInstance = savedScriptInstance;
    ActiveRoom = savedRoom;
    delete room;
    LayersMode = savedMode;
}

}  // namespace
