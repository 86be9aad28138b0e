// The one graphics device: creation with its ladder of fallbacks, the
// presentation parameters, resets, the frame's begin/end scene and present,
// frame pacing in the alternate sync mode, the adapter and its display
// modes, graphics start-up and shutdown, and the display built-ins.
#pragma once

#include <cstdint>

#include "engine/base/launch_switches.h"
#include "engine/graphics/device/device.h"

struct OsWindow;

struct DisplayMode {
    uint16_t width, height;
    uint8_t bitsPerPixel;
    uint8_t refreshRate;
    uint16_t modeNumber;
    int32_t adapter;
};

struct AdapterInfo {
    uint32_t flags;  // bit 0: desktop taller than wide; bit 1: secondary head
    int32_t groupSize;
    int32_t modeCount;
    DeviceCaps caps;
    char description[512];
    char deviceName[512];
    DisplayMode* modes;
    int32_t x, y, width, height, bitsPerPixel, refreshRate;
    bool interlaced;
    int32_t ordinal;
    int32_t masterOrdinal;
    AdapterInfo* master;
    AdapterInfo* nextHead;
};

// Makes the platform object; replaceable so tests can run on the null device.
using GraphicsPlatformFactory = GraphicsPlatform* (*)(OsWindow* window);
extern GraphicsPlatformFactory Display_PlatformFactory;

// Device state.
extern OsWindow* DeviceWindow;
extern DevicePresentParams PresentParams;
extern int32_t DisplayAALevels;          // multisample support mask (bits 2, 4, 8, 16)
extern int32_t RequestedMultisample;
extern int32_t NonFlipSwapEffect;
extern bool DisplayFullscreen;
extern bool DisplayVSync;
// Alternate sync is the one switch that "-manualvsync" and the options
// file's "AlternateSyncMethod" set, the display_*_windows_alternate_sync
// built-ins read and set, and the device clears when it cannot pace: the
// device paces its frames by it and the frame tick then does not sleep.
inline bool& AlternateSync = AlternateSyncMethod;
extern bool LegacySystem;
extern bool KeepAspectRatio;
extern uint32_t BehaviourFlags;

// Sizes shared with the window.
extern int32_t ClientWidth, ClientHeight;
extern int32_t WindowOuterWidth, WindowOuterHeight;  // the window with its frame
extern int32_t SavedWindowedWidth, SavedWindowedHeight;
// The game header's window size, as the window's making was given it (-1
// before a window is made): the saved size a windowed reset holds as made.
extern int32_t HeaderWindowWidth, HeaderWindowHeight;
extern int32_t RestoreWidth, RestoreHeight;  // size to restore after full screen; -1 when not recorded
extern bool RestoreIsHeaderSize;             // the size to restore is the header's, recorded by the window's making
extern int32_t PendingWidth, PendingHeight;  // -1 for none
extern int32_t DisplayResetCountdown;
extern bool UserResized;
extern bool WindowNotShown;                  // set at start-up until the first frame shows the window
extern bool BorderlessWindow;

// Frame pacing.
extern int64_t PaceLast, PacePrevious;  // -1 = none
extern int64_t PaceDrift;
extern int32_t TargetFrameRate;         // the run loop's target (60 by default)

extern AdapterInfo* Adapters;
extern int32_t AdapterCount;

// The white texture made at start-up (a texture id), -1 before.
extern int32_t WhiteTexture;

bool GR_D3D_Init(OsWindow* window, int32_t width, int32_t height, uint32_t optionFlags);
bool Device_Create(OsWindow* window, int32_t width, int32_t height, uint32_t optionFlags);
bool Device_Reset();
bool Display_ResetDevice();
void Display_ExitFullscreenForDialog();
bool Device_BeginScene();
void Device_EndScene();
bool Device_Present();
// Shows the last presented frame now if the device still owes its showing
// (see GraphicsDevice::CompletePresent): before a sleep, a window change or a
// dialog.
bool Device_CompletePresent();
void Device_SyncToRefresh();
bool Window_ShowFirstFrame();
void Graphics_Shutdown();
void Display_EnumerateAdapters();
const DisplayMode* Display_FindMode(int32_t width, int32_t height);
void Display_CheckManualClears();
void Display_SetAntialias(int32_t level);
void Display_SetVSync(bool flag);
bool Shader_IsSupported();
void Display_AfterTexturesInit();
// A message box for device failures, with the window caption as its caption.
void Display_MessageBox(const char* text);

// Display built-ins.
int32_t Display_GetWidth();
int32_t Display_GetHeight();
int32_t Display_GetFrequency();
int32_t Display_GetColourDepth();
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t frequency);
bool Display_SetColourDepth(int32_t bits);
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMouse(int32_t x, int32_t y);
void Display_ReportFPS();

class TBitmap;
// The rectangle of the current screen image (the current target) as a new
// 32-bit bitmap the caller deletes (pixels as bytes blue, green, red,
// alpha); null when nothing can be taken.
TBitmap* Screen_GrabBitmap(int32_t x, int32_t y, int32_t width, int32_t height);
// One pixel of the drawing area as an engine colour with alpha on top; 0 when unreadable.
uint32_t Screen_GetPixel(int32_t x, int32_t y);
