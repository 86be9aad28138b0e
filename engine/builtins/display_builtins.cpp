// Display and window built-ins of the Graphic group: they convert arguments
// and call the display and window operations; several are kept as stubs
// without effect, as the rows say.
#include <algorithm>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/launch_switches.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/display.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/window.h"
#include "engine/runtime/argument.h"

namespace {

int32_t I(RValue* args, int i) { return VTGI32(args, i); }
void SetReal(RValue& result, double d) { result = Value_Real(d); }
void Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
void Zero(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, 0); }

// The frame tick resets the device when the countdown reaches 1.
void RequestDisplayReset() { DisplayResetCountdown = 1; }

void GetWidth(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Display_GetWidth()); }
void GetHeight(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Display_GetHeight()); }
void GetDepth(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Display_GetColourDepth()); }
void GetFrequency(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Display_GetFrequency()); }

void SetSize(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Display_SetSize(I(a, 0), I(a, 1)) ? 1 : 0);
    Display_ResetDevice();
}
void SetDepth(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Display_SetColourDepth(I(a, 0)) ? 1 : 0);
    Display_ResetDevice();
}
void SetFrequency(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Display_SetFrequency(I(a, 0)) ? 1 : 0);
    Display_ResetDevice();
}
void SetAll(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Display_SetMode(I(a, 0), I(a, 1), I(a, 2), I(a, 3)) ? 1 : 0);
    Display_ResetDevice();
}
void TestAll(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    SetReal(result, Display_TestMode(I(a, 0), I(a, 1), I(a, 2), I(a, 3)) ? 1 : 0);
}
void Reset(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Display_SetAntialias(I(a, 0) & 0xFF);
    Display_SetVSync(VTGB(a, 1));
    RequestDisplayReset();
}
void MouseX(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Display_GetMouseX()); }
void MouseY(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Display_GetMouseY()); }
void MouseSet(RValue&, CInstance*, CInstance*, int, RValue* a) { Display_SetMouse(I(a, 0), I(a, 1)); }

void GetVertexMethod(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetReal(result, VertexBufferSystemMemory ? 2 : VertexBufferDynamic ? 0 : 1);
}
void GetAlternateSync(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, AlternateSync ? 1 : 0); }
void SetVertexMethod(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    Batch_Submit();
    int32_t method = I(a, 0);
    if (method >= 0 && method <= 2) Batch_SetMethod(method);
    SetReal(result, 0);
}
void SetAlternateSync(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    // There is no Windows XP here: the switch is always stored.
    AlternateSync = VTGB(a, 0);
    RequestDisplayReset();
    SetReal(result, 0);
}

void GetVisible(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetReal(result, MainWindow && !WindowNotShown ? 1 : 0);
}
void SetFullscreen(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetFullscreen(VTGB(a, 0)); }
void GetFullscreen(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_IsFullscreen() ? 1 : 0); }
void SetCaption(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    const char* text = VTGS(a, 0);
    Window_SetCaption(text ? text : "");
}
void GetCaption(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const char* text = Window_GetCaption();
    result = Value_Undefined();
    Value_SetString(&result, text ? text : "");
}
void SetCursor(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetCursor(I(a, 0)); }
void GetCursor(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_GetCursor()); }
void SetColour(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetColour(uint32_t(I(a, 0))); }
void GetColour(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, double(Window_GetColour())); }
void SetMinWidth(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetMinWidth(I(a, 0)); }
void SetMaxWidth(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetMaxWidth(I(a, 0)); }
void SetMinHeight(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetMinHeight(I(a, 0)); }
void SetMaxHeight(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetMaxHeight(I(a, 0)); }
void SetPosition(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetPosition(I(a, 0), I(a, 1)); }
void SetWindowSize(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetSize(I(a, 0), I(a, 1)); }
void SetRectangle(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    Window_SetRectangle(I(a, 0), I(a, 1), I(a, 2), I(a, 3));
}

void Center(RValue&, CInstance*, CInstance*, int, RValue*)
{
    if (!MainWindow || OS_WindowIsOffscreen(MainWindow)) return;
    int32_t outerW = 0, outerH = 0;
    if (!OS_WindowGetOuterSize(MainWindow, &outerW, &outerH)) return;
    int32_t displayW = Adapters ? Adapters[0].width : Display_GetWidth();
    int32_t displayH = Adapters ? Adapters[0].height : Display_GetHeight();
    // The client area sits inside the window's own frame, under its caption.
    int32_t frameLeft = 0, frameTop = 0;
    OS_WindowGetFrame(MainWindow, &frameLeft, &frameTop);
    int32_t x = 0, y = 0;
    Window_CenteredClientPosition(displayW, displayH, outerW, outerH, frameLeft, frameTop, &x, &y);
    OS_WindowSetClientPosition(MainWindow, x, y);
}

void GetX(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_GetX()); }
void GetY(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_GetY()); }
void GetWindowWidth(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_GetWidth()); }
void GetWindowHeight(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_GetHeight()); }

