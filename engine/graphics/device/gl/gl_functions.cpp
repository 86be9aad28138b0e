#include "engine/graphics/device/gl/gl_functions.h"

bool GLFunctions_Load(GLFunctions* gl, void* (*getProcAddress)(void* context, const char* name), void* context,
                      const char** missing)
{
    *missing = nullptr;
#define KW_GL_LOAD(name)                                                                      \
    gl->name = reinterpret_cast<decltype(&::name)>(getProcAddress(context, #name));           \
    if (!gl->name && !*missing) *missing = #name;
    KW_GL_REQUIRED(KW_GL_LOAD)
#undef KW_GL_LOAD
#define KW_GL_LOAD_OPTIONAL(name) gl->name = reinterpret_cast<decltype(&::name)>(getProcAddress(context, #name));
    KW_GL_OPTIONAL(KW_GL_LOAD_OPTIONAL)
#undef KW_GL_LOAD_OPTIONAL
    return *missing == nullptr;
}
