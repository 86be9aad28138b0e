// The cores of the instance collision queries: shapes against the instances
// of a target, an instance placed at a point against the others, and the
// free and empty tests that the contact movements and planners build on.
// Targets: TARGET_ALL, an object index (with its descendants) or an
// instance id. Destroyed and deactivated instances never take part.
#pragma once

#include <cstdint>

struct CInstance;

CInstance* Collision_Rectangle(CInstance* instance, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notMe);
CInstance* Collision_Line(CInstance* instance, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                          bool notMe);
// The first instance of the target met by the instance moved to (x, y); the
// instance goes back to where it was.
CInstance* Collision_InstancePlace(CInstance* instance, float x, float y, int32_t target);
bool Collision_PlaceMeeting(CInstance* instance, int32_t target, float x, float y);
bool Collision_PlaceEmpty(CInstance* instance, float x, float y);
bool Collision_PlaceFree(CInstance* instance, float x, float y);
