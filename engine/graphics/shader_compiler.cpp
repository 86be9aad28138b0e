#include "engine/graphics/shader_compiler.h"

#include <spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <mutex>

#include "engine/graphics/device/device.h"

const char* const ShaderVertexRegistersName = "kwl_VertexRegisters";
const char* const ShaderPixelRegistersName = "kwl_PixelRegisters";
const char* const ShaderClipAdjustName = "kwl_ClipAdjust";

namespace {

// SPIR-V words this compiler rewrites.
constexpr uint32_t OP_DECORATE = 71, OP_MEMBER_DECORATE = 72;
constexpr uint32_t DECORATION_BUILTIN = 11, DECORATION_LOCATION = 30, DECORATION_OFFSET = 35;
constexpr uint32_t BUILTIN_POSITION = 0, BUILTIN_FRAGCOORD = 15;

void InitialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// Upper case, with the index 0 a semantic without a number has.
std::string NormalSemantic(const char* semantic)
{
    std::string s = semantic ? semantic : "";
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.back()))) s += '0';
    return s;
}

bool UsageOfSemantic(const std::string& semantic, uint8_t* usage, uint8_t* index)
{
    static const struct {
        const char* name;
        uint8_t usage;
    } names[] = {
        {"POSITIONT", DEVDECLUSAGE_POSITIONT}, {"POSITION", DEVDECLUSAGE_POSITION},
        {"BLENDWEIGHT", DEVDECLUSAGE_BLENDWEIGHT}, {"BLENDINDICES", DEVDECLUSAGE_BLENDINDICES},
        {"NORMAL", DEVDECLUSAGE_NORMAL}, {"PSIZE", DEVDECLUSAGE_PSIZE}, {"TEXCOORD", DEVDECLUSAGE_TEXCOORD},
        {"TANGENT", DEVDECLUSAGE_TANGENT}, {"BINORMAL", DEVDECLUSAGE_BINORMAL}, {"COLOR", DEVDECLUSAGE_COLOR},
        {"FOG", DEVDECLUSAGE_FOG}, {"DEPTH", DEVDECLUSAGE_DEPTH},
    };
    size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
    const std::string base = semantic.substr(0, digits);
    for (const auto& n : names)
        if (base == n.name) {
            *usage = n.usage;
            *index = static_cast<uint8_t>(std::min(255, std::atoi(semantic.c_str() + digits)));
            return true;
        }
    return false;
}

std::string GlslTypeOf(spvc_compiler compiler, spvc_type_id typeId)
{
    spvc_type type = spvc_compiler_get_type_handle(compiler, typeId);
    const unsigned size = spvc_type_get_vector_size(type);
    const spvc_basetype base = spvc_type_get_basetype(type);
    const char* prefix = base == SPVC_BASETYPE_INT32 ? "i" : "";
    if (size <= 1) return base == SPVC_BASETYPE_INT32 ? "int" : "float";
    return std::string(prefix) + "vec" + std::to_string(size);
}

// One SPIR-V module and the SPIRV-Cross objects over it.
struct CrossCompiler {
    spvc_context context = nullptr;
    spvc_compiler compiler = nullptr;
    spvc_resources resources = nullptr;

