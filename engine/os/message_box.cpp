#include "engine/os/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool OS_HasDisplay()
{
    const char* offscreen = std::getenv("LAWNSIEGE_OFFSCREEN");
    if (offscreen && std::strcmp(offscreen, "1") == 0) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int OS_ShowMessageBox(const char* caption, const char* text)
{
    if (!caption) caption = "";
    if (!text) text = "";
    // SDL shows simple boxes without being initialised; a failure (no usable
    // video back end) falls through to standard error so the text is not lost.
    if (OS_HasDisplay() && SDL_ShowSimpleMessageBox(0, caption, text, nullptr) == 0) return 1;
    if (*caption)
        std::fprintf(stderr, "%s: %s\n", caption, text);
    else
        std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
    return 1;
}
