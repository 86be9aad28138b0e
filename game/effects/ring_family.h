// The expanding rings (cymbal, light-up shoes, launch pad) and the water
// ripple: one growth rule, each member with its own values.
#pragma once

#include "game/effects/effects_common.h"

namespace kwl {

struct RingKind {
    double scale;        // image_xscale and image_yscale
    int32_t background;  // texture of the wall (-1: the ripple, none)
    double increment;    // born_fd added per unpaused step
    double extent;       // extent factor of the drawn shape
};

void Ring_Create(Ctx& c, const RingKind& kind);
void Ring_Step(Ctx& c, const RingKind& kind);
// The open wall of the three rings.
void Ring_DrawWall(Ctx& c);

extern const RingKind RingCymbal;
extern const RingKind RingLightUpShoe;
extern const RingKind RingLaunchPad;
extern const RingKind RingRipple;

}  // namespace kwl
