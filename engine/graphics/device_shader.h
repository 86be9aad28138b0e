// Device shaders: turning a shader resource's vertex and fragment texts into
// device programs, finding their uniforms and samplers, binding them and
// writing uniform values. This device has no shader compiler (the platform's
// compiler does not exist here), so every compile fails with a clear error
// text, no shader ever has a device shader, lookups answer -1 and the setters
// change nothing; binding a failed shader is the fatal error it would be.
#pragma once

#include <cstdint>

struct ShaderRecord;

// The compiled programs and their uniform table; never made on this device.
struct DeviceShader {
    int32_t uniformCount;
};

// The console and error text of a compile this device cannot do.
extern const char* const ShaderCompileUnsupportedText;

bool Shader_Compile(ShaderRecord* record);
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