    ~CrossCompiler()
    {
        if (context) spvc_context_destroy(context);
    }
    bool Open(const std::vector<uint32_t>& spirv, std::string* error)
    {
        spvc_parsed_ir ir = nullptr;
        if (spvc_context_create(&context) != SPVC_SUCCESS ||
            spvc_context_parse_spirv(context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
            spvc_context_create_compiler(context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                         &compiler) != SPVC_SUCCESS ||
            spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
            *error = context ? spvc_context_get_last_error_string(context) : "SPIR-V translation failed";
            return false;
        }
        return true;
    }
    void List(spvc_resource_type kind, const spvc_reflected_resource** list, size_t* count) const
    {
        *list = nullptr;
        *count = 0;
        spvc_resources_get_resource_list_for_type(resources, kind, list, count);
    }
};

void SetDecoration(std::vector<uint32_t>* spirv, uint32_t id, uint32_t from, uint32_t to, uint32_t value)
{
    for (size_t at = 5; at < spirv->size();) {
        const uint32_t word = (*spirv)[at], op = word & 0xFFFF, count = word >> 16;
        if (count == 0) break;
        if (op == OP_DECORATE && count == 4 && (*spirv)[at + 1] == id && (*spirv)[at + 2] == from) {
            (*spirv)[at + 2] = to;
            (*spirv)[at + 3] = value;
        }
        at += count;
    }
}

void SetMemberOffset(std::vector<uint32_t>* spirv, uint32_t structId, uint32_t member, uint32_t offset)
{
    for (size_t at = 5; at < spirv->size();) {
        const uint32_t word = (*spirv)[at], op = word & 0xFFFF, count = word >> 16;
        if (count == 0) break;
        if (op == OP_MEMBER_DECORATE && count == 5 && (*spirv)[at + 1] == structId && (*spirv)[at + 2] == member &&
            (*spirv)[at + 3] == DECORATION_OFFSET)
            (*spirv)[at + 4] = offset;
        at += count;
    }
}

// The global constants of the stage: each takes whole registers from where
// the one before it ends (a constant with an explicit register keeps it),
// unlike the packing the front end gives a constant buffer. Fills the
// stage's constants and rewrites the module's offsets.
bool LayOutRegisters(const CrossCompiler& cross, std::vector<uint32_t>* spirv, CompiledShaderStage* out,
                     uint32_t* blockVariable, uint32_t* blockTypeOut)
{
    const spvc_reflected_resource* blocks;
    size_t count;
    cross.List(SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &blocks, &count);
    *blockVariable = 0;
    if (count > 1 || (count == 1 && std::strcmp(blocks[0].name, "$Global") != 0)) {
        out->messages = "constant buffers are not supported: declare global constants\n";
        return false;
    }
    if (count == 0) return true;
    spvc_compiler compiler = cross.compiler;
    *blockVariable = blocks[0].id;
    *blockTypeOut = blocks[0].base_type_id;
    const spvc_type_id blockType = blocks[0].base_type_id;
    spvc_type block = spvc_compiler_get_type_handle(compiler, blockType);
    const unsigned members = spvc_type_get_num_member_types(block);
    uint32_t next = 0;  // the first free register
    for (unsigned i = 0; i < members; ++i) {
        const char* name = spvc_compiler_get_member_name(compiler, blockType, i);
        const spvc_type_id memberTypeId = spvc_type_get_member_type(block, i);
        spvc_type type = spvc_compiler_get_type_handle(compiler, memberTypeId);
        if (spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32) {
            out->messages = std::string("constant '") + name +
                            "': only float constants (scalars, vectors, matrices and their arrays) are supported\n";
            return false;
        }
        unsigned offset = 0;
        size_t size = 0;
        spvc_compiler_type_struct_member_offset(compiler, block, i, &offset);
        spvc_compiler_get_declared_struct_member_size(compiler, block, i, &size);
        const uint32_t first = std::max(next, (offset + 15) / 16);
        const uint32_t registers = static_cast<uint32_t>((size + 15) / 16);
        SetMemberOffset(spirv, blockType, i, first * 16);
        next = first + std::max(1u, registers);

        ShaderStageConstant c;
        c.name = name;
        c.registerIndex = static_cast<int32_t>(first);
        c.registerCount = static_cast<int32_t>(std::max(1u, registers));
        c.type = SHADERTYPE_FLOAT;
        c.elements = 1;
        for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(type); ++d)
            c.elements *= static_cast<int32_t>(spvc_type_get_array_dimension(type, d));
        const unsigned vector = spvc_type_get_vector_size(type), columns = spvc_type_get_columns(type);
        // The front end keeps a matrix turned about: its columns are the rows written.
        c.rows = static_cast<int32_t>(columns);
        c.columns = static_cast<int32_t>(vector);
        if (columns > 1) {
            const bool rowMajor = spvc_compiler_has_member_decoration(compiler, blockType, i, SpvDecorationRowMajor);
            c.constantClass = rowMajor ? SHADERCLASS_MATRIX_COLUMNS : SHADERCLASS_MATRIX_ROWS;
        } else {
            c.constantClass = vector > 1 ? SHADERCLASS_VECTOR : SHADERCLASS_SCALAR;
        }
        out->constants.push_back(std::move(c));
    }
    out->registerCount = static_cast<int32_t>(next);
    return true;
}

