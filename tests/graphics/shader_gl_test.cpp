// HLSL shaders of a writer-built archive compiled at load and drawn on the
// offscreen OpenGL device, read back pixel by pixel: the pass-through shader
// against fixed function, uniforms of every shape written by the built-ins
// (a tint, float arrays, a matrix under both type codes), a second sampler,
// a shader without the base texture reading what was set on stage 0,
// name look-ups, the compile errors' console text and fatal report, a manual
// clear, a layer drawn under a shader and models that reach the shader in
// their own space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/layers.h"
#include "engine/assets/shader.h"
#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_shader.h"
#include "engine/graphics/pixels.h"
#include "engine/runtime/error.h"
#include "engine/runtime/event_context.h"
#include "engine/world/layer_drawing.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/gl_room_frame.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/run_game.h"
#include "tests/support/text_console.h"
#include "tools/lib/archive_resources.h"

namespace {

constexpr int32_t Size = 32;

const char* const PixelIn = "struct PixelIn { float4 colour : COLOR0; float2 uv : TEXCOORD0; };\n";
const std::string Base = "sampler2D kw_BaseTexture : register(s0);\n";

// Shader indices in the archive.
enum { PASS, TINT, GREY, ARRAYS, MATRIX1, MATRIX0, SECOND, BROKEN_FRAGMENT, BROKEN_VERTEX, OWN_STAGE0, LOCAL, COUNT };

std::vector<std::optional<ShaderDescription>> Shaders()
{
    std::vector<std::optional<ShaderDescription>> s(COUNT);
    s[PASS] = ArchiveResources_Shader("sh_pass");
    s[TINT] = ArchiveResources_Shader(
        "sh_tint", std::string("float4 _tint;\n") + PixelIn + "float4 main(PixelIn p) : COLOR0 { return p.colour * _tint; }\n");
    s[GREY] = ArchiveResources_Shader("sh_grey", Base + PixelIn +
                                                     "float4 main(PixelIn p) : COLOR0 {\n"
                                                     "    float4 c = tex2D(kw_BaseTexture, p.uv) * p.colour;\n"
                                                     "    float g = dot(c.rgb, float3(0.299, 0.587, 0.114));\n"
                                                     "    return float4(g, g, g, c.a);\n}\n");
    s[ARRAYS] = ArchiveResources_Shader("sh_arrays", std::string("float weights[3];\nfloat3 pair[2];\nfloat3 single;\n") +
                                                         PixelIn +
                                                         "float4 main(PixelIn p) : COLOR0 {\n"
                                                         "    return float4(weights[0] + pair[1].x / 8 + pair[1].z,\n"
                                                         "                  weights[1] + pair[0].z / 12, weights[2] + single.z / 12, 1);\n}\n");
    const std::string matrix = std::string("float4x4 m;\n") + PixelIn +
                               "float4 main(PixelIn p) : COLOR0 { return float4(mul(float4(1, 0, 0, 0), m).rgb, 1); }\n";
    s[MATRIX1] = ArchiveResources_Shader("sh_matrix", matrix, 1);
    s[MATRIX0] = ArchiveResources_Shader("sh_matrix0", matrix, 0);
    s[SECOND] = ArchiveResources_Shader("sh_second", Base + "sampler2D detail : register(s1);\n" + PixelIn +
                                                         "float4 main(PixelIn p) : COLOR0 {\n"
                                                         "    return tex2D(kw_BaseTexture, p.uv) + tex2D(detail, p.uv);\n}\n");
    s[BROKEN_FRAGMENT] = ArchiveResources_Shader("sh_broken", "float4 main() : COLOR0 { return float4(1, 0 1); }\n");
    s[BROKEN_VERTEX] = ArchiveResources_Shader("sh_broken_vertex");
    s[BROKEN_VERTEX]->sources[4] = "float4 main(float4 p : POSITION) : POSITION { return undeclared; }\n";
    s[OWN_STAGE0] = ArchiveResources_Shader("sh_own_stage0", std::string("sampler2D own : register(s0);\n") + PixelIn +
                                                                 "float4 main(PixelIn p) : COLOR0 { return tex2D(own, p.uv); }\n");
    // Red shows the position input's z, green the world matrix's x translation (over 32).
    s[LOCAL] = ArchiveResources_Shader("sh_local", std::string(PixelIn) + "float4 main(PixelIn p) : COLOR0 { return p.colour; }\n");
    std::string local = ShaderPassVertexText;
    const std::string passColour = "o.colour = v.colour;";
    local.replace(local.find(passColour), passColour.size(), "o.colour = float4(v.position.z, kw_Matrices[2][3].x / 32, 0, 1);");
    s[LOCAL]->sources[4] = local;
    return s;
}

// The report's context when a fatal shader error is reported.
struct ShaderReport {
    std::string message;
    bool fatal, fragment;
    int32_t eventType;
    std::string name;
};
std::vector<ShaderReport> shaderReports;
void RecordShaderReport(const char* message, bool fatal)
{
    shaderReports.push_back({message, fatal, ShaderCompileFragment, EventType, ShaderCompileName ? ShaderCompileName : ""});
}

class ShadersOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
        static bool registered = [] {
            Shaders_RegisterBuiltins();
            return true;
        }();
        (void)registered;
        ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
        ResourceDescription r;
        r.shaders = Shaders();
        ArchiveResources_Add(game, r);
        Assets_Install();
        tagIConsole* saved = RunnerConsole;
        RunnerConsole = &console;
        const bool loaded = RunGame::Load(game);
        RunnerConsole = saved;
        ASSERT_TRUE(loaded) << Archive_LastFault();
        room = GLRoomFrame_Begin(Size);
        Draw_Clear(0xFF000000u);
        const uint32_t white = 0xFFFFFFFFu, texel = 0xFF40C080u, red = 0xFFFF0000u, blue = 0xFF0000FFu;
        whiteTexture = Texture(white);
        colourTexture = Texture(texel);
        redTexture = Texture(red);
        blueTexture = Texture(blue);
    }
    void TearDown() override
    {
        if (!room) return;
        Batch_Submit();
        Shader_SetPending(nullptr);
        Shader_ApplyCurrent();
        BackendTexture_Bind(1, nullptr);
        for (BackendTexture* t : {whiteTexture, colourTexture, redTexture, blueTexture}) BackendTexture_Free(t);
        GLRoomFrame_End(room);
        RunGame::Unload();
        Graphics_ResetForTest();
    }
    static BackendTexture* Texture(uint32_t argb)
    {
        std::vector<uint32_t> pixels(16, argb);
        return BackendTexture_CreateFromPixels(pixels.data(), 4, 4, nullptr);
    }
    // A textured quad over the whole target in the given vertex colour.
    static void Quad(BackendTexture* texture, uint32_t colour = 0xFFFFFFFFu)
    {
        auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, texture, FORMAT_PCT, 6));
        const float s = float(Size);
        const VertexPCT corners[4] = {{0, 0, 0, colour, 0, 0}, {s, 0, 0, colour, 1, 0}, {0, s, 0, colour, 0, 1},
                                      {s, s, 0, colour, 1, 1}};
        const int order[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i) v[i] = corners[order[i]];
    }
    static uint32_t Pixel(int32_t x = Size / 2, int32_t y = Size / 2)
    {
        Batch_Submit();
        return Screen_GetPixel(x, y);
    }
    static void Set(int handle) { Call("shader_set", {handle}); }
    static Val Array(const std::vector<double>& values)
    {
        Val a = Val::Array();
        for (size_t i = 0; i < values.size(); ++i) {
            RValue v = Value_Real(values[i]);
            Value_ArraySetElement(&a.v, &v, ArrayIndex(i));
        }
        return a;
    }

    TextConsole console;
    CRoomData* room = nullptr;
    BackendTexture *whiteTexture = nullptr, *colourTexture = nullptr, *redTexture = nullptr, *blueTexture = nullptr;
};

