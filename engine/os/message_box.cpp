#include "engine/os/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/os/clipboard.h"

namespace {

// Button ids as the dialog resource numbers them.
enum : int {
    BUTTON_ABORT = 3,
    BUTTON_IGNORE = 4,
    BUTTON_COPY = 1063,
    BUTTON_CLEAR = 1064,
};

void PrintToStandardError(const char* caption, const char* text)
{
    if (caption && *caption)
        std::fprintf(stderr, "%s: %s\n", caption, text);
    else
        std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

// SDL draws a CR as a glyph of its own: show LF line breaks only.
std::string WithoutCarriageReturns(const char* text)
{
    std::string shown;
    for (const char* p = text; *p; ++p)
        if (*p != '\r') shown += *p;
    return shown;
}

}  // namespace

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
    PrintToStandardError(caption, text);
    return 1;
}

OsErrorDialogResult OS_ShowErrorDialog(const char* caption, const char* text, bool ignoreAllowed)
{
    if (!caption) caption = "";
    if (!text) text = "";
    const OsErrorDialogResult unattended = ignoreAllowed ? OS_ERROR_DIALOG_IGNORE : OS_ERROR_DIALOG_ABORT;
    // Standard error, like the box, shows plain LF line breaks.
    if (!OS_HasDisplay()) {
        PrintToStandardError(caption, WithoutCarriageReturns(text).c_str());
        return unattended;
    }

    // What the dialog holds: Clear empties it, Copy takes what is left.
    std::string current = text;
    std::string shown = WithoutCarriageReturns(text);
    // SDL lists buttons right to left on some back ends: the order here is
    // the reading order the dialog has elsewhere.
    SDL_MessageBoxButtonData buttons[4];
    int count = 0;
    buttons[count++] = {0, BUTTON_COPY, "Copy"};
    buttons[count++] = {0, BUTTON_CLEAR, "Clear"};
    const Uint32 abortFlags = ignoreAllowed ? Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT)
                                            : Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) |
                                                  Uint32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
    buttons[count++] = {abortFlags, BUTTON_ABORT, "Abort"};
    if (ignoreAllowed) buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, BUTTON_IGNORE, "Ignore"};

    for (;;) {
        SDL_MessageBoxData box = {};
        box.flags = SDL_MESSAGEBOX_ERROR;
        box.window = nullptr;
        box.title = caption;
        box.message = shown.c_str();
        box.numbuttons = count;
        box.buttons = buttons;
        int pressed = -1;
        if (SDL_ShowMessageBox(&box, &pressed) != 0) {
            // No usable video back end after all: the text must not be lost.
            PrintToStandardError(caption, WithoutCarriageReturns(text).c_str());
            return unattended;
        }
        switch (pressed) {
        case BUTTON_ABORT: return OS_ERROR_DIALOG_ABORT;
        case BUTTON_IGNORE: return OS_ERROR_DIALOG_IGNORE;
        case BUTTON_COPY: OS_ClipboardSetText(current.c_str()); break;
        case BUTTON_CLEAR:
            current.clear();
            shown.clear();
            break;
        default: return unattended;  // closed without a choice
        }
    }
}
