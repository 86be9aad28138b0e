// The window message pump of the main loop. Window events go to the window
// procedure; the quit message ends the main loop (GameRunning := false).
#pragma once

struct OsEvent;

// Handles every pending window event without waiting. Answers 0.
int Messages_Pump();
// Posts the quit message: the next pump ends the main loop.
void Message_PostQuit();
// True while a posted quit message waits for the pump.
bool Message_QuitPending();
// Forgets a posted quit message (a new run starts).
void Message_ClearQuit();

// The window procedure the pump hands each event to. Until the window module
// installs its own, a close request posts the quit message and everything
// else is dropped.
using WindowEventHandler = void (*)(const OsEvent& event);
WindowEventHandler Messages_SetWindowProcedure(WindowEventHandler handler);
