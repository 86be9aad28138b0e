// The frame: Frame_Begin and Frame_End around the game step, and
// Render_DrawFrame, which fixes the order in which everything reaches the
// screen: the application surface, Pre Draw, each view of the room (or the
// whole room), Post Draw, the application surface scaled onto the back
// buffer with letterboxing, and the GUI pass.
#pragma once

#include <cstdint>

#include "engine/world/object.h"

struct CullRectangle;

// Draw event subtypes (event type EVENT_DRAW).
enum : int32_t {
    EV_DRAW = 0,
    EV_DRAW_GUI = 64,
    EV_DRAW_BEGIN = 72,
    EV_DRAW_END = 73,
    EV_DRAW_GUI_BEGIN = 74,
    EV_DRAW_GUI_END = 75,
    EV_DRAW_PRE = 76,
    EV_DRAW_POST = 77,
};

// The z every 2D vertex is given.
extern float Draw_Depth;

// Application surface flags (the surface's id and size are in surfaces.h).
extern bool AppSurfaceEnabled;       // application_surface_enable
extern bool AppSurfaceDrawEnabled;   // application_surface_draw_enable
extern bool AppSurfaceInUse;         // the enabled flag as seen at the start of the frame
extern int32_t AppSurfaceBaseWidth, AppSurfaceBaseHeight;

extern int32_t ViewCurrent;          // view_current: the view being drawn, 0 outside the views loop
extern float ViewScaleX, ViewScaleY;
extern int32_t ViewSurfaceTexture;   // texture of the view surface being drawn, -1 none
extern bool GuiPass;                 // true while the Draw GUI events run
extern int64_t FramePresentMicros;   // the last frame's pacing and present time

bool Frame_Begin();
bool Frame_End(bool present);
void Render_DrawFrame();
void Render_DrawRoom(const CullRectangle& cull);
void Render_DrawEventAll(const CullRectangle& cull, int32_t type, int32_t subtype);
bool Render_DrawEventAllCleared(const CullRectangle& cull, int32_t type, int32_t subtype, bool clear);
void Room_DrawByDepthWithTiles(const CullRectangle& cull);
void Room_DrawByDepthWithParticles(const CullRectangle& cull);
void Room_DrawInstances(const CullRectangle& cull);
void AppSurface_DrawToScreen(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                             bool resetStates);
void Depth_SetDrawZ(float z);
// application_surface_enable: records the base size while the surface is enabled.
void AppSurface_SetEnabled(bool enabled);
