#include "engine/input/io_state.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/memory_manager.h"
#include "engine/builtins/utf8.h"
#include "engine/graphics/window.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_record.h"
#include "engine/input/virtual_buttons.h"
#include "engine/os/window.h"
#include "engine/services/file_io.h"
#include "engine/world/game_data.h"

KeyMouseState LiveInput;
KeyMouseState StepInput;
int32_t KeyboardStringLength = 0;
int32_t KeyMap[256];
TouchPoint LiveTouchPoints[128];
TouchPoint FrameTouchPoints[128];

namespace {

bool firstSnapshot = true;
bool keyMapReady = false;
// The step's word on the pointer being the game's to read and move (IO_PointerInPlay).
bool pointerInPlay = true;
// The step found the pointer over the window, where the window hears its
// moves (IO_PullPointer).
bool pointerOverWindow = false;
// The window's client corner and size as the last step found them.
struct WindowStand {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool seen = false;
};
WindowStand lastStand;
// The window has not heard its pointer since its corner or size last changed,
// and the window point the last step left (IO_SnapshotInput).
bool pointUnheardSinceChange = false;
int32_t leftMouseX = 0, leftMouseY = 0;
// The mouse aim kept the pointer in this step and in the step before
// (IO_KeepPointer), and where it measured from then.
bool pointerKept = false, pointerKeptBefore = false;
// How many steps in a row have found the pointer held by another program,
// which alone kept it from play (IO_Update).
int32_t heldSteps = 0;
PointerRest keptRest{}, keptRestBefore{};
// keyboard_string as UTF-8: 1024 characters of up to three bytes and the terminator.
char keyboardStringUtf8[1024 * 3 + 1];

void EnsureKeyMap()
{
    if (keyMapReady) return;
    for (int32_t k = 0; k < 256; ++k) KeyMap[k] = k;
    keyMapReady = true;
}

bool ValidButton(int32_t button, int32_t device)
{
    return button >= 1 && button <= 3 && device >= 0 && device <= 9;
}

void ClearKeyboardOf(KeyMouseState& s)
{
    std::memset(s.keyDown, 0, sizeof s.keyDown);
    std::memset(s.keyPressed, 0, sizeof s.keyPressed);
    std::memset(s.keyReleased, 0, sizeof s.keyReleased);
    s.lastKey = 0;
    s.currentKey = 0;
    s.lastChar = 0;
}

void ClearMouseOf(KeyMouseState& s)
{
    s.lastMouseButton[0] = s.currentMouseButton[0] = 0;
    s.wheelUp[0] = s.wheelDown[0] = 0;
    for (int b = 0; b < 3; ++b) s.mouseDown[0][b] = s.mousePressed[0][b] = s.mouseReleased[0][b] = 0;
}

// Device 0's record of the left button as a touch point.
void TouchFromMouse(int32_t x, int32_t y, bool down)
{
    TouchPoint& point = LiveTouchPoints[0];
    point.x = x;
    point.y = y;
    point.extra[1] = 0;
    if (down) point.state |= TOUCH_DOWN;
    else point.state = 0;
}

}  // namespace

// ---- Message handlers --------------------------------------------------------------------

void IO_OnKeyDown(int32_t key, int32_t, bool repeat)
{
    key = IO_GetKeyMap(key);
    // keyboard_set_map may map a key to a negative code, which has no slot in
    // the key arrays: it is dropped as a code above 255 is, instead of being
    // written before them.
    if (key < 0 || key > 255) return;
    if (LiveInput.previousHeldKey != LiveInput.currentKey) LiveInput.previousHeldKey = LiveInput.currentKey;
    LiveInput.lastKey = key;
    LiveInput.currentKey = key;
    if (!LiveInput.keyDown[key] && !repeat) LiveInput.keyPressed[key] = 1;
    LiveInput.keyDown[key] = 1;
}

void IO_OnKeyUp(int32_t key, int32_t)
{
    key = IO_GetKeyMap(key);
    if (key < 0 || key > 255) return;  // a negative mapped code, as on key down
    if (key == LiveInput.currentKey) {
        const int32_t previous = LiveInput.previousHeldKey;
        // The held key comes from keyboard_key, which a script may set to a
        // negative code before the first step copies it into the live state:
        // a code without a slot is not down, rather than read before the array.
        if (previous >= 0 && previous < 256 && LiveInput.keyDown[previous])
            LiveInput.currentKey = previous == key ? 0 : previous;
        else
            LiveInput.currentKey = 0;
    }
    LiveInput.keyDown[key] = 0;
    // The pressed byte stays: a key pressed and released within one step shows both edges.
    LiveInput.keyReleased[key] = 1;
}

