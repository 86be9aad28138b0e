#include "engine/graphics/messages.h"

#include "engine/os/window.h"
#include "engine/world/run_state.h"

namespace {

bool quitPosted = false;

void DefaultWindowProcedure(const OsEvent& event)
{
    if (event.kind == OSEV_CLOSE) Message_PostQuit();
}

WindowEventHandler windowProcedure = DefaultWindowProcedure;

}  // namespace

WindowEventHandler Messages_SetWindowProcedure(WindowEventHandler handler)
{
    WindowEventHandler previous = windowProcedure;
    windowProcedure = handler ? handler : DefaultWindowProcedure;
    return previous;
}

void Message_PostQuit()
{
    quitPosted = true;
}

bool Message_QuitPending()
{
    return quitPosted;
}

void Message_ClearQuit()
{
    quitPosted = false;
}

int Messages_Pump()
{
    // The quit message comes out of the queue before anything behind it.
    if (quitPosted) {
        quitPosted = false;
        GameRunning = false;
        return 0;
    }
    OsEvent event;
    while (OS_PollEvent(&event)) {
        windowProcedure(event);
        if (quitPosted) {
            quitPosted = false;
            GameRunning = false;
            break;
        }
    }
    return 0;
}
