// A frame on the started offscreen GL device over an active room of the
// device's size: 2D projection over the whole target, full alpha, normal
// blending; what the GL drawing tests start from. Header only.
#pragma once

#include <cstdint>

#include "engine/graphics/display.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/transforms.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

// Makes the room (size x size) active and begins the frame; the caller
// clears the target and, at the end, deletes the room (GLRoomFrame_End).
inline CRoomData* GLRoomFrame_Begin(int32_t size)
{
    ClientWidth = ClientHeight = size;
    auto* room = new CRoomData();
    room->width = room->height = size;
    ActiveRoom = room;
    Frame_Begin();
    DrawWidth = DrawHeight = size;
    Device_SetViewport(0, 0, size, size);
    View_SetProjection2D(0, 0, size, size, 0);
    Draw_SetAlpha(1.0f);
    Blend_SetMode(0);
    return room;
}

inline void GLRoomFrame_End(CRoomData* room)
{
    ActiveRoom = nullptr;
    delete room;
}
