// The game's main window: created from the header's window size and option
// flags, and its procedure, which hands input to the input module, tracks
// focus, records size changes as a pending size that the frame tick applies
// and turns into a device reset, and toggles full screen on Alt+Enter.
#pragma once

#include <cstdint>

struct OsWindow;
struct OsEvent;

// Game option bits used by the window.
constexpr uint32_t WINOPT_FULLSCREEN = 0x0001;
constexpr uint32_t WINOPT_KEEP_ASPECT = 0x0010;
constexpr uint32_t WINOPT_SHOW_CURSOR = 0x0020;
constexpr uint32_t WINOPT_RESIZABLE = 0x0040;
constexpr uint32_t WINOPT_BORDERLESS = 0x4000;
// The program's icon the window takes, big and small.
constexpr int32_t ProgramIconResource = 152;

extern OsWindow* MainWindow;
extern uint32_t WindowOptionFlags;     // the game header's option word
extern bool ChainedGamePrepared;       // a command line for another game was built
extern bool WindowHasFocus;
extern bool WindowSizing;
extern bool SkipNextSize;
extern int32_t MouseCaptureCount;
extern int32_t RightShiftScanCode;
extern int32_t LiveMouseX, LiveMouseY;

// Makes the game window with the program's icon (a program without one says
// so on the runner console, and the window is made all the same).
void Window_Create(int32_t width, int32_t height, uint32_t optionFlags);
// Holds a client size to the screen as the window's making holds the
// header's size (the options' keep-aspect and borderless bits): no wider than
// the screen, no taller than the screen less a caption and two sizing frames.
void Window_HoldAsMade(int32_t* width, int32_t* height, uint32_t optionFlags);
// The game window is the active one: it has the focus (a program without a
// window keeps it, as nothing else can take it).
bool Window_IsActive();
// Handles one window event as the window procedure does.
void Window_Proc(const OsEvent& event);
// The run loop's message pump (Window_Create makes Window_Proc its window procedure).
void Window_PumpMessages();
void Window_ResizeToPending();
// Holds a client size the window is about to take to the screen (less the
// window's frame), keeping the shape asked where the options keep the aspect,
// and, along each axis where it held the size, moves the window so that its
// frame lies on the screen; along an axis whose size fits the window keeps
// its corner. Nothing without a window or a screen.
void Window_KeepOnScreen(int32_t* width, int32_t* height);
// Moves the window, at its size, as far as its frame lies on its screen.
void Window_MoveOnScreen();
// Once a frame: a window made before it had a frame is centred by the frame a
// window manager gives it as it shows; a game in full screen whose window the
// window system keeps in a window for half a second goes on in that window,
// at its size.
void Window_FollowWindowSystem();
// A device reset has placed the window by the frame it has: the frame a
// window manager gives the window as it shows no longer moves it.
void Window_PlacedWithFrame();
void Window_ApplyPendingSize();
void Window_BringToFront();
void Window_Destroy(OsWindow* window);
