// Questions about the bodies of the active room's physics world that the
// game asks outside the built-ins.
#pragma once

struct CInstance;

// True when the point (room pixels) lies inside a solid (not sensor) fixture
// of a static body that the instance's body collides with: a wall that it
// cannot push, which holds it where its centre got inside. False without a
// world or a body of the instance's own.
bool Physics_PointInStaticBody(const CInstance* instance, float x, float y);
