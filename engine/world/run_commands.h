// The engine-side cores of the instance and room built-ins: creating,
// changing and destroying instances with their events, room changes through
// the pending room code, instance queries by target and position, the
// collision-tree query callbacks, screen saving and unzipping.
#pragma once

#include <cstdint>

#include "engine/world/variable_access.h"

struct CInstance;
class CObjectDef;

// Query targets: TARGET_ALL for all instances of the room, an instance id
// from TARGET_FIRST_INSTANCE_ID on, any other value an object index (with
// its descendants).
constexpr int32_t TARGET_FIRST_ID = TARGET_FIRST_INSTANCE_ID;

// ---- Instances ----
CInstance* RunCmd_CreateInstance(int32_t object, float x, float y);
CInstance* RunCmd_CreateInstanceDepth(int32_t object, float x, float y, float depth);
CInstance* RunCmd_CreateInstanceLayer(int32_t object, float x, float y, int32_t layerId);
CInstance* RunCmd_CreateInstanceLayerNamed(int32_t object, float x, float y, const char* layerName);
void RunCmd_DestroyInstance(CInstance* instance);
void RunCmd_ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
void RunCmd_SetSprite(CInstance* instance, int32_t sprite);
void RunCmd_SnapToGrid(CInstance* instance, float width, float height);
void RunCmd_WrapInRoom(CInstance* instance, bool horizontal, bool vertical);
void RunCmd_MoveTowards(CInstance* instance, float x, float y, float speed);

// ---- Rooms and the game ----
void RunCmd_GotoRoom(int32_t index);
void RunCmd_GotoPreviousRoom();
void RunCmd_GotoNextRoom();
void RunCmd_RestartRoom();
void RunCmd_EndGame();
void RunCmd_RestartGame();

// ---- Queries (destroyed and deactivated instances never match) ----
CInstance* RunCmd_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notSelf);
CInstance* RunCmd_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                   bool precise, bool notSelf);
int32_t RunCmd_CountInstances(int32_t target);
CInstance* RunCmd_InstanceAtPosition(float x, float y, int32_t target);
bool RunCmd_PositionHasInstance(float x, float y, int32_t target);
CInstance* RunCmd_NearestInstance(float x, float y, int32_t target);
CInstance* RunCmd_FurthestInstance(float x, float y, int32_t target);
void RunCmd_DestroyAtPosition(float x, float y);
void RunCmd_ChangeAtPosition(float x, float y, int32_t object, bool performEvents);

// The message followed by the number in decimal, in one static buffer that
// the next call overwrites.
const char* RunCmd_FormatNumberMessage(const char* message, int32_t number);

// ---- Collision-tree queries ----

// The state a tree query shares with its callbacks.
struct CollisionQueryState {
    int32_t target;
    CInstance* result;
    bool placeFree;
    CInstance* instance;   // the querying instance
    bool exclude;          // leave out the excluded instance
    CInstance* excluded;
    float x1, y1, x2, y2;  // rectangle or line of the query
    bool precise;
};
extern CollisionQueryState CollisionQuery;

// 2: walk the instances, 1: search the tree, -1: the object does not exist.
int32_t RunCmd_QueryMode(int32_t target, CObjectDef** object);

bool QueryCallback_Rectangle(CInstance* candidate, void* context);
bool QueryCallback_Line(CInstance* candidate, void* context);
bool QueryCallback_InstanceMeeting(CInstance* candidate, void* context);
bool QueryCallback_PlaceMeeting(CInstance* candidate, void* context);
bool QueryCallback_PlaceFree(CInstance* candidate, void* context);

// ---- Files ----
void RunCmd_SaveScreen(const char* fileName);
// Extracts a zip archive into a folder; names receives "<folder>/<entry>" for
// the first nameCount entries, nameSize bytes apart. Answers the number of
// entries (0 when the archive cannot be opened).
int32_t RunCmd_Unzip(const char* archivePath, const char* folder, int32_t nameCount, int32_t nameSize, char* names);
