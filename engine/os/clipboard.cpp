#include "engine/os/clipboard.h"

#include <SDL2/SDL.h>

#include "engine/os/message_box.h"

bool OS_ClipboardSetText(const char* text)
{
    if (!OS_HasDisplay()) return false;
    // The clipboard belongs to SDL's video subsystem; it stays started once
    // started, like the game window's.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return SDL_SetClipboardText(text ? text : "") == 0;
}
