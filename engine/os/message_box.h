// A modal, top-most message box with one OK button, or the text on standard
// error when there is no display to show it on.
#pragma once

// Returns 1 once the user has dismissed the box (or the text was printed).
int OS_ShowMessageBox(const char* caption, const char* text);

// True when a window can be shown: a display is set in the environment and
// the offscreen mode (LAWNSIEGE_OFFSCREEN=1) is not asked for.
bool OS_HasDisplay();
