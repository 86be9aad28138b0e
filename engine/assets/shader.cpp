#include "engine/assets/shader.h"

#include <cstring>

#include "engine/assets/texture.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/device_shader.h"
#include "engine/graphics/matrix.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/world/archive.h"

ShaderRecord* PendingShader = nullptr;
ShaderRecord* CurrentShader = nullptr;
bool ShaderChanged = false;
int32_t ShaderBaseTextureStage = 0;

namespace {

ShaderRecord** table = nullptr;
int32_t count = 0;

void FreeRecord(ShaderRecord* r)
{
    if (!r) return;
    if (r->deviceShader) Shader_ReleaseNative(r->deviceShader);
    MemoryManager_FreeBlock(r->ownedErrorText);
    MemoryManager_FreeBlock(r->attributeNames);
    MemoryManager_FreeBlock(r);
}

const char* Text(uint32_t offset, bool* ok) { return offset ? Archive_String(offset, ok) : nullptr; }

const uint8_t* Block(uint32_t offset) { return offset && Archive_InRange(offset, 1) ? ArchiveBase + offset : nullptr; }

ShaderRecord* AppendRecord()
{
    table = static_cast<ShaderRecord**>(
        MemoryManager_ResizeBlock(table, size_t(count + 1) * sizeof(ShaderRecord*), __FILE__, __LINE__));
    auto* r = static_cast<ShaderRecord*>(MemoryManager_AllocBlock(sizeof(ShaderRecord), __FILE__, __LINE__, true));
    r->index = count;
    r->typeCode = 1;
    r->baseTextureSampler = 0;
    r->uniformMatrices = r->uniformLightDirections = r->uniformLightPositions = r->uniformLightColours = -1;
    r->uniformAmbient = r->uniformLighting = -1;
    table[count++] = r;
    return r;
}

bool ReadEntry(uint32_t offset)
{
    ArchiveCursor c(offset);
    bool ok = true;
    const char* name = Text(c.Word(), &ok);
    uint32_t type = c.Word();
    const char* sources[8];
    for (const char*& s : sources) s = Text(c.Word(), &ok);
    uint32_t n = c.Word();
    if (!c.ok || !ok || !Archive_InRange(c.at, uint64_t(n) * 4)) return false;
    ShaderRecord* r = AppendRecord();
    r->name = name;
    r->typeCode = int32_t(type & 0x7FFFFFFFu);
    std::memcpy(r->sources, sources, sizeof sources);
    r->attributeCount = int32_t(n);
    if (n > 0)
        r->attributeNames =
            static_cast<const char**>(MemoryManager_AllocBlock(n * sizeof(char*), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < n; ++i) r->attributeNames[i] = Text(c.Word(), &ok);
    if (type & 0x80000000u) {
        uint32_t version = c.Word();
        if (version >= 1)
            for (int i = 0; i < 4; ++i) {
                r->blocks[i] = Block(c.Word());
                r->blockSizes[i] = c.Word();
            }
        if (version >= 2) {
            r->furtherBlocks[0] = Block(c.Word());
            c.Word();
            r->furtherBlocks[1] = Block(c.Word());
        }
    }
    if (!c.ok || !ok) return false;
    if (!Shader_Compile(r) && !r->errorText) {
        RunnerConsole->Print("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                             r->name ? r->name : "");
        r->errorText = "Invalid shader";
    }
    return true;
}

// ---- Built-ins ----

void Report(const char* text) { Error_ReportRuntime(text, false); }

void ApplyIfChanged()
{
    if (ShaderChanged) Shader_ApplyCurrent();
}

void ShaderSet(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t handle = VTGI32(args, 0);
    if (handle == -1) {
        Shader_SetPending(nullptr);
    } else if (!Shader_IsValid(handle)) {
        Report("Illegal shader handle");
        return;
    } else {
        Shader_SetPending(table[handle]);
    }
    ApplyIfChanged();
}

void ShaderReset(RValue&, CInstance*, CInstance*, int argc, RValue*)
{
    if (argc != 0) {
        Report("shader_set: Illegal argument count");
        return;
    }
    Batch_Submit();
    Shader_SetPending(nullptr);
    ApplyIfChanged();
}

void ShaderCurrent(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(PendingShader ? PendingShader->index : -1);
}

void ShaderGetUniform(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1);
    int32_t handle = VTGI32(args, 0);
    if (!Shader_IsValid(handle)) return Report("Illegal shader handle");
    result = Value_Real(Shader_FindUniform(table[handle], VTGS(args, 1)));
}

void ShaderGetSamplerIndex(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(-1);
    int32_t handle = VTGI32(args, 0);
    if (!Shader_IsValid(handle)) return Report("Illegal shader handle");
    result = Value_Real(Shader_FindSampler(table[handle], VTGS(args, 1)));
}

template <bool (*Set)(int32_t, int32_t, const double[4])>
void SetUniformValues(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    double values[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc && i <= 4; ++i) values[i - 1] = VTGR(args, i);
    Batch_Submit();
    ApplyIfChanged();
    Set(VTGI32(args, 0), argc - 1 > 4 ? 4 : argc - 1, values);
}

// The first row of an array argument; null (reported) when it is no array.
const RValueArrayRow* ArrayRow(RValue* args)
{
    if (args[1].kind != VALUE_ARRAY) {
        Report("Illegal argument type");
        return nullptr;
    }
    static const RValueArrayRow empty = {0, nullptr};
    const RValueArray* a = args[1].arr;
    return a && a->rowCount > 0 ? &a->rows[0] : &empty;
}

void SetUniformIArray(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const RValueArrayRow* row = ArrayRow(args);
    if (!row) return;
    Batch_Submit();
    ApplyIfChanged();
    if (row->length <= 0) return Report("Illegal array count");
    auto* values = static_cast<int32_t*>(MemoryManager_AllocBlock(size_t(row->length) * 4, __FILE__, __LINE__, false));
    for (int32_t i = 0; i < row->length; ++i) values[i] = Real_TruncateToInt32(Value_ToReal(&row->items[i]));
    Shader_SetUniformIArray(VTGI32(args, 0), row->length, values);
    MemoryManager_FreeBlock(values);
}

void SetUniformFArray(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const RValueArrayRow* row = ArrayRow(args);
    if (!row) return;
    Batch_Submit();
    ApplyIfChanged();
    if (row->length <= 0) return Report("Illegal array count");
    auto* values = static_cast<float*>(MemoryManager_AllocBlock(size_t(row->length) * 4, __FILE__, __LINE__, false));
    for (int32_t i = 0; i < row->length; ++i) values[i] = float(Value_ToReal(&row->items[i]));
    Shader_SetUniformFArray(VTGI32(args, 0), row->length, values);
    MemoryManager_FreeBlock(values);
}

void SetUniformMatrix(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Batch_Submit();
    ApplyIfChanged();
    Matrix44 world;
    Matrix_Get(2, &world);
    Shader_SetUniformMatrix(VTGI32(args, 0), 1, reinterpret_cast<const float*>(&world));
}

void SetUniformMatrixArray(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const RValueArrayRow* row = ArrayRow(args);
    if (!row) return;
    ApplyIfChanged();
    if (row->length < 16) return Report("Illegal array count");
    const int32_t n = row->length / 16 * 16;
    auto* values = static_cast<float*>(MemoryManager_AllocBlock(size_t(n) * 4, __FILE__, __LINE__, false));
    for (int32_t i = 0; i < n; ++i) values[i] = float(Value_ToReal(&row->items[i]));
    Shader_SetUniformMatrix(VTGI32(args, 0), n / 16, values);
    MemoryManager_FreeBlock(values);
}

void ShaderIsCompiled(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(0);
    int32_t handle = VTGI32(args, 0);
    if (!Shader_IsValid(handle)) return Report("Illegal shader handle");
    result = Value_Real(table[handle]->errorText ? 0 : 1);
}

void ShadersAreSupported(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(Shader_IsSupported() ? 1 : 0);
}

// A texture value as the built-ins take it: a texture id, -1 (none) or a
// texture-page entry. False when an entry names no valid page. A number that
// is neither an id nor an entry this program holds counts as none, so a
// stray value never reads unknown memory.
bool ResolveTexture(RValue* args, int index, BackendTexture** out)
{
    *out = nullptr;
    const RValue& arg = args[index];
    const int64_t value = arg.kind == VALUE_PTR ? int64_t(intptr_t(arg.ptr)) : Arg_GetInt64(args, index);
    if (value < Texture_GetCount()) {
        if (value >= 0 && Texture_IsValid(int32_t(value))) *out = Texture_GetHandle(int32_t(value));
        return true;
    }
    const TPageEntry* entry = TPageEntry_FromValue(intptr_t(value));
    if (!entry) return true;
    if (!Texture_IsValid(entry->textureId)) return false;
    *out = Texture_GetHandle(entry->textureId);
    return true;
}

void TextureSetStage(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    Batch_Submit();
    BackendTexture* texture;
    if (!ResolveTexture(args, 1, &texture)) return;
    BackendTexture_Bind(uint32_t(VTGI32(args, 0)), texture);
}

// A texture 0 pixels wide (or high) has a texel size of 1 / 0: infinite.
void TexelWidth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(1);
    BackendTexture* texture;
    if (ResolveTexture(args, 0, &texture) && texture) result = Value_Real(1.0 / texture->width);
}

void TexelHeight(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(1);
    BackendTexture* texture;
    if (ResolveTexture(args, 0, &texture) && texture) result = Value_Real(1.0 / texture->height);
}

}  // namespace

