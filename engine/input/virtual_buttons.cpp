#include "engine/input/virtual_buttons.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/batcher.h"
#include "engine/graphics/debug_overlay.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/views.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/io_state.h"
#include "engine/runtime/constants.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/ini_file.h"
#include "engine/world/save_io.h"

VirtualButton* VirtualButtons = nullptr;
int32_t VirtualButtonCount = 0;
uint32_t VirtualButtonHits = 0;

namespace {

constexpr int32_t SAVE_TAG = 851;

// The low 8 bits of a script constant's value, 0 when there is no such constant.
int32_t ConstantByte(const char* name)
{
    RValue* value = Code_Constant_ValueOf(name);
    if (!value) return 0;
    return Real_TruncateToInt32(Value_ToReal(value)) & 0xFF;
}

}  // namespace

// Window pixels to GUI coordinates through the window-to-GUI matrix that the
// GUI projection uses (so a maximised GUI, with its scale and offset, is hit
// where the Draw GUI events put it).
void IO_WindowToGuiReal(int32_t x, int32_t y, double* gx, double* gy)
{
    Matrix44 view, inverse;
    float sx, sy, ox, oy;
    Gui_ComputeMatrices(&view, &inverse, &sx, &sy, &ox, &oy);
    // The matrix counts back-buffer pixels; the window may be scaled to another size.
    const float bx = ClientWidth > 0 && BackBufferWidth > 0 ? float(x) * float(BackBufferWidth) / float(ClientWidth)
                                                            : float(x);
    const float by = ClientHeight > 0 && BackBufferHeight > 0
                         ? float(y) * float(BackBufferHeight) / float(ClientHeight)
                         : float(y);
    const Matrix44& m = inverse;
    *gx = m.m[0][0] * bx + m.m[1][0] * by + m.m[3][0];
    *gy = m.m[0][1] * bx + m.m[1][1] * by + m.m[3][1];
}

// The hit test takes whole GUI pixels, truncated towards zero.
void IO_WindowToGui(int32_t x, int32_t y, int32_t* gx, int32_t* gy)
{
    double rx = 0, ry = 0;
    IO_WindowToGuiReal(x, y, &rx, &ry);
    *gx = int32_t(std::trunc(rx));
    *gy = int32_t(std::trunc(ry));
}

void IO_CreateVirtualButtons()
{
    IO_FreeVirtualButtons();
    VirtualButtonCount = 128;
    VirtualButtons = new VirtualButton[VirtualButtonCount]();
    for (int32_t i = 0; i < VirtualButtonCount; ++i) VirtualButtons[i].index = int16_t(i);
    VirtualButtonHits = 0;
}

void IO_FreeVirtualButtons()
{
    delete[] VirtualButtons;
    VirtualButtons = nullptr;
    VirtualButtonCount = 0;
    VirtualButtonHits = 0;
}

VirtualButton* IO_NewVirtualButton()
{
    for (int32_t i = 0; i < VirtualButtonCount; ++i)
        if (VirtualButtons[i].flags == 0) return &VirtualButtons[i];
    return nullptr;
}

void IO_DeleteVirtualButton(int32_t index)
{
    if (index >= 0 && index < VirtualButtonCount) VirtualButtons[index].flags = 0;
}

void IO_ClearVirtualButtons()
{
    for (int32_t i = 0; i < VirtualButtonCount; ++i) VirtualButtons[i].flags = 0;
}

