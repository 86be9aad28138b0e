// Virtual buttons: rectangles in GUI coordinates that act as a key or a mouse
// button while the pointer (the left mouse button here) is held on them. They
// come from options.ini or the virtual_key_* built-ins.
#pragma once

#include <cstdint>

class IBuffer;
namespace save_io {
class SaveCursor;
}

struct VirtualButton {
    uint16_t flags;  // bit 0 in use, bit 1 visible; 0 free
    int16_t index;
    int32_t x, y, right, bottom;
    int32_t w, h;
    int32_t u, v;  // texture coordinates: stored and saved only
    int32_t keyCode;
    int32_t mouseButton;
};

constexpr uint16_t VB_IN_USE = 1;
constexpr uint16_t VB_VISIBLE = 2;

extern VirtualButton* VirtualButtons;  // null until IO_Init
extern int32_t VirtualButtonCount;
extern uint32_t VirtualButtonHits;

void IO_CreateVirtualButtons();
void IO_FreeVirtualButtons();
// The first free record, or null when all are taken.
VirtualButton* IO_NewVirtualButton();
void IO_DeleteVirtualButton(int32_t index);
// Frees every record (a room ends).
void IO_ClearVirtualButtons();
// Reads the IO_VIRTUAL_BUTTONS and IO_BUTTON_n sections of an INI text of
// length bytes (length < 0: up to its terminator).
void IO_ReadVirtualButtons(const char* iniText, int64_t length = -1);
// Turns the frame's touch points into key and mouse edges of StepInput.
void IO_UpdateVirtualButtons();
// Draws the visible buttons as white rectangles over the frame (after the step).
void IO_DrawVirtualButtons();
// The save block of a saved game; load answers false (table unchanged) for a
// wrong tag. The walk passes it in the saved-state check's bytes; false for a
// wrong tag or when it does not lie whole in them.
void IO_SaveVirtualButtons(IBuffer* buffer);
bool IO_LoadVirtualButtons(IBuffer* buffer);
bool IO_WalkSavedVirtualButtons(save_io::SaveCursor* cursor);

// Window pixels to GUI coordinates (the inverse of how the buttons are drawn).
void IO_WindowToGui(int32_t x, int32_t y, int32_t* gx, int32_t* gy);
// The same point before it is cut to whole pixels.
void IO_WindowToGuiReal(int32_t x, int32_t y, double* gx, double* gy);