// glslang's HLSL front end: the text to SPIR-V.
bool ToSpirv(const char* text, bool vertex, std::vector<uint32_t>* spirv, std::string* messages)
{
    InitialiseOnce();
    const EShLanguage stage = vertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(stage);
    shader.setStrings(&text, 1);
    shader.setEntryPoint("main");
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();  // keeps the semantics in the module
    shader.setAutoMapBindings(true);
    shader.setAutoMapLocations(true);
    const auto rules = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgSpvRules);
    if (!shader.parse(GetDefaultResources(), 100, false, rules)) {
        *messages = shader.getInfoLog();
        return false;
    }
    *messages = shader.getInfoLog();
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(rules) || !program.mapIO()) {
        *messages += program.getInfoLog();
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = true;
    options.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &options);
    return !spirv->empty();
}

}  // namespace

bool ShaderCompiler_CompileStage(const char* text, bool vertex, CompiledShaderStage* out)
{
    *out = CompiledShaderStage{};
    std::vector<uint32_t> spirv;
    if (!ToSpirv(text, vertex, &spirv, &out->messages)) return false;

    // First pass: what the module declares, and the rewrites it needs.
    uint32_t blockVariable = 0, blockType = 0;
    std::vector<std::pair<uint32_t, std::string>> inputs, outputs;  // id, semantic
    {
        CrossCompiler cross;
        if (!cross.Open(spirv, &out->messages)) return false;
        if (!LayOutRegisters(cross, &spirv, out, &blockVariable, &blockType)) return false;
        const spvc_reflected_resource* list;
        size_t count;
        for (bool input : {true, false}) {
            cross.List(input ? SPVC_RESOURCE_TYPE_STAGE_INPUT : SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
            for (size_t i = 0; i < count; ++i) {
                const char* semantic =
                    spvc_compiler_get_decoration_string(cross.compiler, list[i].id, SpvDecorationUserSemantic);
                (input ? inputs : outputs).emplace_back(list[i].id, NormalSemantic(semantic));
            }
        }
        cross.List(SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &list, &count);
        if (count > 0) {
            out->messages = "separate textures and sampler states are not supported: use sampler2D and tex2D\n";
            return false;
        }
        cross.List(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
        for (size_t i = 0; i < count; ++i) {
            ShaderStageConstant c{};
            c.name = list[i].name;
            c.glslName = list[i].name;
            c.registerIndex =
                static_cast<int32_t>(spvc_compiler_get_decoration(cross.compiler, list[i].id, SpvDecorationBinding));
            c.registerCount = 1;
            c.constantClass = SHADERCLASS_OBJECT;
            c.type = SHADERTYPE_SAMPLER2D;
            c.columns = c.rows = c.elements = 1;
            if (c.registerIndex < 0 || c.registerIndex >= 8) {
                out->messages = "sampler '" + c.name + "' is outside the sampler registers s0 to s7\n";
                return false;
            }
            out->constants.push_back(std::move(c));
        }
        // The vertex stage's POSITION output is the device's position; a pixel
        // stage reading it gets the pixel's position.
        for (const auto& [id, semantic] : vertex ? outputs : inputs)
            if (semantic == "POSITION0")
                SetDecoration(&spirv, id, DECORATION_LOCATION, DECORATION_BUILTIN,
                              vertex ? BUILTIN_POSITION : BUILTIN_FRAGCOORD);
    }
    const int32_t registerLimit = vertex ? DEV_VERTEX_REGISTERS : DEV_PIXEL_REGISTERS;
    if (out->registerCount > registerLimit) {
        out->messages = "the constants need " + std::to_string(out->registerCount) + " registers, more than the " +
                        std::to_string(registerLimit) + " the device has\n";
        return false;
    }

    // Second pass: the GLSL text.
    CrossCompiler cross;
    if (!cross.Open(spirv, &out->messages)) return false;
    spvc_compiler compiler = cross.compiler;
    for (const auto& [id, semantic] : inputs) {
        if (semantic == "POSITION0" && !vertex) continue;
        if (vertex) {
            ShaderStageInput in{"kwl_in_" + semantic, 0, 0};
            if (!UsageOfSemantic(semantic, &in.usage, &in.usageIndex)) {
                out->messages = "vertex input semantic '" + semantic + "' is not supported\n";
                return false;
            }
            spvc_compiler_set_name(compiler, id, in.glslName.c_str());
            out->inputs.push_back(std::move(in));
        } else {
            const std::string name = "kwl_v_" + semantic;
            spvc_compiler_set_name(compiler, id, name.c_str());
            out->varyings.push_back({name, ""});
        }
    }
    if (vertex)
        for (const auto& [id, semantic] : outputs) {
            if (semantic == "POSITION0") continue;
            const std::string name = "kwl_v_" + semantic;
            spvc_compiler_set_name(compiler, id, name.c_str());
            out->written.push_back(name);
        }
    if (!vertex) {
        // The varyings' GLSL types, for a vertex stage that does not write them.
        const spvc_reflected_resource* list;
        size_t count;
        cross.List(SPVC_RESOURCE_TYPE_STAGE_INPUT, &list, &count);
        size_t v = 0;
        for (size_t i = 0; i < count && v < out->varyings.size(); ++i)
            if (NormalSemantic(spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationUserSemantic)) !=
                "POSITION0")
                out->varyings[v++].glslType = GlslTypeOf(compiler, list[i].type_id);
    }
    if (blockVariable) {
        // Both stages' arrays are uniforms of one program: each its own name.
        const char* name = vertex ? ShaderVertexRegistersName : ShaderPixelRegistersName;
        spvc_compiler_set_name(compiler, blockVariable, name);
        spvc_compiler_set_name(compiler, blockType, name);
        if (spvc_compiler_flatten_buffer_block(compiler, blockVariable) != SPVC_SUCCESS) {
            out->messages = spvc_context_get_last_error_string(cross.context);
            return false;
        }
    }
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 120);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLATTEN_MULTIDIMENSIONAL_ARRAYS, SPVC_TRUE);
    spvc_compiler_install_compiler_options(compiler, options);
    spvc_compiler_build_combined_image_samplers(compiler);
    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl) {
        out->messages = spvc_context_get_last_error_string(cross.context);
        if (out->messages.empty()) out->messages = "SPIR-V translation failed\n";
        else out->messages += "\n";
        return false;
    }
    out->glsl = glsl;
    return true;
}

