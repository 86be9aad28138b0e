#include "engine/graphics/device_shader.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/shader.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/matrix.h"
#include "engine/graphics/shader_compiler.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"

const char* const ShaderCompileFailedText = "D3DXCompile failed - result\n";

namespace {

// "_" and the name being looked up.
char lookupBuffer[1024];

void SetError(ShaderRecord* record, const std::string& text, uint8_t stage)
{
    MemoryManager_FreeBlock(record->ownedErrorText);
    record->ownedErrorText = MemoryManager_CopyText(text.c_str(), __FILE__, __LINE__);
    record->errorText = record->ownedErrorText;
    record->failedStage = stage;
}

// A stage that failed or gave any message: the record keeps the message (or
// the failure text) as its error.
bool StageFailed(ShaderRecord* record, bool compiled, const CompiledShaderStage& stage, bool vertex)
{
    if (compiled && stage.messages.empty()) return false;
    const char* name = record->name ? record->name : "";
    if (stage.messages.empty()) {
        SetError(record, ShaderCompileFailedText, vertex ? 0 : 1);
        return true;
    }
    SetError(record, stage.messages, vertex ? 0 : 1);
    if (vertex) RunnerConsole->Print("Error in vertex shader \"%s\":\n\n %s\n", name, stage.messages.c_str());
    else RunnerConsole->Print("Error in fragment shader \"%s\"\n\n %s\n", name, stage.messages.c_str());
    return true;
}

void AddEntries(DeviceShader* shader, const CompiledShaderStage& stage, uint8_t stageFlag, int32_t* at)
{
    for (const ShaderStageConstant& c : stage.constants) {
        ShaderUniformEntry& e = shader->uniforms[(*at)++];
        e.name = MemoryManager_CopyText(c.name.c_str(), __FILE__, __LINE__);
        e.handle = *at - 1;
        e.stage = stageFlag;
        e.registerIndex = c.registerIndex;
        e.registerCount = c.registerCount;
        e.constantClass = c.constantClass;
        e.type = c.type;
        e.columns = c.columns;
        e.rows = c.rows;
        e.cells = c.columns * c.rows;
        e.elements = c.elements;
        e.size = c.constantClass == SHADERCLASS_OBJECT ? 4 : e.cells * e.elements * 4;
    }
}

// The device program, made once: at the compile, or at the first bind when
// the shaders were loaded before the device existed. False (with the
// record's error) when the device will not link it.
bool EnsureProgram(ShaderRecord* record)
{
    DeviceShader* shader = record->deviceShader;
    if (shader->program || !GfxDevice) return shader->program != nullptr;
    DeviceProgramDesc desc{};
    desc.vertexText = shader->vertexText.c_str();
    desc.fragmentText = shader->fragmentText.c_str();
    desc.vertexRegistersName = ShaderVertexRegistersName;
    desc.vertexRegisterCount = shader->vertexRegisterCount;
    desc.pixelRegistersName = ShaderPixelRegistersName;
    desc.pixelRegisterCount = shader->pixelRegisterCount;
    desc.clipAdjustName = ShaderClipAdjustName;
    desc.attributes = shader->attributes.data();
    desc.attributeCount = static_cast<int32_t>(shader->attributes.size());
    desc.samplers = shader->samplers.data();
    desc.samplerCount = static_cast<int32_t>(shader->samplers.size());
    char error[2048];
    shader->program = GfxDevice->CreateProgram(desc, error, sizeof error);
    if (shader->program) return true;
    std::string text = error;
    if (!text.empty() && text.back() != '\n') text += '\n';
    SetError(record, text, 0);
    RunnerConsole->Print("Error in vertex shader \"%s\":\n\n %s\n", record->name ? record->name : "", text.c_str());
    return false;
}

// The entry a setter addresses in the current shader, or null.
const ShaderUniformEntry* SetterEntry(int32_t index)
{
    if (index < 0 || !CurrentShader || !CurrentShader->deviceShader) return nullptr;
    const DeviceShader* shader = CurrentShader->deviceShader;
    return index < shader->uniformCount ? &shader->uniforms[index] : nullptr;
}

void Write(const ShaderUniformEntry& e, const float* values, int32_t registers)
{
    if (GfxDevice && registers > 0)
        GfxDevice->SetShaderConstants(e.stage == 1, uint32_t(e.registerIndex), values, uint32_t(registers));
}

bool SetOne(int32_t index, int32_t count, const double values[4], bool truncate)
{
    const ShaderUniformEntry* e = SetterEntry(index);
    if (!e) return false;
    float v[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < 4 && i < std::max(count, 1); ++i)
        v[i] = truncate ? static_cast<float>(static_cast<int64_t>(values[i])) : static_cast<float>(values[i]);
    // Four values fill one register; a constant spanning more keeps the rest.
    Write(*e, v, 1);
    return true;
}

template <typename T>
bool SetArray(int32_t index, int32_t n, const T* values)
{
    const ShaderUniformEntry* e = SetterEntry(index);
    if (!e || n <= 0 || !values) return false;
    if (e->columns == 4 && e->rows == 1 && n % 4 == 0) {
        std::vector<float> v(values, values + n);
        Write(*e, v.data(), std::min(n / 4, e->registerCount));
        return true;
    }
    const int32_t columns = std::max(1, e->columns), rows = std::max(1, e->rows);
    const int32_t elements = (n + columns * rows - 1) / (columns * rows);
    const int32_t registers = elements * rows;
    std::vector<float> buffer(size_t(registers) * 4, 0.0f);
    const int32_t filledRows = std::min((n + columns - 1) / columns, registers);
    for (int32_t r = 0; r < filledRows; ++r)
        for (int32_t c = 0; c < columns && c < 4; ++c) {
            const int32_t i = r * columns + c;
            buffer[size_t(r) * 4 + size_t(c)] = i < n ? static_cast<float>(values[i]) : 0.0f;
        }
    if (rows == columns && rows >= 2 && CurrentShader->typeCode == 1)
        for (int32_t el = 0; el < elements; ++el) {
            float* block = &buffer[size_t(el) * size_t(rows) * 4];
            for (int32_t r = 0; r < rows; ++r)
                for (int32_t c = r + 1; c < rows; ++c) std::swap(block[r * 4 + c], block[c * 4 + r]);
        }
    Write(*e, buffer.data(), std::min(registers, e->registerCount));
    return true;
}

}  // namespace