void IO_ReadVirtualButtons(const char* iniText, int64_t length)
{
    // The options file is an INI document like any other: quoted values,
    // comments and repeated sections read as the INI service reads them.
    IniFile ini;
    ini.OpenFromString(iniText ? iniText : "", iniText ? length : -1);
    const int32_t count = ini.ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    for (int32_t n = 0; n < count; ++n) {
        char section[32];
        std::snprintf(section, sizeof section, "IO_BUTTON_%d", n);
        VirtualButton* button = IO_NewVirtualButton();
        if (!button) continue;
        button->x = ini.ReadInt(section, "X", 0);
        button->y = ini.ReadInt(section, "Y", 0);
        button->w = ini.ReadInt(section, "W", 0);
        button->h = ini.ReadInt(section, "H", 0);
        button->u = ini.ReadInt(section, "U", 0);
        button->v = ini.ReadInt(section, "V", 0);
        button->right = button->x + button->w;
        button->bottom = button->y + button->h;
        button->keyCode = 0;
        if (const IniKey* key = ini.FindKey(section, "KEY")) {
            const char* text = key->value ? key->value : "";
            if (std::strncmp(text, "VK_", 3) == 0) button->keyCode = ConstantByte(text);
            else if (std::strncmp(text, "MB_", 3) == 0 || std::isspace(static_cast<unsigned char>(text[0])))
                button->keyCode = 0;
            else
                button->keyCode = static_cast<unsigned char>(text[0]);
        }
        button->mouseButton = 0;
        if (const IniKey* mouse = ini.FindKey(section, "BUTTON"))
            if (mouse->value && std::strncmp(mouse->value, "MB_", 3) == 0) button->mouseButton = ConstantByte(mouse->value);
        button->flags = VB_IN_USE;
    }
}

void IO_UpdateVirtualButtons()
{
    if (!VirtualButtons) return;
    uint32_t hits = 0;
    for (TouchPoint& point : FrameTouchPoints) {
        if (!(point.state & TOUCH_DOWN)) continue;
        int32_t gx = 0, gy = 0;
        IO_WindowToGui(point.x, point.y, &gx, &gy);
        // The mask has 32 bits: records from 32 on never respond.
        for (int32_t i = 0; i < VirtualButtonCount && i < 32; ++i) {
            const VirtualButton& b = VirtualButtons[i];
            if ((b.flags & VB_IN_USE) && b.x <= gx && gx < b.right && b.y <= gy && gy < b.bottom) hits |= 1u << i;
        }
        point.state = 0;
    }
    const uint32_t changed = hits ^ VirtualButtonHits;
    for (int32_t i = 0; i < VirtualButtonCount && i < 32; ++i) {
        const VirtualButton& b = VirtualButtons[i];
        if (!(b.flags & VB_IN_USE)) continue;
        const uint32_t bit = 1u << i;
        const uint8_t hit = (hits & bit) ? 1 : 0, edge = (changed & bit) ? 1 : 0;
        // virtual_key_add takes any number for the key: one outside the key
        // arrays has no slot there and drives nothing (not even the mouse).
        if (b.keyCode > 0 && b.keyCode < 256) {
            StepInput.keyPressed[b.keyCode] |= hit & edge;
            StepInput.keyDown[b.keyCode] |= hit & !edge;
            StepInput.keyReleased[b.keyCode] |= edge & !hit;
        } else if (b.keyCode == 0 && b.mouseButton >= 1 && b.mouseButton <= 3) {
            const int m = b.mouseButton - 1;
            StepInput.mousePressed[0][m] |= hit & edge;
            StepInput.mouseDown[0][m] |= hit & !edge;
            StepInput.mouseReleased[0][m] |= edge & !hit;
        }
    }
    VirtualButtonHits = hits;
}

// ---- Saved games ----------------------------------------------------------------------

