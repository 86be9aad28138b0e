// Helpers the held melee weapons share: the owner link, the follow-and-turn
// spring of the swung weapons, and their hit feedback (pad rumble, sounds).
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// The three swung weapons differ only in these.
struct SwungWeapon {
    double kind;               // the owner's weapon kind that keeps it
    VariableId flag;           // the owner's "has one" flag
    VariableId ammo;           // the owner's ammunition of the kind
    VariableId dmgTimer;       // the damage timer the hit party uses
    VariableId model;          // obj_ctrlp's model
    VariableId texture;        // obj_ctrlp's texture
    int32_t trail;             // trail object, -1 for none
    int32_t hitSound;
    double wallGate;           // alarm 1 after a wall hit sound
};

extern const SwungWeapon kSword;
extern const SwungWeapon kBat;
extern const SwungWeapon kPillow;

inline int32_t Owner(Ctx& c) { return Get(c, V::player_id).i32(); }

// The Step's paused or ownerless test: nothing happens then.
bool Melee_Idle(Ctx& c);

// Create: no owner yet, a random heading, the texture and the gates.
void Swung_Create(Ctx& c, const SwungWeapon& w);
// Step: the removal tests, hurting, the follow spring and the swing timer.
void Swung_Step(Ctx& c, const SwungWeapon& w);
// Wall contact: the gated hit sound (and the pillow's feathers).
void Swung_WallHit(Ctx& c, const SwungWeapon& w);
// Enemy contact while hurting: rumble, the weapon's sound, the shared cry.
void Swung_EnemyHit(Ctx& c, const SwungWeapon& w);
// Draw: the model turned with the body at the owner's height.
void Swung_Draw(Ctx& c, const SwungWeapon& w);

// The owner's pad rumbles at full strength for 5 steps (the swung weapons
// ask it for a human owner only, the fists for any).
void Melee_Rumble(Ctx& c, double strength = 1);
// The hit sound at a pitch of 0.9 + random(0.2) on the emitter.
void Melee_HitSound(Ctx& c, const Val& emitter, int32_t sound);

}  // namespace kwl

namespace kwl {

// The bare fists; left is the hand at side -8, right at +8.
void Fist_Create(Ctx& c, bool left);
void Fist_Step(Ctx& c, bool left);
void Fist_Draw(Ctx& c, bool left);
// A fist on an enemy: a strong punch rumbles and cries, a weak one hurts its owner.
void Fist_EnemyHit(Ctx& c);

// The boxing gloves, the same hands with stronger springs and ammunition.
void Glove_Create(Ctx& c, bool left);
void Glove_Step(Ctx& c, bool left);
void Glove_Draw(Ctx& c);
// A fast glove on an enemy: rumble, one round of ammunition, the shared cry.
void Glove_EnemyHit(Ctx& c);

}  // namespace kwl
