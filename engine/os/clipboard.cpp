#include "engine/os/clipboard.h"

#include <SDL2/SDL.h>

#include "engine/os/message_box.h"

namespace {

bool ClipboardReady()
{
    if (!OS_HasDisplay()) return false;
    // The clipboard belongs to SDL's video subsystem; it stays started once
    // started, like the game window's.
    return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool OS_ClipboardSetText(const char* text)
{
    if (!ClipboardReady()) return false;
    return SDL_SetClipboardText(text ? text : "") == 0;
}

bool OS_ClipboardHasText() { return ClipboardReady() && SDL_HasClipboardText() == SDL_TRUE; }

std::string OS_ClipboardGetText()
{
    if (!ClipboardReady()) return std::string();
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}
