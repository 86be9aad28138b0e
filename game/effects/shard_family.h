// The shards (ice, wood) and the pillow feather: a small flat square that
// flies, shrinks and ends; the feather also spins, fades and ignores pause.
#pragma once

#include "game/effects/effects_common.h"

namespace kwl {

struct ShardKind {
    double szBase, szRandom;     // sz = szBase + random(szRandom)
    double dropAdd, dropMul;     // drop = (random(1) + dropAdd) x dropMul
    double z;                    // height at Create
    int32_t background;          // texture at Create
    double shrink;               // image_xscale lost per step
    double yRatio;               // image_yscale = image_xscale x yRatio
    double gravity;              // drop lost per step in flight
};

void Shard_Create(Ctx& c, const ShardKind& kind, bool spins);
void Shard_Step(Ctx& c, const ShardKind& kind);
// The scaled square; rot turns it when spins. Leaves culling on.
void Shard_DrawSquare(Ctx& c, bool spins);

extern const ShardKind ShardIce;
extern const ShardKind ShardWood;
extern const ShardKind ShardFeather;

}  // namespace kwl
