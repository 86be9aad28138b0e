// Shader resources of the archive's SHDR chunk, the shader the scripts chose
// and the one bound to the device, and the shader_* built-ins. Each shader is
// compiled once when the chunk is loaded (graphics/device_shader.h);
// selecting one whose compile failed for drawing is a fatal error.
#pragma once

#include <cstdint>

struct DeviceShader;

struct ShaderRecord {
    int32_t index;
    const char* name;
    int32_t typeCode;                // 1: square matrix uniforms are transposed
    const char* sources[8];          // the fifth and sixth are the vertex and fragment programs
    const uint8_t* blocks[4];
    const uint8_t* furtherBlocks[2];
    uint32_t blockSizes[4];
    const char* errorText;           // null, ownedErrorText or "Invalid shader"
    char* ownedErrorText;
    uint8_t failedStage;             // 0 vertex, 1 fragment
    int32_t attributeCount;
    const char** attributeNames;
    DeviceShader* deviceShader;
    int32_t baseTextureSampler;
    int32_t uniformMatrices, uniformLightDirections, uniformLightPositions, uniformLightColours;
    int32_t uniformAmbient, uniformLighting;
};

extern ShaderRecord* PendingShader;
extern ShaderRecord* CurrentShader;
extern bool ShaderChanged;
extern int32_t ShaderBaseTextureStage;

bool Shader_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
void Shader_FreeAll();
int32_t Shader_GetCount();
ShaderRecord* Shader_FromIndex(int32_t index);
bool Shader_IsValid(int32_t index);
int32_t Shader_IndexOfName(const char* name);
void Shader_SetPending(ShaderRecord* record);
void Shader_ApplyCurrent();

// The "Shaders.." group's own rows (before the vertex formats').
void Shaders_RegisterBuiltins();