bool Shader_Compile(ShaderRecord* record)
{
    const char* vertexText = record->sources[4];
    const char* fragmentText = record->sources[5];
    if (!vertexText || !*vertexText || !fragmentText || !*fragmentText) return false;
    CompiledShaderStage vertex, fragment;
    if (StageFailed(record, ShaderCompiler_CompileStage(vertexText, true, &vertex), vertex, true)) return false;
    if (StageFailed(record, ShaderCompiler_CompileStage(fragmentText, false, &fragment), fragment, false))
        return false;
    ShaderCompiler_FinishVertex(&vertex, fragment);

    auto* shader = new DeviceShader{};
    shader->vertexText = std::move(vertex.glsl);
    shader->fragmentText = std::move(fragment.glsl);
    shader->vertexRegisterCount = vertex.registerCount;
    shader->pixelRegisterCount = fragment.registerCount;
    for (const ShaderStageInput& in : vertex.inputs) shader->attributeNames.push_back(in.glslName);
    for (size_t i = 0; i < vertex.inputs.size(); ++i)
        shader->attributes.push_back(
            {shader->attributeNames[i].c_str(), vertex.inputs[i].usage, vertex.inputs[i].usageIndex});
    for (const CompiledShaderStage* stage : {&vertex, &fragment})
        for (const ShaderStageConstant& c : stage->constants)
            if (c.constantClass == SHADERCLASS_OBJECT) shader->samplerNames.push_back(c.glslName);
    size_t s = 0;
    for (const CompiledShaderStage* stage : {&vertex, &fragment})
        for (const ShaderStageConstant& c : stage->constants)
            if (c.constantClass == SHADERCLASS_OBJECT)
                shader->samplers.push_back({shader->samplerNames[s++].c_str(), c.registerIndex});
    shader->uniformCount = static_cast<int32_t>(vertex.constants.size() + fragment.constants.size());
    shader->uniforms = static_cast<ShaderUniformEntry*>(MemoryManager_AllocBlock(
        sizeof(ShaderUniformEntry) * size_t(std::max(1, shader->uniformCount)), __FILE__, __LINE__, true));
    int32_t at = 0;
    AddEntries(shader, vertex, 1, &at);
    AddEntries(shader, fragment, 0, &at);

    record->deviceShader = shader;
    if (GfxDevice && !EnsureProgram(record)) {
        Shader_ReleaseNative(shader);
        record->deviceShader = nullptr;
        return false;
    }
    Shader_BuildUniformTable(record);
    return true;
}

void Shader_BuildUniformTable(ShaderRecord* record)
{
    // The table itself is filled by the compile; here the built-in names. A
    // shader without kw_BaseTexture keeps -1, so the batcher binds no drawing
    // texture for it (the binder ignores that stage): its samplers, stage 0
    // included, read only what texture_set_stage put there.
    record->baseTextureSampler = Shader_FindSampler(record, "kw_BaseTexture");
    record->uniformMatrices = Shader_FindUniform(record, "kw_Matrices");
    record->uniformLightDirections = Shader_FindUniform(record, "kw_Lights_Direction");
    record->uniformLightPositions = Shader_FindUniform(record, "kw_Lights_PosRange");
    record->uniformLightColours = Shader_FindUniform(record, "kw_Lights_Colour");
    record->uniformAmbient = Shader_FindUniform(record, "kw_AmbientColour");
    record->uniformLighting = Shader_FindUniform(record, "kw_LightingEnabled");
}

