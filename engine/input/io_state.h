// Keyboard and mouse state. The window's messages write LiveInput at once;
// every query of the game reads StepInput, which IO_Update refreshes once per
// game step (from LiveInput or a playback file), so the state holds for a
// whole step and pressed and released edges last exactly one step.
// Pointer devices are 0 to 9, but the window feeds device 0 (the mouse)
// only: a touch screen's first finger reaches it as the system's emulated
// mouse, further fingers reach nothing, and devices 1 to 9 stay 0 unless the
// step state's setters or a played-back frame write them.
#pragma once

#include <cstdint>

struct KeyMouseState {
    uint8_t keyDown[256];
    uint8_t keyPressed[256];
    uint8_t keyReleased[256];
    int32_t lastKey;
    int32_t currentKey;
    uint16_t lastChar;
    uint16_t keyboardString[1025];  // UTF-16, NUL-terminated
    int32_t lastMouseButton[10];
    int32_t currentMouseButton[10];
    uint8_t mouseDown[10][3];  // [device][button - 1]
    uint8_t mousePressed[10][3];
    uint8_t mouseReleased[10][3];
    uint8_t wheelUp[10];
    uint8_t wheelDown[10];
    int32_t cursorScreen[2];
    int32_t mouseX, mouseY;
    int32_t deviceMouseX[10], deviceMouseY[10];
    int32_t previousHeldKey;  // live copy only: the key held before the current one
};

extern KeyMouseState LiveInput;
extern KeyMouseState StepInput;
extern int32_t KeyboardStringLength;
extern int32_t KeyMap[256];

struct TouchPoint {
    uint32_t state;  // bit 31: down
    int32_t x, y;
    int32_t extra[2];  // the mouse sets the second (the record's fifth word) to 0
};
extern TouchPoint LiveTouchPoints[128];
extern TouchPoint FrameTouchPoints[128];
constexpr uint32_t TOUCH_DOWN = 0x80000000u;

// Message handlers (the window procedure).
void IO_OnKeyDown(int32_t key, int32_t modifiers, bool repeat);
void IO_OnKeyUp(int32_t key, int32_t modifiers);
void IO_OnChar(uint32_t character);
void IO_OnMouseDown(int32_t button, int32_t x, int32_t y);
void IO_OnMouseUp(int32_t button, int32_t x, int32_t y);
void IO_OnWheelUp(int32_t modifiers, int32_t x, int32_t y, bool* handled);
void IO_OnWheelDown(int32_t modifiers, int32_t x, int32_t y, bool* handled);

// Life cycle and the per-step refresh.
void IO_Init();
void IO_Update();
void IO_SnapshotInput();
void IO_Clear();
void IO_End();
// The main loop's copy of the live touch points, once per frame before the tick.
void IO_CopyTouchPoints();

// Queries and setters on StepInput; codes out of range give false or 0 and set nothing.
bool IO_KeyDown(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
void IO_ClearKey(int32_t key);
void IO_ClearKeyboard();
int32_t IO_GetLastKey();
int32_t IO_GetCurrentKey();
void IO_SetLastKey(int32_t key);
void IO_SetCurrentKey(int32_t key);
uint32_t IO_GetLastChar();
void IO_SetLastChar(uint32_t code);
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* text);
int32_t IO_GetLastMouseButton(int32_t device);
int32_t IO_GetMouseButton(int32_t device);
void IO_SetLastMouseButton(int32_t button, int32_t device);
void IO_SetMouseButton(int32_t button, int32_t device);
bool IO_MouseDown(int32_t button, int32_t device);
bool IO_MousePressed(int32_t button, int32_t device);
bool IO_MouseReleased(int32_t button, int32_t device);
bool IO_WheelUp(int32_t device);
bool IO_WheelDown(int32_t device);
void IO_ClearMouseButton(int32_t button, int32_t device);
int32_t IO_GetKeyMap(int32_t key);
void IO_SetKeyMap(int32_t key, int32_t code);
// The window position of a mouse device as the step took it; false for a
// device outside 0..9.
bool IO_GetWindowMouse(int32_t device, int32_t* x, int32_t* y);
// Whether the step's pointer was the game's to read and move as the step took
// the input: it lay over the window's client area, where the window hears it,
// or off the window and its frame while the window had the focus. Over the
// frame (a drag by the title bar) or under another window above the game it
// was not. True while input is played back (the recorded positions are all
// there is) and without a window system.
bool IO_PointerInPlay();
// Whether a pointer put at desktop point (x, y) would be in play, in
// IO_PointerInPlay's terms, asked before it goes there: over the window's
// client area where the window shows it, or off the window and its frame,
// with the window having the focus (a set moves the pointer only then).
// True while input plays back and without a window system.
bool IO_PointerInPlayAt(int32_t x, int32_t y);
// Where the mouse aim measures the pointer from in a step: the window's
// client corner on the desktop, and the rest point in the window's pixels.
struct PointerRest {
    double cornerX, cornerY, x, y;
};
// The game's mouse aim says it has the step's pointer in hand: it read it,
// and where it moves it, it put it where its next read, from `rest`,
// measures from.
void IO_KeepPointer(const PointerRest& rest);
// The mouse aim's pull of the pointer it read at desktop point (fromX,
// fromY) to (toX, toY), as display_mouse_set puts it (only while the window
// has the focus): where the step found the pointer over the window, a move
// of the hand that came in since the window heard it there is kept, and the
// pointer goes from where it lies by (toX - fromX, toY - fromY).
void IO_PullPointer(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
// Whether the step's pointer comes into play, not lying where the mouse aim
// kept it in the step before (IO_KeepPointer) and moved since by the hand
// alone: the aim did not keep it then (a pause, the pointer over another
// window above the game, a step with no aim), or it measures from another
// `rest` now (the window moved or sized under the pointer).
bool IO_PointerComesIntoPlay(const PointerRest& rest);

// The per-step services the world reads (Run_Services' input entries).
void Input_InstallRunServices();

// event_data of gesture events (-1 outside them).
extern int32_t EventDataMap;