namespace {

// A button in a saved game. Described once: the writer, the reader and the
// saved-state check's walk all go through it.
template <class V>
void ButtonFields(V& v)
{
    v.S16(&VirtualButton::flags);
    v.S16(&VirtualButton::index);
    v.S32(&VirtualButton::x);
    v.S32(&VirtualButton::y);
    v.S32(&VirtualButton::right);
    v.S32(&VirtualButton::bottom);
    v.S32(&VirtualButton::w);
    v.S32(&VirtualButton::h);
    v.S32(&VirtualButton::u);
    v.S32(&VirtualButton::v);
    v.S32(&VirtualButton::keyCode);
    v.S32(&VirtualButton::mouseButton);
}

// The table: its tag, its record count and the records. False for another
// tag: nothing after it is taken.
template <class V>
bool ButtonSection(V& v)
{
    int32_t tag = SAVE_TAG;
    if (v.S32(&tag) != SAVE_TAG || !v.Ok()) return false;
    const int32_t count = v.Buttons();
    for (int32_t i = 0; i < count && v.Ok(); ++i) v.Button(i);
    return true;
}

struct ButtonsPut : save_io::Put<void> {
    int32_t Buttons() { return Count(VirtualButtonCount); }
    void Button(int32_t i)
    {
        save_io::Put<VirtualButton> fields{b, &VirtualButtons[i]};
        ButtonFields(fields);
    }
};

// A save names at most as many records as the table has; any beyond are
// read past so the rest of the saved game stays in step. A damaged save
// whose count outruns its bytes stops at their end (a count near 2^31 would
// otherwise spin for minutes), and a record cut short is not used.
struct ButtonsGet : save_io::Get<void> {
    int32_t Buttons() { return Count(); }
    void Button(int32_t i)
    {
        VirtualButton read{};
        save_io::Get<VirtualButton> fields{b, &read, ok};
        ButtonFields(fields);
        ok = fields.ok;
        if (ok && i < VirtualButtonCount) VirtualButtons[i] = read;
    }
};

struct ButtonsWalk : save_io::Walk {
    int32_t Buttons() { return Count(); }
    void Button(int32_t) { ButtonFields(*this); }
};

}  // namespace

void IO_SaveVirtualButtons(IBuffer* buffer)
{
    ButtonsPut v{{buffer, nullptr}};
    ButtonSection(v);
}

bool IO_LoadVirtualButtons(IBuffer* buffer)
{
    ButtonsGet v{{buffer, nullptr}};
    return ButtonSection(v);
}

bool IO_WalkSavedVirtualButtons(save_io::SaveCursor* cursor)
{
    ButtonsWalk v{{cursor}};
    return ButtonSection(v) && v.Ok();
}

void IO_DrawVirtualButtons()
{
    int32_t visible = 0;
    for (int32_t i = 0; VirtualButtons && i < VirtualButtonCount; ++i)
        if (VirtualButtons[i].flags & VB_VISIBLE) ++visible;
    if (visible == 0) return;
    // Without a GUI or window size there is nowhere to map the buttons to.
    if (GuiWidth == 0 || GuiHeight == 0 || (GuiWidth == -1 && ClientWidth <= 0) ||
        (GuiHeight == -1 && ClientHeight <= 0))
        return;
    DebugOverlay_BeginDraw();
    auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, nullptr, FORMAT_PCT, visible * 6));
    if (v) {
        int32_t ox = 0, oy = 0, right = 0, bottom = 0;
        AppSurface_GetScreenRect(&ox, &oy, &right, &bottom);
        // Mend (the GUI beside bands, followed here): along an axis without a
        // GUI size the GUI lies over the whole window at a pixel a unit, the
        // bands too, and the buttons are hit there (the GUI's inverse). Drawn
        // into the picture's extent beside the bands instead, a button stood
        // apart from where it is hit by up to the band's width.
        if (!GuiMaximise && GuiWidth == -1) ox = 0;
        if (!GuiMaximise && GuiHeight == -1) oy = 0;
        const float gw = float(GuiWidth == -1 ? ClientWidth : GuiWidth);
        const float gh = float(GuiHeight == -1 ? ClientHeight : GuiHeight);
        const float spanX = float(ClientWidth - 2 * ox), spanY = float(ClientHeight - 2 * oy);
        for (int32_t i = 0; i < VirtualButtonCount; ++i) {
            const VirtualButton& b = VirtualButtons[i];
            if (!(b.flags & VB_VISIBLE)) continue;
            const float sx = float(b.x) / gw * spanX + float(ox), sy = float(b.y) / gh * spanY + float(oy);
            const float ex = float(b.right) / gw * spanX + float(ox), ey = float(b.bottom) / gh * spanY + float(oy);
            const float xs[6] = {sx, ex, ex, ex, sx, sx}, ys[6] = {sy, sy, ey, ey, ey, sy};
            for (int k = 0; k < 6; ++k) *v++ = VertexPCT{xs[k], ys[k], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
        }
    }
    DebugOverlay_EndDraw();
}
