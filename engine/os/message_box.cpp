#include "engine/os/message_box.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/os/clipboard.h"
#include "engine/os/sdl_message_box.h"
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

// The processes the thread has started that have not been waited for.
std::vector<pid_t> ChildrenOf(pid_t thread)
{
    std::vector<pid_t> children;
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/children";
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        long child = 0;
        while (std::fscanf(file, "%ld", &child) == 1) children.push_back(pid_t(child));
        std::fclose(file);
    }
    return children;
}

bool Listed(const std::vector<pid_t>& list, pid_t id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Ends the thread's child that was not there before (the box's process).
// Known by a descriptor of its own and only while the thread still has it as
// its child, so that no other process that came to take its number is hit.
void EndBoxProcesses(pid_t thread, const std::vector<pid_t>& before)
{
    for (const pid_t child : ChildrenOf(thread)) {
        if (Listed(before, child)) continue;
        const int handle = int(syscall(SYS_pidfd_open, child, 0));
        if (handle < 0) {
            if (errno == ENOSYS && Listed(ChildrenOf(thread), child)) kill(child, SIGKILL);
            continue;
        }
        // The box's process holds nothing of the game's: it is ended at
        // once (it takes the close signals as the game does, as a request).
        if (Listed(ChildrenOf(thread), child)) syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
        close(handle);
    }
}

}  // namespace

// Mend: SDL shows a box from a process of its own and waits for it through
// every signal, so while a box was up (a script error's, a message) a close
// asked for by SIGTERM or SIGINT did nothing, and the game could not be
// ended but by killing it, losing what it would save as it ends. While the
// box is up, a watcher ends that process once a close is asked for (by any
// of the close signals, SIGHUP among them); SDL then answers that the box
// was not shown, and the callers go on as without a box (the text printed),
// and the game to its close.
int OS_ShowSdlMessageBox(const SDL_MessageBoxData* box, int* pressed)
{
    if (OS_CloseSignalled()) return -1;
    const pid_t thread = gettid();
    const std::vector<pid_t> before = ChildrenOf(thread);
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::thread watcher;
    try {
        watcher = std::thread([&] {
            std::unique_lock<std::mutex> held(lock);
            while (!done) {
                if (OS_CloseSignalled()) EndBoxProcesses(thread, before);
                wake.wait_for(held, std::chrono::milliseconds(20));
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had (the box of a failed allocation): the box waits
        // for the player alone.
    }
    const int answer = SDL_ShowMessageBox(box, pressed);
    {
        const std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    wake.notify_one();
    if (watcher.joinable()) watcher.join();
    return answer;
}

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
        SDL_MessageBoxButtonData button = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                           0, "OK"};
        SDL_MessageBoxData box = {};
        box.title = caption;
        box.message = text;
        box.numbuttons = 1;
        box.buttons = &button;
        int pressed = -1;
        OS_OwnBoxOpened();
        const bool shown = OS_ShowSdlMessageBox(&box, &pressed) == 0;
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
    return OS_ShowSdlMessageBox(&box, pressed) == 0;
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
