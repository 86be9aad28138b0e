// View following and the GUI transform: each frame the visible legacy views
// follow their instance (or their cameras update themselves), the window
// view-port records are filled and the view scale is derived; the GUI pass
// gets its own projection; the default camera stands in when a room has no
// views to draw through.
#pragma once

#include <cstdint>

#include "engine/graphics/matrix.h"

// GUI settings (display_set_gui_size, display_set_gui_maximise).
constexpr double GUI_OFFSET_NOT_SET = 2147483648.0;
extern int32_t GuiWidth, GuiHeight;  // -1 = not set
extern bool GuiMaximise;
extern float GuiScaleX, GuiScaleY;
extern double GuiOffsetX, GuiOffsetY;
extern Matrix44 GuiInverse;  // back-buffer pixels (centred) to GUI coordinates
extern int32_t DefaultCameraId;

void Views_Update();
void Gui_ComputeMatrices(Matrix44* view, Matrix44* inverse, float* sx, float* sy, float* ox, float* oy);
void Gui_SetProjection();
void Gui_BeginPass();
void Camera_CreateDefault();
void Camera_SetDefaultView(float x, float y, float width, float height, float angle);
void Render_FitToRoomViews();