bool Near(uint32_t a, uint32_t b)
{
    const int tolerance = 2;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}
#define EXPECT_PIXEL(actual, expected) EXPECT_PRED2(Near, actual, expected)

TEST_F(ShadersOnGL, EveryGoodShaderCompilesAtLoadAndTheDeviceTakesShaders)
{
    EXPECT_EQ(Call("shaders_are_supported").Real(), 1.0);
    for (int i = 0; i < COUNT; ++i) {
        const bool good = i != BROKEN_FRAGMENT && i != BROKEN_VERTEX;
        EXPECT_EQ(Call("shader_is_compiled", {i}).Real(), good ? 1.0 : 0.0) << i;
        ShaderRecord* r = Shader_FromIndex(i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->deviceShader != nullptr, good) << i;
        if (good) {
            EXPECT_NE(r->deviceShader->program, nullptr) << i;
        }
    }
    // The built-in names of the pass-through shader: kw_Matrices the first vertex constant.
    const ShaderRecord* pass = Shader_FromIndex(PASS);
    EXPECT_EQ(pass->uniformMatrices, 0);
    EXPECT_EQ(pass->baseTextureSampler, 0);
    EXPECT_EQ(pass->uniformAmbient, -1);
    // A shader without kw_BaseTexture names no stage for the batch's texture.
    for (int i : {TINT, ARRAYS, OWN_STAGE0}) {
        EXPECT_EQ(Shader_FromIndex(i)->baseTextureSampler, -1) << i;
        Set(i);
        EXPECT_EQ(ShaderBaseTextureStage, -1) << i;
    }
    Set(PASS);
    EXPECT_EQ(ShaderBaseTextureStage, 0);
    const ShaderUniformEntry& m = pass->deviceShader->uniforms[0];
    EXPECT_EQ(m.stage, 1);
    EXPECT_EQ(m.registerCount, 20);
    EXPECT_EQ(m.elements, 5);
    EXPECT_EQ(m.rows, 4);
    EXPECT_EQ(m.columns, 4);
}