bool Shader_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Shader_FreeAll();
    if (size < 4) return Archive_Fault("SHDR chunk is too short (%u bytes)", size);
    uint32_t n = Archive_U32(chunk);
    if (uint64_t(n) * 4 + 4 > size) return Archive_Fault("SHDR chunk lists %u shaders, more than it holds", n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t offset = Archive_U32(chunk + 4 + 4 * i);
        if (offset == 0) continue;
        if (!ReadEntry(offset)) return Archive_Fault("shader %u at offset %u is malformed", i, offset);
    }
    return true;
}

void Shader_FreeAll()
{
    for (int32_t i = 0; i < count; ++i) FreeRecord(table[i]);
    MemoryManager_FreeBlock(table);
    table = nullptr;
    count = 0;
    PendingShader = CurrentShader = nullptr;
    ShaderChanged = false;
    ShaderBaseTextureStage = 0;
}

int32_t Shader_GetCount() { return count; }

ShaderRecord* Shader_FromIndex(int32_t index) { return (index >= 0 && index < count) ? table[index] : nullptr; }

bool Shader_IsValid(int32_t index) { return Shader_FromIndex(index) != nullptr; }

int32_t Shader_IndexOfName(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < count; ++i)
        if (table[i] && table[i]->name && std::strcmp(table[i]->name, name) == 0) return i;
    return -1;
}

