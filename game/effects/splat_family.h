// The splats (gum, pie, snow; water has its own rules): one ballistic arc,
// a landing, then shrinking and an end counted on image_alpha.
#pragma once

#include "game/effects/effects_common.h"

namespace kwl {

struct SplatKind {
    int32_t background;        // texture of the square
    double alpha;              // image_alpha at Create: the life counter
    double dropMul;            // drop = dropMul x random(1)
    double szBase, szRandom;   // sz = szBase + random(szRandom)
    double spdBase, spdRandom; // spd = spdBase + random(spdRandom)
    double rise;               // K: z grows by drop x K in flight
    double gravity;            // G: drop lost per step in flight
    double ageing;             // A: image_alpha lost per step
};

void Splat_Create(Ctx& c, const SplatKind& kind);
void Splat_Step(Ctx& c, const SplatKind& kind);
// The flat square of the gum, pie and snow splats.
void Splat_DrawSquare(Ctx& c);

// After the flight part of a Step: age, shrink by shrink once the counter
// is at most 1, end at 0.
void Splat_Age(Ctx& c, double ageing, double shrink);

extern const SplatKind SplatGum;
extern const SplatKind SplatPie;
extern const SplatKind SplatSnow;

}  // namespace kwl
