// The runner's graphics side of start-up and shutdown: the main window, the
// device, the first frame, the splash screen and their release.
#pragma once

#include <cstdint>

// The main window from the game header's size and option flags.
void Runner_CreateWindow();
// A display mode from the options' three choices; -1 leaves that setting.
struct DisplayModeChoice {
    int32_t width, height, frequency, bits;
};
DisplayModeChoice Runner_DisplayModeOf(int32_t depthChoice, int32_t resolutionChoice, int32_t frequencyChoice);
// The graphics start-up: the options' display mode, the device, then the
// resource textures; false when no device could be made.
bool Runner_InitGraphics();
void Runner_BeginFirstFrame();
// The optional splash: five frames of "splash.png" from the program folder,
// fitted into the window; never under -headless or without the file.
void Runner_ShowSplash();
// Shutdown steps, each in its place of the shutdown order.
void Runner_ReleaseGraphicsTables();  // vertex formats, the frame-rate report
void Runner_ShutdownGraphics();       // the device, then the window
