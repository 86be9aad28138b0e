// Questions about the bodies of the active room's physics world that the
// game asks outside the built-ins.
#pragma once

#include <cstdint>

struct CInstance;

// True when the point (room pixels) lies inside a solid (not sensor) fixture
// of a static body that the instance's body collides with: a wall that it
// cannot push, which holds it where its centre got inside. False without a
// world or a body of the instance's own.
bool Physics_PointInStaticBody(const CInstance* instance, float x, float y);

// True when the instance's body, moved so that the instance stands at (x, y)
// (room pixels; its angle kept), would overlap a solid (not sensor) fixture
// of a static body that it collides with, edges included: a place where that
// body would hold it or push it. With an object index, only the static
// bodies of instances of that object or its descendants count; the bodies of
// instances of `exceptObject` (an object index; -1 none) are not counted.
// False without a world or a body of its own.
bool Physics_BodyMeetsStaticBodyAt(const CInstance* instance, float x, float y, int32_t objectIndex = -1,
                                   int32_t exceptObject = -1);

// The box round the instance's solid (not sensor) fixtures as it stands,
// from its position (room pixels): left and top at most 0, right and bottom
// at least 0 when the body holds its position. False, and nothing written,
// without a world, a body of its own or a solid fixture.
bool Physics_BodyExtent(const CInstance* instance, float* left, float* top, float* right, float* bottom);

// The normals of the instance's body's touching contacts with solid (not
// sensor) fixtures of static bodies that it collides with, as unit vectors
// in room axes from its body into the other: at most `most` of them into nx,
// ny; their count. With an object index, only the static bodies of instances
// of that object or its descendants count. 0 without a world or a body of
// the instance's own.
int Physics_StaticContactNormals(const CInstance* instance, float* nx, float* ny, int most, int32_t objectIndex = -1);