void IO_OnChar(uint32_t character)
{
    const uint16_t c = uint16_t(character);
    LiveInput.lastChar = c;
    uint16_t* text = LiveInput.keyboardString;
    if (KeyboardStringLength >= 1023) {
        // The string restarts with its last character.
        text[0] = text[KeyboardStringLength - 1];
        text[1] = 0;
        KeyboardStringLength = 1;
    }
    if (c == 8 && KeyboardStringLength > 0) {
        --KeyboardStringLength;
        text[KeyboardStringLength] = 0;
        return;
    }
    if (c < 32) {
        text[KeyboardStringLength] = 0;
        return;
    }
    text[KeyboardStringLength++] = c;
    text[KeyboardStringLength] = 0;
}

void IO_OnMouseDown(int32_t button, int32_t x, int32_t y)
{
    if (button < 1 || button > 3) return;
    LiveInput.lastMouseButton[0] = button;
    LiveInput.currentMouseButton[0] = button;
    if (!LiveInput.mouseDown[0][button - 1]) LiveInput.mousePressed[0][button - 1] = 1;
    LiveInput.mouseDown[0][button - 1] = 1;
    if (button == 1) TouchFromMouse(x, y, true);
}

void IO_OnMouseUp(int32_t button, int32_t x, int32_t y)
{
    if (button < 1 || button > 3) return;
    LiveInput.currentMouseButton[0] = 0;
    LiveInput.mouseDown[0][button - 1] = 0;
    // Unlike keys, a button pressed and released within one step shows only as released.
    LiveInput.mousePressed[0][button - 1] = 0;
    LiveInput.mouseReleased[0][button - 1] = 1;
    if (button == 1) TouchFromMouse(x, y, false);
}

void IO_OnWheelUp(int32_t, int32_t, int32_t, bool* handled)
{
    LiveInput.wheelUp[0] = 1;
    if (handled) *handled = true;
}

void IO_OnWheelDown(int32_t, int32_t, int32_t, bool* handled)
{
    LiveInput.wheelDown[0] = 1;
    if (handled) *handled = true;
}

// ---- Per step ------------------------------------------------------------------------------

