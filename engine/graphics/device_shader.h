// Device shaders: turning a shader resource's vertex and fragment texts (HLSL)
// into a device program through the device's compiler
// (graphics/shader_compiler.h), the uniform table of both stages' constants,
// finding uniforms and samplers by name, binding a shader (or reporting its
// compile error) and writing uniform values into the device's constant
// registers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShaderRecord;
struct Matrix44;
class DeviceProgram;
struct DeviceProgramAttribute;
struct DeviceProgramSampler;

struct ShaderUniformEntry {
    char* name;  // own copy
    int32_t handle;
    uint8_t stage;  // 1 vertex, 0 pixel
    int32_t registerIndex, registerCount;
    int32_t constantClass, type;
    int32_t size;  // bytes
    int32_t columns, rows, cells;
    int32_t elements;
};

struct DeviceShader {
    DeviceProgram* program;  // both stages, linked; made once, when the device exists
    // What the program is made from (kept for a device that comes after the compile).
    std::string vertexText, fragmentText;
    int32_t vertexRegisterCount, pixelRegisterCount;
    std::vector<std::string> attributeNames;
    std::vector<DeviceProgramAttribute> attributes;
    std::vector<std::string> samplerNames;
    std::vector<DeviceProgramSampler> samplers;
    ShaderUniformEntry* uniforms;
    int32_t uniformCount;
};

// The console and error text of a compile that failed without a message.
extern const char* const ShaderCompileFailedText;

bool Shader_Compile(ShaderRecord* record);
void Shader_BuildUniformTable(ShaderRecord* record);
int32_t Shader_FindUniform(const ShaderRecord* record, const char* name);
int32_t Shader_FindSampler(const ShaderRecord* record, const char* name);
// Null unbinds; a record with an error text reports it as a fatal runtime error.
void Shader_Bind(ShaderRecord* record);
bool Shader_SetUniformB(int32_t index, int32_t count, const double values[4]);
bool Shader_SetUniformI(int32_t index, int32_t count, const double values[4]);
bool Shader_SetUniformF(int32_t index, int32_t count, const double values[4]);
bool Shader_SetUniformIArray(int32_t index, int32_t n, const int32_t* values);
bool Shader_SetUniformFArray(int32_t index, int32_t n, const float* values);
bool Shader_SetUniformMatrix(int32_t index, int32_t n, const float* matrices);
void Shader_ReleaseNative(DeviceShader* shader);
// The five device matrices to the current shader's kw_Matrices, with the
// given world (the one the device draws under) in the world's place.
void Shader_UploadMatrices(const Matrix44& world);
