#include "engine/os/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/os/clipboard.h"
#include "engine/os/window.h"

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

bool OS_OffscreenRequested()
{
    const char* offscreen = std::getenv("LAWNSIEGE_OFFSCREEN");
    return offscreen && std::strcmp(offscreen, "1") == 0;
}

bool OS_NoWindowAsked()
{
    if (OS_OffscreenRequested()) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

bool OS_HasDisplay()
{
    if (OS_OffscreenRequested()) return false;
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
    if (OS_HasDisplay()) {
        OS_OwnBoxOpened();
        const bool shown = SDL_ShowSimpleMessageBox(0, caption, text, nullptr) == 0;
        OS_OwnBoxClosed();
        if (shown) return 1;
    }
    PrintToStandardError(caption, text);
    return 1;
}

namespace {

bool ShowSdlErrorBox(const char* caption, const char* text, bool ignoreAllowed, int* pressed)
{
    // SDL lists buttons right to left on some back ends: the order here is
    // the reading order the dialog has elsewhere. No button answers Escape:
    // the dialog has no way out but Abort and Ignore.
    SDL_MessageBoxButtonData buttons[4];
    int count = 0;
    buttons[count++] = {0, BUTTON_COPY, "Copy"};
    buttons[count++] = {0, BUTTON_CLEAR, "Clear"};
    buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, BUTTON_ABORT, "Abort"};
    if (ignoreAllowed) buttons[count++] = {0, BUTTON_IGNORE, "Ignore"};
    SDL_MessageBoxData box = {};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = buttons;
    *pressed = -1;
    return SDL_ShowMessageBox(&box, pressed) == 0;
}

}  // namespace

OsErrorDialogResult OS_RunErrorDialog(const char* caption, const char* text, bool ignoreAllowed,
                                      OsErrorDialogBox show, bool (*copy)(const char* text))
{
    if (!caption) caption = "";
    if (!text) text = "";
    const OsErrorDialogResult unattended = ignoreAllowed ? OS_ERROR_DIALOG_IGNORE : OS_ERROR_DIALOG_ABORT;
    // What the dialog holds: Clear empties it, and Copy then copies nothing.
    bool cleared = false;
    std::string shown = WithoutCarriageReturns(text);
    for (;;) {
        int pressed = -1;
        OS_OwnBoxOpened();
        const bool boxShown = show(caption, shown.c_str(), ignoreAllowed, &pressed);
        OS_OwnBoxClosed();
        if (!boxShown) {
            // No usable video back end after all: the text must not be lost.
            PrintToStandardError(caption, WithoutCarriageReturns(text).c_str());
            return unattended;
        }
        switch (pressed) {
        case BUTTON_ABORT: return OS_ERROR_DIALOG_ABORT;
        case BUTTON_IGNORE:
            if (ignoreAllowed) return OS_ERROR_DIALOG_IGNORE;
            break;
        case BUTTON_COPY:
            if (!cleared) copy(text);
            break;
        case BUTTON_CLEAR:
            cleared = true;
            shown.assign(1, ' ');  // not = " ": GCC 12 warns falsely (-Wrestrict) on that form
            break;
        default: break;  // Escape or the window's close: the dialog stays
        }
    }
}

OsErrorDialogResult OS_ShowErrorDialog(const char* caption, const char* text, bool ignoreAllowed)
{
    if (!caption) caption = "";
    if (!text) text = "";
    // Standard error, like the box, shows plain LF line breaks.
    if (!OS_HasDisplay()) {
        PrintToStandardError(caption, WithoutCarriageReturns(text).c_str());
        return ignoreAllowed ? OS_ERROR_DIALOG_IGNORE : OS_ERROR_DIALOG_ABORT;
    }
    return OS_RunErrorDialog(caption, text, ignoreAllowed, ShowSdlErrorBox, OS_ClipboardSetText);
}
