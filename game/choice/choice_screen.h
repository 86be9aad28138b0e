// The weapon screen (obj_upgrade_screen) and the superpower screen
// (obj_dream_screen) are twins: one set of events, told apart by Kind.
#pragma once

#include "game/kwl/kwl.h"

namespace choice {

struct Kind {
    bool weapon;            // weapon screen: tier window, bonus card, debug line
    VariableId pool;        // obj_ctrl's table
    VariableId amt;         // its last row scanned
    VariableId poolAmount;  // how many the players hold
    VariableId chosenFlag;  // obj_ctrl.has_upgraded / has_dreamed
    int32_t selectScript;
};

const Kind& Weapon();
const Kind& Superpower();

void Create(kwl::Ctx& c, const Kind& k);
void Step(kwl::Ctx& c, const Kind& k);
void Destroy(kwl::Ctx& c);
// The Draw GUI event: backdrop, loadout panel, title, cards and prompts.
void Draw(kwl::Ctx& c, const Kind& k);

}  // namespace choice
