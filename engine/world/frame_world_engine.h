// The world's implementation of the frame renderer's view of the room
// (instances in draw order, their events, view targets, camera scripts).
#pragma once

class FrameWorld;
struct CInstance;

FrameWorld* EngineFrameWorld_Get();

// The camera registry's script instance: self and other of camera scripts
// (none outside a room in layers mode; the object collector treats it as a
// root). Entering a room makes it, leaving the room deletes it.
extern CInstance* CameraScriptInstance;
void CameraScriptInstance_Create();
void CameraScriptInstance_Delete();