void Shader_SetPending(ShaderRecord* record)
{
    if (record == PendingShader) return;
    PendingShader = record;
    ShaderChanged = record != CurrentShader;
}

void Shader_ApplyCurrent()
{
    Batch_Submit();
    CurrentShader = PendingShader;
    ShaderChanged = false;
    Shader_Bind(CurrentShader);
    if (!CurrentShader || !CurrentShader->deviceShader) {
        ShaderBaseTextureStage = 0;
        return;
    }
    ShaderRecord* s = CurrentShader;
    Matrix44 world;
    Matrix_Get(MATRIX_WORLD, &world);
    Shader_UploadMatrices(world);
    ShaderBaseTextureStage = s->baseTextureSampler;
    float colours[32], directions[32], positions[32];
    for (int i = 0; i < 8; ++i) {
        const ScriptLight& light = ScriptLightTable.lights[i];
        for (int k = 0; k < 4; ++k) {
            colours[i * 4 + k] = light.colour[k] * light.enabled;
            directions[i * 4 + k] = light.direction[k];
            positions[i * 4 + k] = light.positionRange[k];
        }
    }
    const uint32_t ambient = ScriptLightTable.ambient;
    const float ambientColour[4] = {float(ambient & 0xFF) / 255.0f, float((ambient >> 8) & 0xFF) / 255.0f,
                                    float((ambient >> 16) & 0xFF) / 255.0f, float((ambient >> 24) & 0xFF) / 255.0f};
    Shader_SetUniformFArray(s->uniformAmbient, 4, ambientColour);
    Shader_SetUniformFArray(s->uniformLightDirections, 32, directions);
    Shader_SetUniformFArray(s->uniformLightColours, 32, colours);
    Shader_SetUniformFArray(s->uniformLightPositions, 32, positions);
    const double lighting[4] = {ScriptLightTable.lighting ? 1.0 : 0.0, 0, 0, 0};
    Shader_SetUniformB(s->uniformLighting, 1, lighting);
}

void Shaders_RegisterBuiltins()
{
    Code_Function_Register("shader_set", ShaderSet, 1, 0);
    Code_Function_Register("shader_reset", ShaderReset, 0, 0);
    Code_Function_Register("shader_current", ShaderCurrent, 0, 0);
    Code_Function_Register("shader_get_uniform", ShaderGetUniform, 2, 0);
    Code_Function_Register("shader_get_sampler_index", ShaderGetSamplerIndex, 2, 0);
    Code_Function_Register("shader_set_uniform_i", SetUniformValues<Shader_SetUniformI>, -1, 0);
    Code_Function_Register("shader_set_uniform_i_array", SetUniformIArray, 2, 0);
    Code_Function_Register("shader_set_uniform_f", SetUniformValues<Shader_SetUniformF>, -1, 0);
    Code_Function_Register("shader_set_uniform_f_array", SetUniformFArray, 2, 0);
    Code_Function_Register("shader_set_uniform_matrix", SetUniformMatrix, 1, 0);
    Code_Function_Register("shader_set_uniform_matrix_array", SetUniformMatrixArray, 2, 0);
    Code_Function_Register("shader_is_compiled", ShaderIsCompiled, 1, 0);
    Code_Function_Register("shaders_are_supported", ShadersAreSupported, 0, 0);
    Code_Function_Register("texture_set_stage", TextureSetStage, 2, 0);
    Code_Function_Register("texture_get_texel_width", TexelWidth, 1, 0);
    Code_Function_Register("texture_get_texel_height", TexelHeight, 1, 0);
}
