#include "engine/graphics/device_shader.h"

#include "engine/assets/shader.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/event_context.h"

const char* const ShaderCompileUnsupportedText = "Shader compilation is not supported on this device.\n";

bool Shader_Compile(ShaderRecord* record)
{
    const char* vertex = record->sources[4];
    const char* fragment = record->sources[5];
    if (!vertex || !*vertex || !fragment || !*fragment) return false;
    // The compiler's message for the vertex stage, the first it would compile.
    MemoryManager_FreeBlock(record->ownedErrorText);
    record->ownedErrorText = MemoryManager_CopyText(ShaderCompileUnsupportedText, __FILE__, __LINE__);
    record->errorText = record->ownedErrorText;
    RunnerConsole->Print("Error in vertex shader \"%s\":\n\n %s\n", record->name ? record->name : "",
                         ShaderCompileUnsupportedText);
    record->failedStage = 0;
    return false;
}

int32_t Shader_FindUniform(const ShaderRecord* record, const char*)
{
    (void)record;
    return -1;
}

int32_t Shader_FindSampler(const ShaderRecord* record, const char*)
{
    (void)record;
    return -1;
}

void Shader_Bind(ShaderRecord* record)
{
    if (!record || !record->errorText) return;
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

bool Shader_SetUniformB(int32_t, int32_t, const double[4]) { return false; }
bool Shader_SetUniformI(int32_t, int32_t, const double[4]) { return false; }
bool Shader_SetUniformF(int32_t, int32_t, const double[4]) { return false; }
bool Shader_SetUniformIArray(int32_t, int32_t, const int32_t*) { return false; }
bool Shader_SetUniformFArray(int32_t, int32_t, const float*) { return false; }
bool Shader_SetUniformMatrix(int32_t, int32_t, const float*) { return false; }

void Shader_ReleaseNative(DeviceShader* shader) { MemoryManager_FreeBlock(shader); }