TEST_F(ShadersOnGL, ThePassThroughShaderDrawsWhatFixedFunctionDraws)
{
    // Texel (0x40, 0xC0, 0x80) times a half-red vertex colour.
    const uint32_t colour = 0xFF80FFFFu;
    Quad(colourTexture, colour);
    const uint32_t fixed = Pixel();
    EXPECT_PIXEL(fixed, 0xFF80C020u);
    Draw_Clear(0xFF000000u);
    Set(PASS);
    EXPECT_EQ(CurrentShader, Shader_FromIndex(PASS));
    Quad(colourTexture, colour);
    EXPECT_PIXEL(Pixel(), fixed);
    EXPECT_PIXEL(Pixel(0, 0), fixed);
    EXPECT_PIXEL(Pixel(Size - 1, Size - 1), fixed);
    // A smaller primitive lands on the same pixels under both (rows top first).
    Draw_Clear(0xFF000000u);
    Draw_SetColour(0x00FF00);
    Draw_Rectangle(4, 2, 9, 5, false);
    std::vector<uint32_t> shaded;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) shaded.push_back(Pixel(x, y));
    Call("shader_reset");
    EXPECT_EQ(CurrentShader, nullptr);
    Draw_Clear(0xFF000000u);
    Draw_Rectangle(4, 2, 9, 5, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(Pixel(x, y), shaded[size_t(y) * 12 + size_t(x)]) << x << "," << y;
    EXPECT_EQ(Pixel(4, 2), 0xFF00FF00u);
}

TEST_F(ShadersOnGL, UniformsTintGreyAndFillArrays)
{
    // A float4 tint, looked up without its leading underscore (after the
    // vertex stage's kw_Matrices); shader_reset returns to the plain colour.
    Set(TINT);
    const int tint = int(Call("shader_get_uniform", {TINT, "tint"}).Real());
    EXPECT_EQ(tint, 1);
    Call("shader_set_uniform_f", {tint, 0.5, 1.0, 0.25, 1.0});
    Draw_SetColour(0xFFFFFF);
    Draw_Rectangle(0, 0, Size, Size, false);
    EXPECT_PIXEL(Pixel(), 0xFF40FF80u);
    Call("shader_reset");
    Draw_Rectangle(0, 0, Size, Size, false);
    EXPECT_EQ(Pixel(), 0xFFFFFFFFu);

    // Greyscale by dot: 0.299 * 64 + 0.587 * 192 + 0.114 * 128 = 146.3.
    Set(GREY);
    Quad(colourTexture);
    EXPECT_PIXEL(Pixel(), 0xFF929292u);

    // Arrays: one register per float element; five values into float3 pair[2]
    // fill (1, 2, 3, 0) and (4, 5, 0, 0); into a single float3 only (1, 2, 3).
    Set(ARRAYS);
    Call("shader_set_uniform_f_array", {int(Call("shader_get_uniform", {ARRAYS, "weights"}).Real()), Array({0.0, 0.25, 0.5})});
    Call("shader_set_uniform_f_array", {int(Call("shader_get_uniform", {ARRAYS, "pair"}).Real()), Array({1, 2, 3, 4, 5})});
    Call("shader_set_uniform_f_array", {int(Call("shader_get_uniform", {ARRAYS, "single"}).Real()), Array({1, 2, 3, 4, 5})});
    Quad(whiteTexture);
    // Red 4/8 + 0, green 0.25 + 3/12, blue 0.5 + 3/12.
    EXPECT_PIXEL(Pixel(), 0xFFBF8080u);
}

