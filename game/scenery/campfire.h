// The campfire's spot: a point within 4 of the fire on both axes; the y
// offset is drawn before the x offset.
#pragma once

#include "game/scenery/scenery_props.h"

namespace kwl {

inline int32_t Campfire_CreateBy(Ctx& c, int32_t object)
{
    const Val dy = Random(c, 8);
    const Val dx = Random(c, 8);
    return InstanceCreate(c, X(c) - 4 + dx.real(), Y(c) - 4 + dy.real(), object).i32();
}

}  // namespace kwl
