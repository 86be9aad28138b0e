// Debug aids in the player step: god mode's refill lives with the early
// stages; these are the two blocks of debug controls, live only while cheats
// are enabled on the persistent controller.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

void ReleaseCharacters(Ctx& c)
{
    for (With w(c, Obj::obj_player); w; w.Next())
        SetOn(Obj::obj_ctrl, V::animal_taken, Val(0), ArrayIndex_Make(0, Int(Get(c, V::animal_choose))));
}

// A random animal (2 to the highest), drawn again while it is taken.
void RandomCharacter(Ctx& c)
{
    const double highest = Num(GetOf(Obj::obj_ctrl, V::animal_choose_number));
    for (;;) {
        const Val pick = CallBuiltin(c, KWL_BUILTIN("irandom"), {Val(highest - 2)});
        Set(c, V::animal_choose, pick + Val(2));
        const Val taken = GetOf(Obj::obj_ctrl, V::animal_taken, ArrayIndex_Make(0, Int(Get(c, V::animal_choose))));
        if (Is(taken, 0)) break;
    }
}

}  // namespace

void DebugControlsFirst(Ctx& c, bool cheats)
{
    c.At(207);
    if (!cheats) return;
    const Val pad = Get(c, V::controller_id);
    const bool looksChange = Is(GetGlobal(V::capturemode), 0);  // capture mode fixes the looks
    bool switchSlot = PadPressed(c, pad, GpShoulderL);
    if (!switchSlot) switchSlot = KeyPressed(c, Val(81)) && IsPlayerOne(c);
    if (switchSlot) {
        ReleaseCharacters(c);
        if (Is(c, V::ai_on, 0)) {
            Set(c, V::ai_on, 1);
            if (looksChange) {
                Set(c, V::animal_choose, 1);
                CallScript(c, Scr::scr_player_assign_models, {});
            }
        } else if (Is(c, V::ai_on, 1)) {
            Set(c, V::ai_on, 0);
            if (looksChange) {
                RandomCharacter(c);
                CallScript(c, Scr::scr_player_assign_models, {});
            }
        }
    }
    if (Is(c, V::ai_on, 0) && PadPressed(c, pad, GpShoulderR)) {
        ReleaseCharacters(c);
        RandomCharacter(c);
        CallScript(c, Scr::scr_player_assign_models, {});
    }
}

void DebugControlsSecond(Ctx& c, bool cheats)
{
    c.At(210);
    if (!cheats) return;
    const Val pad = Get(c, V::controller_id);
    bool gunCheat = PadPressed(c, pad, GpPadR);
    if (!gunCheat) gunCheat = KeyPressed(c, Val(51));
    if (gunCheat) Set(c, V::gun_cheat, Is(c, V::gun_cheat, 0) ? 1 : 0);
    if (PadPressed(c, pad, GpPadU)) {
        for (With w(c, Obj::obj_player); w; w.Next()) {
            Set(c, V::hp, Get(c, V::max_hp));
            Set(c, V::dead, 0);
        }
    }
    bool downOthers = PadPressed(c, pad, GpPadD);
    if (!downOthers) downOthers = KeyPressed(c, Val(53)) && IsPlayerOne(c);
    if (downOthers) {
        const Val me = GetB(c, KWL_BVAR("id"));
        for (With w(c, Obj::obj_player); w; w.Next()) {
            if (Eq(GetB(c, KWL_BVAR("id")), me)) continue;
            Set(c, V::hp, 0);
            Set(c, V::dead, 1);
            CallScript(c, Scr::scr_player_die, {});
        }
    }
}

}  // namespace player::step