TEST_F(ShadersOnGL, MatrixUniformsAreTransposedForTypeCodeOneOnly)
{
    std::vector<double> values;
    for (int i = 1; i <= 16; ++i) values.push_back(i / 16.0);
    // The shader shows the matrix's first row: the given first row under type
    // code 1, the given first column under any other.
    const struct {
        int shader;
        uint32_t expected;
    } cases[] = {{MATRIX1, 0xFF302010u}, {MATRIX0, 0xFF8F5010u}};
    for (const auto& c : cases) {
        Set(c.shader);
        Call("shader_set_uniform_matrix_array", {int(Call("shader_get_uniform", {c.shader, "m"}).Real()), Array(values)});
        Quad(whiteTexture);
        EXPECT_PIXEL(Pixel(), c.expected) << c.shader;
    }
}

TEST_F(ShadersOnGL, ASecondSamplerReadsItsOwnStage)
{
    const struct {
        const char* name;
        int shader;
        double expected;
    } lookups[] = {{"kw_BaseTexture", PASS, 0}, {"detail", SECOND, 1}, {"_detail", SECOND, -1}, {"missing", SECOND, -1}};
    for (const auto& l : lookups)
        EXPECT_EQ(Call("shader_get_sampler_index", {l.shader, l.name}).Real(), l.expected) << l.name;
    // "_tint" is looked up as "__tint" and then as itself.
    EXPECT_EQ(Call("shader_get_uniform", {TINT, "_tint"}).Real(), 1.0);
    EXPECT_EQ(Call("shader_get_uniform", {TINT, "Tint"}).Real(), -1.0);
    Set(SECOND);
    BackendTexture_Bind(1, blueTexture);
    Quad(redTexture);
    EXPECT_PIXEL(Pixel(), 0xFFFF00FFu);
}

// A shader that declares no kw_BaseTexture is given no batch texture: its
// sampler on stage 0 reads what texture_set_stage put there, whatever
// texture the drawing itself carries; with the base texture declared the
// drawing's texture is bound as always.
TEST_F(ShadersOnGL, AShaderWithoutTheBaseTextureKeepsTheTextureSetOnStageZero)
{
    std::vector<uint32_t> pixels(16, 0xFF0000FFu);
    const int32_t blue = Texture_CreateFromPixels(4, 4, pixels.data(), 64);
    ASSERT_TRUE(Texture_IsValid(blue));
    const uint32_t readBlue = 0xFFFF0000u, readRed = 0xFF0000FFu;  // as the screen reads them back
    Set(OWN_STAGE0);
    Call("texture_set_stage", {0, blue});
    Quad(redTexture);
    EXPECT_PIXEL(Pixel(), readBlue);
    Quad(whiteTexture);
    EXPECT_PIXEL(Pixel(), readBlue);
    Set(PASS);
    Call("texture_set_stage", {0, blue});
    Quad(redTexture);
    EXPECT_PIXEL(Pixel(), readRed);
    Texture_Free(blue);
}

TEST_F(ShadersOnGL, CompileErrorsGoToTheConsoleAndAreFatalWhenTheShaderIsSet)
{
    const struct {
        int shader;
        const char* console;
        bool fragment;
        int before;  // the shader bound when it is set, -1 none
    } cases[] = {{BROKEN_FRAGMENT, "Error in fragment shader \"sh_broken\"\n\n ERROR: ", true, -1},
                 {BROKEN_VERTEX, "Error in vertex shader \"sh_broken_vertex\":\n\n ERROR: ", false, GREY}};
    for (const auto& c : cases) {
        if (c.before >= 0) Set(c.before);
        EXPECT_NE(console.text.find(c.console), std::string::npos) << console.text;
        const ShaderRecord* r = Shader_FromIndex(c.shader);
        ASSERT_NE(r->errorText, nullptr);
        // The compiler's own message is the error text.
        EXPECT_NE(std::string(r->errorText).find("ERROR: 0:1:"), std::string::npos) << r->errorText;
        EXPECT_NE(console.text.find(r->errorText), std::string::npos);
        shaderReports.clear();
        ErrorReportHook previous = Error_SetReportHook(&RecordShaderReport);
        Set(c.shader);
        Error_SetReportHook(previous);
        ASSERT_EQ(shaderReports.size(), 1u);
        EXPECT_TRUE(shaderReports[0].fatal);
        EXPECT_EQ(shaderReports[0].message, r->errorText);
        EXPECT_EQ(shaderReports[0].eventType, EVENT_CONTEXT_SHADER);
        EXPECT_EQ(shaderReports[0].fragment, c.fragment);
        EXPECT_EQ(shaderReports[0].name, r->name);
        // Mend: the failed bind leaves no program bound, not even the one
        // bound before, so the rest of the frame draws as without a shader
        // (not through a program whose shader is no longer current).
        Draw_SetColour(0x0000FF);
        Draw_Rectangle(0, 0, Size, Size, false);
        EXPECT_EQ(Pixel(), 0xFF0000FFu);
        Draw_Clear(0xFF000000u);
        Call("shader_reset");
    }
    // A failed shader draws nothing of its own: fixed function stays.
    Draw_SetColour(0x0000FF);
    Draw_Rectangle(0, 0, Size, Size, false);
    EXPECT_EQ(Pixel(), 0xFF0000FFu);
}

