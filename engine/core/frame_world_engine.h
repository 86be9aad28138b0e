// The engine core's implementation of the frame renderer's view of the room
// (instances in draw order, their events, view targets, camera scripts).
#pragma once

class FrameWorld;

FrameWorld* EngineFrameWorld_Get();
