// SDL's boxes, as the platform layer shows them (inside engine/os only).
#pragma once

#include <SDL2/SDL_messagebox.h>

// Every box of SDL's the program waits on is shown through this, as
// SDL_ShowMessageBox shows it (its answer). A close asked for while it is up
// (SIGTERM, SIGINT, SIGHUP) ends it, and a close asked for already keeps it
// from showing: either way it answers as a box that could not be shown (-1),
// so that the game goes on to its close.
int OS_ShowSdlMessageBox(const SDL_MessageBoxData* box, int* pressed);