void ShaderCompiler_FinishVertex(CompiledShaderStage* vertex, const CompiledShaderStage& fragment)
{
    std::string& text = vertex->glsl;
    const size_t at = text.find("void main()\n");
    if (at == std::string::npos) return;
    text.replace(at, std::strlen("void main()"), "void kwl_main()");
    std::string tail = "\nuniform vec4 ";
    tail += ShaderClipAdjustName;
    tail += ";\n";
    std::string zeroes;
    for (const ShaderStageVarying& v : fragment.varyings) {
        if (std::find(vertex->written.begin(), vertex->written.end(), v.glslName) != vertex->written.end()) continue;
        tail += "varying " + v.glslType + " " + v.glslName + ";\n";
        zeroes += "    " + v.glslName + " = " + v.glslType + "(0.0);\n";
    }
    // The device's clip space to GL's: rows mirrored (row 0 on top), z from
    // 0..1 to -1..1, and the pixel-centre shift the device asks for.
    tail += "\nvoid main()\n{\n    kwl_main();\n" + zeroes + "    vec4 p = gl_Position;\n    gl_Position = vec4(p.x + " +
            ShaderClipAdjustName + ".x * p.w, -p.y + " + ShaderClipAdjustName + ".y * p.w, 2.0 * p.z - p.w, p.w);\n}\n";
    text += tail;
}
