// The device's HLSL compiler: a shader stage's text (DX9-style HLSL, entry
// "main") goes through glslang's HLSL front end to SPIR-V and through
// SPIRV-Cross to GLSL 1.20 for the GL device. The stage's global constants
// become one array of vec4 registers, each constant starting a register of
// its own as the device's constant registers hold them; vertex inputs and
// varyings are named by their semantics so that the stages and the vertex
// formats meet by semantic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Constant classes and types as the constant tables report them.
enum : int32_t {
    SHADERCLASS_SCALAR = 0,
    SHADERCLASS_VECTOR = 1,
    SHADERCLASS_MATRIX_ROWS = 2,
    SHADERCLASS_MATRIX_COLUMNS = 3,
    SHADERCLASS_OBJECT = 4,
};
enum : int32_t { SHADERTYPE_FLOAT = 3, SHADERTYPE_SAMPLER2D = 12 };

struct ShaderStageConstant {
    std::string name;
    int32_t registerIndex;   // a sampler's: its sampler (texture stage) number
    int32_t registerCount;
    int32_t constantClass, type;
    int32_t columns, rows, elements;
    std::string glslName;    // samplers: the uniform's name in the GLSL text
};

struct ShaderStageInput {
    std::string glslName;
    uint8_t usage, usageIndex;  // device vertex-declaration usage
};

struct ShaderStageVarying {
    std::string glslName;
    std::string glslType;
};

struct CompiledShaderStage {
    std::string glsl;
    std::vector<ShaderStageConstant> constants;  // the register constants in declaration order, then the samplers
    int32_t registerCount = 0;                   // the register array's length
    std::vector<ShaderStageInput> inputs;        // vertex stage: its vertex inputs
    std::vector<ShaderStageVarying> varyings;    // fragment stage: the varyings it reads
    std::vector<std::string> written;            // vertex stage: the varyings it writes
    std::string messages;                        // the compiler's messages (errors or warnings)
};

// The names the GLSL texts give the register arrays and the clip-space
// adjustment the device fills in.
extern const char* const ShaderVertexRegistersName;
extern const char* const ShaderPixelRegistersName;
extern const char* const ShaderClipAdjustName;

// Compiles one stage. False when the text does not compile; out->messages
// then holds the compiler's own message (empty when it gave none). A stage
// that compiles with messages (warnings) answers true with them kept.
bool ShaderCompiler_CompileStage(const char* text, bool vertex, CompiledShaderStage* out);

// Finishes the vertex stage's text for the fragment stage it is linked with:
// its POSITION output to the device's clip space, and every varying the
// fragment stage reads and the vertex stage does not write given zero.
void ShaderCompiler_FinishVertex(CompiledShaderStage* vertex, const CompiledShaderStage& fragment);
