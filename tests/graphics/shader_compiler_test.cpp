// The device's HLSL compiler without a device: constants laid out one
// register after another as the device's constant registers hold them,
// inputs and varyings named by semantic, POSITION as the device's position,
// and every text it cannot take refused with a message, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/device/device.h"
#include "engine/graphics/shader_compiler.h"
#include "tools/lib/archive_resources.h"

namespace {

TEST(ShaderCompiler, ConstantsTakeWholeRegistersInOrder)
{
    CompiledShaderStage vertex;
    ASSERT_TRUE(ShaderCompiler_CompileStage("float4x4 kw_Matrices[5];\n"
                                            "float a;\nfloat b;\nfloat3x3 turn;\nfloat4 at30 : register(c30);\n"
                                            "float4 main(float4 p : POSITION) : POSITION {\n"
                                            "    return mul(p, kw_Matrices[4]) * a * b + float4(mul(p.xyz, turn), 0) + at30;\n}\n",
                                            true, &vertex))
        << vertex.messages;
    EXPECT_EQ(vertex.messages, "");
    const struct {
        const char* name;
        int32_t index, count, constantClass, rows, columns, elements;
    } expected[] = {{"kw_Matrices", 0, 20, SHADERCLASS_MATRIX_COLUMNS, 4, 4, 5},
                    {"a", 20, 1, SHADERCLASS_SCALAR, 1, 1, 1},
                    {"b", 21, 1, SHADERCLASS_SCALAR, 1, 1, 1},
                    {"turn", 22, 3, SHADERCLASS_MATRIX_COLUMNS, 3, 3, 1},
                    {"at30", 30, 1, SHADERCLASS_VECTOR, 1, 4, 1}};
    ASSERT_EQ(vertex.constants.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ShaderStageConstant& c = vertex.constants[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(c.name, expected[i].name);
        EXPECT_EQ(c.registerIndex, expected[i].index);
        EXPECT_EQ(c.registerCount, expected[i].count);
        EXPECT_EQ(c.constantClass, expected[i].constantClass);
        EXPECT_EQ(c.rows, expected[i].rows);
        EXPECT_EQ(c.columns, expected[i].columns);
        EXPECT_EQ(c.elements, expected[i].elements);
    }
    EXPECT_EQ(vertex.registerCount, 31);
    EXPECT_NE(vertex.glsl.find(std::string("uniform vec4 ") + ShaderVertexRegistersName + "[31];"), std::string::npos)
        << vertex.glsl;
}

TEST(ShaderCompiler, StagesMeetBySemanticAndPositionIsTheDevicesPosition)
{
    CompiledShaderStage vertex, fragment;
    ASSERT_TRUE(ShaderCompiler_CompileStage(ShaderPassVertexText, true, &vertex)) << vertex.messages;
    // The fragment stage reads a varying the vertex stage does not write.
    ASSERT_TRUE(ShaderCompiler_CompileStage("sampler2D kw_BaseTexture : register(s0);\n"
                                            "sampler2D second : register(s3);\n"
                                            "struct P { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 more : TEXCOORD2; };\n"
                                            "float4 main(P p) : COLOR0 { return tex2D(kw_BaseTexture, p.uv) + tex2D(second, p.uv) + p.more; }\n",
                                            false, &fragment))
        << fragment.messages;
    const struct {
        const char* name;
        uint8_t usage, index;
    } inputs[] = {{"kwl_in_POSITION0", DEVDECLUSAGE_POSITION, 0},
                  {"kwl_in_COLOR0", DEVDECLUSAGE_COLOR, 0},
                  {"kwl_in_TEXCOORD0", DEVDECLUSAGE_TEXCOORD, 0}};
    ASSERT_EQ(vertex.inputs.size(), std::size(inputs));
    for (size_t i = 0; i < std::size(inputs); ++i) {
        EXPECT_EQ(vertex.inputs[i].glslName, inputs[i].name);
        EXPECT_EQ(vertex.inputs[i].usage, inputs[i].usage);
        EXPECT_EQ(vertex.inputs[i].usageIndex, inputs[i].index);
    }
    ASSERT_EQ(fragment.constants.size(), 2u);
    EXPECT_EQ(fragment.constants[1].name, "second");
    EXPECT_EQ(fragment.constants[1].registerIndex, 3);
    EXPECT_EQ(fragment.constants[1].constantClass, SHADERCLASS_OBJECT);
    ShaderCompiler_FinishVertex(&vertex, fragment);
    for (const char* text : {"gl_Position = ", "varying vec2 kwl_v_TEXCOORD0;", "kwl_v_TEXCOORD2 = vec4(0.0);",
                             ShaderClipAdjustName})
        EXPECT_NE(vertex.glsl.find(text), std::string::npos) << text << "\n" << vertex.glsl;
    EXPECT_NE(fragment.glsl.find("gl_FragCoord"), std::string::npos) << fragment.glsl;
}

TEST(ShaderCompiler, TextsItCannotTakeFailWithAMessage)
{
    const struct {
        const char* text;
        bool vertex;
        const char* message;  // a part of it
    } cases[] = {
        {"float4 main() : COLOR0 { return float4(1, 0 1); }", false, "ERROR: 0:1:"},
        {"\x01\x02 {{{ garbage", true, "ERROR:"},
        {"/* never closed", false, "ERROR:"},
        {"float4 main() : COLOR0 { return undeclared; }", false, "undeclared"},
        {"int n;\nfloat4 main() : COLOR0 { return n; }", false, "'n': only float constants"},
        {"cbuffer Block { float4 c; };\nfloat4 main() : COLOR0 { return c; }", false, "constant buffers"},
        {"Texture2D t; SamplerState s;\nfloat4 main(float2 uv : TEXCOORD0) : COLOR0 { return t.Sample(s, uv); }",
         false, "separate textures"},
        {"float4 c[300];\nfloat4 main(float4 p : POSITION) : POSITION { return c[299] + p; }", true, "registers"},
        {"float4 main(float4 p : BANANA) : POSITION { return p; }", true, "semantic"},
        {"float4 notmain() : COLOR0 { return 1; }", false, "Entry point not found"},
    };
    for (const auto& c : cases) {
        CompiledShaderStage stage;
        EXPECT_FALSE(ShaderCompiler_CompileStage(c.text, c.vertex, &stage)) << c.text;
        EXPECT_NE(stage.messages.find(c.message), std::string::npos) << c.text << "\n" << stage.messages;
    }
}

}  // namespace
