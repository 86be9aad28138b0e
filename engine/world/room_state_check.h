// The invariants of the played room, the kept rooms and their layers, as
// they hold between steps and between built-in calls: each room's instance
// lists linked and counted as they say, no two instances of one id in a room,
// the instance-id map, the deferred lists and the objects' instance lists
// holding instances of the played room only (the map exactly those), no
// layer or element in two rooms; and in layers mode every live instance of
// the played room on exactly one of its layers through the one instance
// element bound to it, every bound element naming an instance of its room
// that records its layer, every element left unbound standing for an
// instance that lives elsewhere (or copied from the room's resource), the
// layers sorted by depth, no dynamic layer empty, the elements of
// deactivated instances trailing their layer, and the three id maps and the
// lists agreeing; in layers mode every instance of the played room on a
// layer, asleep or awake, one on a dynamic layer at its depth truncated, and
// every particle system on a layer of the played room through exactly the one
// element that names it (none in another room), but for one cleared since.
// Tests and the fuzz target call it after every step; the program never does.
#pragma once

#include <cstdint>
#include <string>

struct CInstance;

// Empty when every invariant holds, else a description of the first broken
// one (while the watch runs, also the first fault it saw).
std::string RoomState_Check();

// The watch: what holds only across moments no state at rest shows. While it
// runs the check also states that a persistent instance carried out from a
// layer that is not dynamic comes back on that layer in a room that has it;
// that at the game's end each persistent instance awake through the Clean Up
// pass has its Clean Up once, and no sleeper has it; that a walk of a draw
// event performs it on an instance at most once, on every instance that
// handles it and stays through the walk awake, visible and on the same
// visible layer (without layers, in the room) once, and on no sleeper; and
// that a sleeper's body neither moves nor collides. The caller's handlers
// report every event they run with RoomWatch_Event.
void RoomWatch_Start();
void RoomWatch_Stop();
void RoomWatch_Event(CInstance* self, int32_t type, int32_t subtype);
// The moments it watches, told by the engine (each does nothing unless the
// watch runs): a draw event's walk of the room begins or ends (the frame);
// the leaving events of a room are done and its persistent instances are
// about to be carried out, still on their layers; the carried instances are
// back in the room entered (a fresh copy or a kept one), before any of its
// events; the Clean Up pass of the game's end begins or ends (the room
// switch); every room was replaced (a game load).
class CRoomData;
void RoomState_DrawWalk(int32_t type, int32_t subtype, bool begins);
void RoomState_CarryingOut(CRoomData* room, bool gameEnd);
void RoomState_BroughtIn(CRoomData* room, bool fresh);
void RoomState_CleanUpPass(CRoomData* room, bool begins);
void RoomState_RoomsReplaced();