void IO_SnapshotInput()
{
    KeyMouseState& live = LiveInput;
    KeyMouseState& step = StepInput;
    if (firstSnapshot) {
        live.lastChar = step.lastChar;
        std::memcpy(live.keyboardString, step.keyboardString, sizeof live.keyboardString);
        live.lastKey = step.lastKey;
        live.currentKey = step.currentKey;
        std::memcpy(live.keyDown, step.keyDown, 256);
        std::memcpy(live.keyPressed, step.keyPressed, 256);
        std::memcpy(live.keyReleased, step.keyReleased, 256);
        live.lastMouseButton[0] = step.lastMouseButton[0];
        live.currentMouseButton[0] = step.currentMouseButton[0];
        std::memcpy(live.mouseDown[0], step.mouseDown[0], 3);
        std::memcpy(live.mousePressed[0], step.mousePressed[0], 3);
        std::memcpy(live.mouseReleased[0], step.mouseReleased[0], 3);
        live.wheelUp[0] = step.wheelUp[0];
        live.wheelDown[0] = step.wheelDown[0];
        firstSnapshot = false;
    }
    // Off the window and its frame the window heard the pointer cross its
    // edge, and the steps' pulls (which move it only while the window has the
    // focus) bring it back onto the window, where the window hears it again.
    pointerOverWindow = MainWindow && OS_WindowHasMouse(MainWindow);
    pointerInPlay = !MainWindow || pointerOverWindow ||
                    (OS_WindowHasFocus(MainWindow) && OS_WindowMouseOffFrame(MainWindow));
    int32_t sx = 0, sy = 0;
    OS_DesktopMouse(&sx, &sy);
    step.cursorScreen[0] = sx;
    step.cursorScreen[1] = sy;
    // While the window is moved or sized (its corner or size not as the last
    // step found them) or another program holds the pointer (a window
    // manager's move or size by the keyboard or an edge), the pointer is not
    // the game's. A window manager moving or sizing the window follows the
    // pointer and moves it with the window, and the window hears none of its
    // moves: the steps read the pointer where the window last heard it, and
    // the pulls toward the centre moved the pointer the window manager
    // followed: six presses of the right arrow in a keyboard move took the
    // window from (29, 36) to (1, 36) once the screen's edge had held it, a
    // keyboard size turned the view with the hand still and shrank the window
    // between the presses, and a drag of the edge 30 pixels out shrank the
    // window to a quarter of its width. The first step the window stands
    // again, no longer held, takes the pointer as coming into play.
    if (MainWindow) {
        WindowStand stand;
        stand.seen = OS_WindowGetClientPosition(MainWindow, &stand.x, &stand.y) &&
                     OS_WindowGetClientSize(MainWindow, &stand.width, &stand.height);
        const bool changed = lastStand.seen && stand.seen &&
                             (stand.x != lastStand.x || stand.y != lastStand.y || stand.width != lastStand.width ||
                              stand.height != lastStand.height);
        lastStand = stand;
        // A window moved under a still pointer hears no move of it, and the
        // top-down aim kept pointing where the pointer lay against the old
        // corner: the window's pointer is where the pointer lies against the
        // new one, as the game's own platform tells a window moved under it.
        // The window system, though, keeps the window point it last told the
        // window against the old corner or size, and drops a move to that
        // same point: the pointer put back to the rest a step after the
        // window moved by (300, 0) under it went unheard, the next step read
        // the refreshed 300 pixels as a move of the hand (15 degrees), and
        // its pull moved the real pointer by them. So until the window hears
        // the pointer again after a change of its corner or size, by whatever
        // made it, a pointer over the client area is taken from the desktop
        // every step, whether or not the window system has it over the window.
        if (changed)
            pointUnheardSinceChange = true;
        else if (LiveMouseX != leftMouseX || LiveMouseY != leftMouseY)
            pointUnheardSinceChange = false;
        if (pointUnheardSinceChange && (pointerOverWindow || OS_WindowShowsPoint(MainWindow, sx, sy))) {
            LiveMouseX = sx - stand.x;
            LiveMouseY = sy - stand.y;
        }
        leftMouseX = LiveMouseX;
        leftMouseY = LiveMouseY;
        // Asked only of a pointer nothing else keeps from play.
        const bool held = !changed && pointerInPlay && OS_PointerHeldElsewhere(MainWindow);
        heldSteps = held ? heldSteps + 1 : 0;
        if (changed || held) pointerInPlay = false;
    }
    live.mouseX = LiveMouseX;
    live.mouseY = LiveMouseY;
    step.mouseX = step.deviceMouseX[0] = live.mouseX;
    step.mouseY = step.deviceMouseY[0] = live.mouseY;
    LiveTouchPoints[0].x = live.mouseX;
    LiveTouchPoints[0].y = live.mouseY;
    LiveTouchPoints[0].extra[1] = 0;

    step.lastChar = live.lastChar;
    std::memcpy(step.keyboardString, live.keyboardString, sizeof step.keyboardString);
    step.currentKey = live.currentKey;
    step.lastKey = live.lastKey;
    std::memcpy(step.keyDown, live.keyDown, 256);
    for (int k = 0; k < 256; ++k) {
        step.keyPressed[k] |= live.keyPressed[k];
        step.keyReleased[k] |= live.keyReleased[k];
    }
    step.currentMouseButton[0] = live.currentMouseButton[0];
    step.lastMouseButton[0] = live.lastMouseButton[0];
    std::memcpy(step.mouseDown[0], live.mouseDown[0], 3);
    step.wheelUp[0] = live.wheelUp[0];
    step.wheelDown[0] = live.wheelDown[0];
    for (int b = 0; b < 3; ++b) {
        step.mousePressed[0][b] |= live.mousePressed[0][b];
        step.mouseReleased[0][b] |= live.mouseReleased[0][b];
    }

    std::memset(live.keyPressed, 0, 256);
    std::memset(live.keyReleased, 0, 256);
    live.wheelUp[0] = live.wheelDown[0] = 0;
    std::memset(live.mousePressed[0], 0, 3);
    std::memset(live.mouseReleased[0], 0, 3);
}