TEST_F(ShadersOnGL, AManualClearDrawsWithoutTheShaderAndKeepsIt)
{
    Set(TINT);
    Call("shader_set_uniform_f", {1, 0.0, 0.0, 0.0, 1.0});
    const bool saved = ManualClearMode;
    ManualClearMode = true;
    Draw_Clear(0xFF0000FFu);
    ManualClearMode = saved;
    EXPECT_EQ(Pixel(), 0xFF0000FFu);
    EXPECT_EQ(CurrentShader, Shader_FromIndex(TINT));
    Draw_SetColour(0xFFFFFF);
    Draw_Rectangle(0, 0, Size, Size, false);
    EXPECT_EQ(Pixel(), 0xFF000000u);
}

TEST_F(ShadersOnGL, ALayerIsDrawnUnderItsShader)
{
    const bool savedMode = LayersMode;
    LayersMode = true;
    Layer_InitPools();
    CRoomLayer* layer = Layer_CreateNamed(room, 0, "grey");
    auto* e = static_cast<CBackgroundElement*>(Layer_TakeElement(LAYER_ELEMENT_BACKGROUND));
    e->settings = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
    *e->settings = CLayerBackground{true, false, -1, false, false, 1, 1, 0x0000FF, 1, 0, 1, 0};
    Layer_InsertElement(room, layer, e, true);
    layer->shader = GREY;
    Render_DrawLayers(CullRectangle{0, 0, Size - 1, Size - 1});
    // Red through the greyscale: 0.299 * 255.
    EXPECT_PIXEL(Pixel(), 0xFF4C4C4Cu);
    EXPECT_EQ(CurrentShader, nullptr);
    layer->shader = -1;
    Render_DrawLayers(CullRectangle{0, 0, Size - 1, Size - 1});
    EXPECT_EQ(Pixel(), 0xFF0000FFu);
    LayersMode = savedMode;
}

// A model drawn under a shader reaches it as recorded: its vertices in the
// model's own space and the draw's place in the world matrix, for each draw,
// however the parts without a shader are joined.
TEST_F(ShadersOnGL, AModelReachesTheShaderInItsOwnSpaceUnderItsWorldMatrix)
{
    if (Code_Function_Find("d3d_model_create") < 0) D3D_RegisterBuiltins();
    const bool kept = BatchMergeModels;
    BatchMergeModels = true;
    const int id = int(Call("d3d_model_create").Real());
    Call("d3d_model_primitive_begin", {id, 4});
    // A strip 16 wide and the target's height, at z 0.25.
    const double corners[6][2] = {{0, 0}, {16, 0}, {16, 32}, {0, 0}, {16, 32}, {0, 32}};
    for (const auto& c : corners) Call("d3d_model_vertex", {id, c[0], c[1], 0.25});
    Call("d3d_model_primitive_end", {id});
    Set(LOCAL);
    // The left half in place, the right half moved by 16 (z 0.25 more).
    Call("d3d_model_draw", {id, 0, 0, 0, -1});
    Call("d3d_model_draw", {id, 16, 0, 0.25, -1});
    // Read back with red in the low byte.
    EXPECT_PIXEL(Pixel(8, 16), 0xFF000040u);
    EXPECT_PIXEL(Pixel(24, 16), 0xFF008040u);
    Call("shader_reset");
    Call("d3d_model_destroy", {id});
    BatchMergeModels = kept;
}

}  // namespace
