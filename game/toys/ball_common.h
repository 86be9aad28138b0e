// The soccer ball and the basketball: one set of rules with different
// constants (rest height, carry and flight, kick sound, break shards, glow).
#pragma once

#include "game/toys/toy_common.h"

namespace kwl {

struct BallKind {
    const char* name;
    double restHeight;         // 9 soccer ball, 12 basketball
    double kickZ, kickDrop;    // height and rise speed given by a kick or throw
    double gravity;            // drop lost per step in the air
    bool dribbles, bounces;    // the basketball's carry and landing
    VariableId kickEmitter;    // sfx7 soccer ball, sfx1 basketball
    int32_t kickSound;         // the carrier's kick or throw
    int32_t shards;            // wood shards when broken
    double glowRadius, glowRepeat;
    bool modelLit;
    VariableId model, texture; // obj_ctrlp's model and texture of the ball
};

void Ball_Create(Ctx& c, const BallKind& k);
void Ball_Step(Ctx& c, const BallKind& k);
void Ball_Destroy(Ctx& c, const BallKind& k);
void Ball_Draw(Ctx& c, const BallKind& k);
// Contacts: the bounce boost, the enemy strike (the boss one clears the
// charge first; returns true when the strike killed), the dash kick.
void Ball_BounceBoost(Ctx& c);
bool Ball_StrikeEnemy(Ctx& c, bool boss);
void Ball_DashKick(Ctx& c, const BallKind& k);

const BallKind& Ball_Soccer();
const BallKind& Ball_Basket();

}  // namespace kwl
