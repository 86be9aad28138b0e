#include "engine/os/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdarg>
#include <cstdio>

#include "engine/os/window.h"

// The sanitizer build: the leak checker must not take the ranges of dynamic
// thread-local storage from its runtime's guess (clang 14's, on glibc 2.36).
// The GL driver brings in libLLVM, whose thread-local block glibc allocates
// on the heap when a thread first compiles a shader. When that block starts
// 16 bytes into a page, the runtime takes it for an old glibc's block and
// reads the heap chunk's header before it as a start and size; at exit the
// leak checker scans that range (from about 0x1380) and its tracer crashes
// ("Tracer caught signal 11"), failing a program that passed. Where the
// block lands depends on every allocation before it (the number of cores,
// the environment), so some runs failed every time and others never.
// Without the guess nothing is lost: the blocks are ordinary heap blocks,
// found and scanned like any other. Set here because every program that
// loads the driver links this file.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KW_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KW_ADDRESS_SANITIZER)
#define KW_ADDRESS_SANITIZER 1
#endif
#ifdef KW_ADDRESS_SANITIZER
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

struct OsGLContext {
    SDL_Window* window;      // null offscreen
    SDL_GLContext sdl;
    EGLContext egl;
};

namespace {

char lastError[256] = "";
EGLDisplay eglDisplay = EGL_NO_DISPLAY;
bool eglTried = false;

void SetError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SetError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(lastError, sizeof lastError, format, args);
    va_end(args);
}

// One EGL display for the process: Mesa's surfaceless platform, which needs
// neither a window system nor a GPU (llvmpipe draws).
EGLDisplay SurfacelessDisplay()
{
    if (eglTried) return eglDisplay;
    eglTried = true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        SetError("EGL has no eglGetPlatformDisplayEXT");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        SetError("EGL surfaceless display unavailable (0x%x)", eglGetError());
        return EGL_NO_DISPLAY;
    }
    eglDisplay = display;
    return eglDisplay;
}

OsGLContext* CreateEgl()
{
    EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        SetError("EGL cannot bind the OpenGL API (0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                          contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        SetError("EGL context creation failed (0x%x)", eglGetError());
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        SetError("EGL cannot make the context current (0x%x)", eglGetError());
        eglDestroyContext(display, context);
        return nullptr;
    }
    return new OsGLContext{nullptr, nullptr, context};
}

}  // namespace

bool OS_GLAvailable(OsWindow* window)
{
    if (window && !OS_WindowIsOffscreen(window)) return true;
    return SurfacelessDisplay() != EGL_NO_DISPLAY;
}

OsGLContext* OS_GLContextCreate(OsWindow* window)
{
    auto* sdlWindow = static_cast<SDL_Window*>(OS_WindowNativeHandle(window));
    if (sdlWindow) {
        SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
        if (context) {
            SDL_GL_MakeCurrent(sdlWindow, context);
            return new OsGLContext{sdlWindow, context, EGL_NO_CONTEXT};
        }
        SetError("SDL GL context creation failed: %s", SDL_GetError());
        return nullptr;
    }
    return CreateEgl();
}

void OS_GLContextDestroy(OsGLContext* context)
{
    if (!context) return;
    if (context->sdl) {
        SDL_GL_DeleteContext(context->sdl);
    } else if (context->egl != EGL_NO_CONTEXT) {
        eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(eglDisplay, context->egl);
    }
    delete context;
}

void* OS_GLGetProcAddress(OsGLContext* context, const char* name)
{
    if (context && context->sdl) return SDL_GL_GetProcAddress(name);
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool OS_GLMakeCurrent(OsGLContext* context)
{
    if (!context) return false;
    if (context->sdl) return SDL_GL_MakeCurrent(context->window, context->sdl) == 0;
    return eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context->egl) == EGL_TRUE;
}

bool OS_GLIsOffscreen(const OsGLContext* context)
{
    return !context || !context->sdl;
}

void OS_GLSwapBuffers(OsGLContext* context)
{
    if (context && context->sdl) SDL_GL_SwapWindow(context->window);
}

void OS_GLSetSwapInterval(OsGLContext* context, int32_t interval)
{
    if (context && context->sdl) SDL_GL_SetSwapInterval(interval);
}

void OS_GLDrawableSize(OsGLContext* context, int32_t* width, int32_t* height)
{
    *width = *height = 0;
    if (context && context->sdl) {
        // The window's size now, asked of the window system: the user or the
        // window manager may have sized it since SDL last heard, and a
        // full-screen request the window system did not carry out leaves the
        // window its own size. The drawable follows the window.
        if (OS_SDLWindowSystemSize(context->window, width, height)) return;
        SDL_GL_GetDrawableSize(context->window, width, height);
        // Full screen without the window system's answer: the window's size
        // as SDL has it (no scaling of the drawable here).
        if (SDL_GetWindowFlags(context->window) & SDL_WINDOW_FULLSCREEN)
            SDL_GetWindowSize(context->window, width, height);
    }
}

const char* OS_GLLastError()
{
    return lastError;
}
