// The puff family (flame trail, flame burst, smoke, dust, chimney smoke):
// one behaviour, each member with its own values.
#pragma once

#include "game/effects/effects_common.h"

namespace kwl {

struct PuffKind {
    double alpha;             // image_alpha at Create
    double z;                 // height at Create
    double dropAdd, dropMul;  // drop = (random(1) + dropAdd) x dropMul
    int32_t textures[3];      // backgrounds to choose from (-1: none)
    double szBase, szRandom;  // sz = szBase, plus random(szRandom) when above 0
    bool drift;               // dir, spd, xgo, ygo are made and followed
    double spdMul;            // spd = (random(1) + 1) x spdMul
    double szStep;            // sz change per step
    double dropStep;          // drop change per step, before z moves
    double alphaStep;         // image_alpha lost per step
};

void Puff_Create(Ctx& c, const PuffKind& kind);
void Puff_Step(Ctx& c, const PuffKind& kind);

// The members' values.
extern const PuffKind PuffFlameTrail;
extern const PuffKind PuffFlameBurst;
extern const PuffKind PuffSmoke;
extern const PuffKind PuffSandDust;
extern const PuffKind PuffChimneySmoke;

}  // namespace kwl
