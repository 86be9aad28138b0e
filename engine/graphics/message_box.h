// The top-most message box that start-up, loading and preparation failures
// use: one OK button, no icon, the window's caption as its title.
#pragma once

// Returns the box's result (1 once dismissed).
int Message_ShowBox(const char* text);

// A reason the game cannot start: always on standard error, where a script or
// a terminal sees it, and in the box as well when a display can show one.
int Message_ShowStartFailure(const char* text);