void VisibleRects(RValue& result, CInstance*, CInstance*, int, RValue* a)
{
    const int32_t monitors = OS_DisplayCount();
    std::vector<double> values(size_t(monitors > 0 ? monitors : 0) * 8);
    const int32_t filled = Window_GetVisibleRects(VTGR(a, 0), VTGR(a, 1), VTGR(a, 2), VTGR(a, 3), values.data(),
                                                  int32_t(values.size()));
    Graphic_ResultRealArray(result, values.data(), filled > 0 ? std::min(filled, monitors) * 8 : 0);
}

void WindowMouseX(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_MouseX()); }
void WindowMouseY(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_MouseY()); }
void WindowMouseSet(RValue&, CInstance*, CInstance*, int, RValue* a) { Window_SetMouse(I(a, 0), I(a, 1)); }
void ViewMouseX(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, Window_ViewMouseX(I(a, 0))); }
void ViewMouseY(RValue& result, CInstance*, CInstance*, int, RValue* a) { SetReal(result, Window_ViewMouseY(I(a, 0))); }
void ViewsMouseX(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_DeviceMouseRoomX(0)); }
void ViewsMouseY(RValue& result, CInstance*, CInstance*, int, RValue*) { SetReal(result, Window_DeviceMouseRoomY(0)); }

const BuiltinRow kRows[] = {
    {"display_get_width", GetWidth, 0, 0},
    {"display_get_height", GetHeight, 0, 0},
    {"display_get_colordepth", GetDepth, 0, 0},
    {"display_get_frequency", GetFrequency, 0, 0},
    {"display_get_orientation", Zero, 0, 0},
    {"display_set_size", SetSize, 2, 0},
    {"display_set_colordepth", SetDepth, 1, 0},
    {"display_set_frequency", SetFrequency, 1, 0},
    {"display_set_all", SetAll, 4, 0},
    {"display_test_all", TestAll, 4, 0},
    {"display_reset", Reset, 2, 0},
    {"display_mouse_get_x", MouseX, 0, 0},
    {"display_mouse_get_y", MouseY, 0, 0},
    {"display_mouse_set", MouseSet, 2, 0},
    {"display_get_windows_vertex_buffer_method", GetVertexMethod, 0, 0},
    {"display_get_windows_alternate_sync", GetAlternateSync, 0, 0},
    {"display_set_windows_vertex_buffer_method", SetVertexMethod, 1, 0},
    {"display_set_windows_alternate_sync", SetAlternateSync, 1, 0},
    {"display_set_ui_visibility", Zero, 1, 0},
    {"window_set_visible", Nothing, 1, 0},
    {"window_get_visible", GetVisible, 0, 0},
    {"window_set_fullscreen", SetFullscreen, 1, 0},
    {"window_get_fullscreen", GetFullscreen, 0, 0},
    {"window_set_showborder", Nothing, 1, 0},
    {"window_get_showborder", Zero, 0, 0},
    {"window_set_showicons", Nothing, 1, 0},
    {"window_get_showicons", Zero, 0, 0},
    {"window_set_stayontop", Nothing, 1, 0},
    {"window_get_stayontop", Zero, 0, 0},
    {"window_set_sizeable", Nothing, 1, 0},
    {"window_get_sizeable", Zero, 0, 0},
    {"window_set_caption", SetCaption, 1, 0},
    {"window_get_caption", GetCaption, 0, 0},
    {"window_set_cursor", SetCursor, 1, 0},
    {"window_get_cursor", GetCursor, 0, 0},
    {"window_set_color", SetColour, 1, 0},
    {"window_set_colour", SetColour, 1, 0},
    {"window_get_color", GetColour, 0, 0},
    {"window_get_colour", GetColour, 0, 0},
    {"window_set_min_width", SetMinWidth, 1, 0},
    {"window_set_max_width", SetMaxWidth, 1, 0},
    {"window_set_min_height", SetMinHeight, 1, 0},
    {"window_set_max_height", SetMaxHeight, 1, 0},
    {"window_set_position", SetPosition, 2, 0},
    {"window_set_size", SetWindowSize, 2, 0},
    {"window_set_rectangle", SetRectangle, 4, 0},
    {"window_center", Center, 0, 0},
    {"window_default", Nothing, 0, 0},
    {"window_get_x", GetX, 0, 0},
    {"window_get_y", GetY, 0, 0},
    {"window_get_width", GetWindowWidth, 0, 0},
    {"window_get_height", GetWindowHeight, 0, 0},
    {"window_get_visible_rects", VisibleRects, 4, 0},
    {"window_mouse_get_x", WindowMouseX, 0, 0},
    {"window_mouse_get_y", WindowMouseY, 0, 0},
    {"window_mouse_set", WindowMouseSet, 2, 0},
    {"window_view_mouse_get_x", ViewMouseX, 1, 0},
    {"window_view_mouse_get_y", ViewMouseY, 1, 0},
    {"window_view_mouse_set", Nothing, 3, 0},
    {"window_views_mouse_get_x", ViewsMouseX, 0, 0},
    {"window_views_mouse_get_y", ViewsMouseY, 0, 0},
    {"window_views_mouse_set", Nothing, 2, 0},
};

}  // namespace

BuiltinRowSet DisplayBuiltins_Rows() { return BuiltinRows_Of(kRows); }