int32_t Shader_FindUniform(const ShaderRecord* record, const char* name)
{
    if (!record || !record->deviceShader || !name) return -1;
    const DeviceShader* shader = record->deviceShader;
    // A name too long for the buffer is looked up as it is only.
    if (std::strlen(name) <= sizeof lookupBuffer - 2) {
        lookupBuffer[0] = '_';
        std::strcpy(lookupBuffer + 1, name);
        for (int32_t i = 0; i < shader->uniformCount; ++i)
            if (std::strcmp(shader->uniforms[i].name, lookupBuffer) == 0) return i;
    }
    for (int32_t i = 0; i < shader->uniformCount; ++i)
        if (std::strcmp(shader->uniforms[i].name, name) == 0) return i;
    return -1;
}

int32_t Shader_FindSampler(const ShaderRecord* record, const char* name)
{
    const int32_t i = Shader_FindUniform(record, name);
    return i < 0 ? -1 : record->deviceShader->uniforms[i].registerIndex;
}

void Shader_Bind(ShaderRecord* record)
{
    if (record && !record->errorText && record->deviceShader) EnsureProgram(record);
    if (!record || !record->errorText) {
        if (GfxDevice) GfxDevice->SetProgram(record && record->deviceShader ? record->deviceShader->program : nullptr);
        return;
    }
    // The shader does not bind, nor does the program bound before stay
    // bound: the failed shader is the current one now, and a program left
    // bound would draw the rest of the frame (which runs to its end before
    // the fatal error ends the game) with the uniforms of a shader no longer
    // current. Without a program the frame draws as without a shader.
    if (GfxDevice) GfxDevice->SetProgram(nullptr);
    const int32_t savedType = EventType;
    const bool savedFragment = ShaderCompileFragment;
    const char* savedName = ShaderCompileName;
    EventType = EVENT_CONTEXT_SHADER;
    ShaderCompileFragment = record->failedStage == 1;
    ShaderCompileName = record->name;
    Error_ReportRuntime(record->errorText, true);
    EventType = savedType;
    ShaderCompileFragment = savedFragment;
    ShaderCompileName = savedName;
}

bool Shader_SetUniformB(int32_t index, int32_t count, const double values[4])
{
    return SetOne(index, count, values, true);
}

bool Shader_SetUniformI(int32_t index, int32_t count, const double values[4])
{
    return SetOne(index, count, values, true);
}

bool Shader_SetUniformF(int32_t index, int32_t count, const double values[4])
{
    return SetOne(index, count, values, false);
}

bool Shader_SetUniformIArray(int32_t index, int32_t n, const int32_t* values)
{
    return SetArray(index, n, values);
}

bool Shader_SetUniformFArray(int32_t index, int32_t n, const float* values)
{
    return SetArray(index, n, values);
}

bool Shader_SetUniformMatrix(int32_t index, int32_t n, const float* matrices)
{
    const ShaderUniformEntry* e = SetterEntry(index);
    if (!e || n <= 0 || !matrices) return false;
    if (e->rows == 4 && e->columns == 4 && CurrentShader->typeCode == 1) {
        std::vector<float> turned(size_t(n) * 16);
        for (int32_t m = 0; m < n; ++m)
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c) turned[size_t(m) * 16 + size_t(c) * 4 + size_t(r)] = matrices[m * 16 + r * 4 + c];
        Write(*e, turned.data(), 4 * n);
    } else {
        Write(*e, matrices, 4 * n);
    }
    return true;
}

void Shader_ReleaseNative(DeviceShader* shader)
{
    if (!shader) return;
    delete shader->program;
    for (int32_t i = 0; i < shader->uniformCount; ++i) MemoryManager_FreeBlock(shader->uniforms[i].name);
    MemoryManager_FreeBlock(shader->uniforms);
    delete shader;
}

void Shader_UploadMatrices(const Matrix44& world)
{
    if (!CurrentShader || !CurrentShader->deviceShader || CurrentShader->uniformMatrices < 0) return;
    Matrix44 m[5] = {DeviceMatrices[MATRIX_VIEW], DeviceMatrices[MATRIX_PROJECTION], world, {}, {}};
    Matrix_Multiply(&m[3], &m[2], &m[0]);
    Matrix_Multiply(&m[4], &m[3], &m[1]);
    Shader_SetUniformMatrix(CurrentShader->uniformMatrices, 5, &m[0].m[0][0]);
}