void IO_Update()
{
    // A window manager holds the pointer a moment to answer every press on
    // the game's window before the window has the press, and one busy
    // elsewhere holds it still at the next step. Through a step held so, and
    // by nothing else, the pointer stays the one the aim kept before it: the
    // step after measures the hand's move from the rest, where taking the
    // pointer as coming into play lost the offset the pulls had not yet taken
    // back (a press while the hand turned the view turned it half as far). A
    // longer hold (a window manager's move or size, another program's) ends
    // in a new rest.
    if (heldSteps != 1) {
        pointerKeptBefore = pointerKept;
        keptRestBefore = keptRest;
    }
    pointerKept = false;
    std::memset(StepInput.keyPressed, 0, 256);
    std::memset(StepInput.keyReleased, 0, 256);
    std::memset(StepInput.wheelUp, 0, sizeof StepInput.wheelUp);
    std::memset(StepInput.wheelDown, 0, sizeof StepInput.wheelDown);
    std::memset(StepInput.mousePressed, 0, sizeof StepInput.mousePressed);
    std::memset(StepInput.mouseReleased, 0, sizeof StepInput.mouseReleased);
    if (InputPlaybackActive()) {
        IO_PlaybackFrame();
        // The frame does not say where the pointer lay (its size is fixed):
        // steps recorded with it over another window above the game or over
        // the window's frame, which held the aim still, play back turning by
        // the position heard last. The README's replay condition says so.
        pointerInPlay = true;
        // The frame holds the window mouse as mouseX and mouseY: the pointer
        // the game reads follows the recorded one, or a replay that aims
        // with the mouse would go its own way.
        StepInput.deviceMouseX[0] = StepInput.mouseX;
        StepInput.deviceMouseY[0] = StepInput.mouseY;
    } else {
        IO_SnapshotInput();
        Gamepad_UpdateAll();
        IO_UpdateVirtualButtons();
    }
    IO_RecordFrame();
}

void IO_CopyTouchPoints()
{
    std::memcpy(FrameTouchPoints, LiveTouchPoints, sizeof FrameTouchPoints);
}

void IO_Clear()
{
    std::memset(StepInput.keyboardString, 0, sizeof StepInput.keyboardString);
    std::memset(LiveInput.keyboardString, 0, sizeof LiveInput.keyboardString);
    KeyboardStringLength = 0;
    IO_ClearKeyboard();
    ClearMouseOf(StepInput);
    ClearMouseOf(LiveInput);
}

void IO_Init()
{
    std::memset(FrameTouchPoints, 0, sizeof FrameTouchPoints);
    IO_Clear();
    keyMapReady = false;
    EnsureKeyMap();
    IO_OpenRecordOrPlayback();
    IO_CreateVirtualButtons();
    // Buttons from the options file beside the game, read to its length.
    uint32_t length = 0;
    if (char* ini = File_ReadWhole(OptionsIniPath, &length)) {
        IO_ReadVirtualButtons(ini, length);
        KW_FREE(ini);
    }
}

void IO_End()
{
    Gamepad_Shutdown();
    IO_CloseRecordOrPlayback();
    IO_FreeVirtualButtons();
}

// ---- Queries and setters -------------------------------------------------------------------

bool IO_KeyDown(int32_t key) { return key >= 0 && key < 256 && StepInput.keyDown[key]; }
bool IO_KeyPressed(int32_t key) { return key >= 0 && key < 256 && StepInput.keyPressed[key]; }
bool IO_KeyReleased(int32_t key) { return key >= 0 && key < 256 && StepInput.keyReleased[key]; }

void IO_ClearKey(int32_t key)
{
    if (key < 0 || key > 255) return;
    for (KeyMouseState* s : {&StepInput, &LiveInput}) s->keyDown[key] = s->keyPressed[key] = s->keyReleased[key] = 0;
}

void IO_ClearKeyboard()
{
    ClearKeyboardOf(StepInput);
    ClearKeyboardOf(LiveInput);
}

int32_t IO_GetLastKey() { return StepInput.lastKey; }
int32_t IO_GetCurrentKey() { return StepInput.currentKey; }

void IO_SetLastKey(int32_t key)
{
    StepInput.lastKey = key;
    LiveInput.lastKey = key;
    LiveInput.currentKey = 0;
}

void IO_SetCurrentKey(int32_t key)
{
    if (key < 256) StepInput.currentKey = key;
}

uint32_t IO_GetLastChar() { return StepInput.lastChar; }

void IO_SetLastChar(uint32_t code)
{
    // One 8-bit character, widened with its sign.
    const uint16_t c = uint16_t(int16_t(int8_t(uint8_t(code))));
    StepInput.lastChar = LiveInput.lastChar = c;
}

const char* IO_GetKeyboardString()
{
    char* out = keyboardStringUtf8;
    for (int i = 0; i < 1024 && StepInput.keyboardString[i]; ++i) Utf8_WriteChar(&out, StepInput.keyboardString[i]);
    *out = 0;
    return keyboardStringUtf8;
}

void IO_SetKeyboardString(const char* text)
{
    if (!text) {
        std::memset(StepInput.keyboardString, 0, sizeof StepInput.keyboardString);
        KeyboardStringLength = 0;
    } else {
        int n = Utf8_Length(text);
        if (n > 1024) n = 1024;
        const char* p = text;
        for (int i = 0; i < n; ++i) StepInput.keyboardString[i] = uint16_t(Utf8_ReadChar(&p));
        StepInput.keyboardString[n] = 0;
        KeyboardStringLength = n;
    }
    std::memcpy(LiveInput.keyboardString, StepInput.keyboardString, sizeof LiveInput.keyboardString);
}

int32_t IO_GetLastMouseButton(int32_t device)
{
    return device >= 0 && device <= 9 ? StepInput.lastMouseButton[device] : 0;
}

int32_t IO_GetMouseButton(int32_t device)
{
    return device >= 0 && device <= 9 ? StepInput.currentMouseButton[device] : 0;
}

void IO_SetLastMouseButton(int32_t button, int32_t device)
{
    if (ValidButton(button, device)) StepInput.lastMouseButton[device] = button;
}

void IO_SetMouseButton(int32_t button, int32_t device)
{
    if (ValidButton(button, device)) StepInput.currentMouseButton[device] = button;
}

bool IO_MouseDown(int32_t button, int32_t device)
{
    return ValidButton(button, device) && StepInput.mouseDown[device][button - 1];
}

bool IO_MousePressed(int32_t button, int32_t device)
{
    return ValidButton(button, device) && StepInput.mousePressed[device][button - 1];
}

bool IO_MouseReleased(int32_t button, int32_t device)
{
    return ValidButton(button, device) && StepInput.mouseReleased[device][button - 1];
}

bool IO_WheelUp(int32_t device) { return device >= 0 && device <= 9 && StepInput.wheelUp[device]; }
bool IO_WheelDown(int32_t device) { return device >= 0 && device <= 9 && StepInput.wheelDown[device]; }

void IO_ClearMouseButton(int32_t button, int32_t device)
{
    if (!ValidButton(button, device)) return;
    const int b = button - 1;
    StepInput.mouseDown[device][b] = StepInput.mousePressed[device][b] = StepInput.mouseReleased[device][b] = 0;
    if (device == 0) LiveInput.mouseDown[0][b] = LiveInput.mousePressed[0][b] = LiveInput.mouseReleased[0][b] = 0;
}

int32_t IO_GetKeyMap(int32_t key)
{
    EnsureKeyMap();
    return key >= 0 && key < 256 ? KeyMap[key] : key;
}

void IO_SetKeyMap(int32_t key, int32_t code)
{
    EnsureKeyMap();
    if (key >= 0 && key < 256) KeyMap[key] = code;
}

bool IO_PointerInPlay() { return pointerInPlay; }

bool IO_PointerInPlayAt(int32_t x, int32_t y)
{
    if (!MainWindow || InputPlaybackActive()) return true;
    return OS_WindowHasFocus(MainWindow) &&
           (OS_WindowShowsPoint(MainWindow, x, y) || OS_WindowPointOffFrame(MainWindow, x, y));
}

void IO_KeepPointer(const PointerRest& rest)
{
    pointerKept = true;
    keptRest = rest;
}

bool IO_PointerComesIntoPlay(const PointerRest& rest)
{
    if (!pointerKeptBefore) return true;
    // A window moved or sized under a still pointer: the window heard the
    // pointer against its old corner, and the rest point moved with it, so
    // the pointer's place against the new ones is no move of the hand.
    const PointerRest& kept = keptRestBefore;
    return rest.cornerX != kept.cornerX || rest.cornerY != kept.cornerY || rest.x != kept.x || rest.y != kept.y;
}

void IO_PullPointer(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    if (!MainWindow || !OS_WindowHasFocus(MainWindow)) return;
    // Put where the step's reading says, the pointer lost every move of the
    // hand that came in after the window last took its events and before
    // the pull (the step's own time and more): in the program's window a
    // slow move of 102 pixels in 6-pixel moves went 6 to 30 pixels short,
    // either way, and the view turned that much less.
    // Over the window, where the reading is the pointer's own place, the
    // pull moves it from where the hand has it by the pull's own way and
    // length; anywhere else (off the window, where the window heard it last
    // at its edge; a replay) it goes where the pull says.
    if (pointerOverWindow && !InputPlaybackActive())
        OS_DesktopMouseMoveBy(toX - fromX, toY - fromY);
    else
        OS_DesktopMouseSet(toX, toY);
}

bool IO_GetWindowMouse(int32_t device, int32_t* x, int32_t* y)
{
    if (device < 0 || device > 9) return false;
    // The step's copy: the mouse stays where the step began even when a
    // built-in pumps the window's messages in the middle of it.
    *x = StepInput.deviceMouseX[device];
    *y = StepInput.deviceMouseY[device];
    return true;
}
