// obj_player Step: the player's whole behaviour in one step, in a fixed order
// of stages. A paused match freezes everything; after the pause gate there is
// no early exit, so a player that goes down while burning still falls, is
// thrown by a launch pad and counts its fades down in the same step.
#include "game/player/player_step.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(4);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(5);
    step::Opening(c);
    c.At(11);
    step::TutorialWalkIn(c);
    c.At(12);
    step::GodModeRefill(c);
    c.At(13);
    step::ArrowBursts(c);
    c.At(200);
    step::ComputerControl(c);
    c.At(203);
    step::InputSwitch(c);
    c.At(204);
    step::HotJoin(c);
    c.At(205);
    step::JoinedFade(c);
    c.At(206);
    // Both debug blocks act on the value read once here.
    const bool cheats = Is(GetOf(Obj::obj_ctrlp, V::cheats_enable), 1);
    c.At(207);
    step::DebugControlsFirst(c, cheats);
    c.At(208);
    step::Footsteps(c);
    c.At(209);
    step::Countdowns(c);
    c.At(210);
    step::DebugControlsSecond(c, cheats);

    c.At(211);
    const Val dead = Get(c, V::dead);
    c.At(212);
    if (Is(dead, 0)) {
        step::UpUpkeep(c);
        step::MovementInput(c);
        step::DashCountdown(c);
        step::DashWindow(c);
        step::DashInput(c);
        step::MovementSpeed(c);
        step::Aiming(c);
        step::TurnBody(c);
        step::CheatKeys(c, cheats);
        step::RecoilCountdowns(c);
        step::WeaponScript(c);
        step::HealFlash(c);
        step::Skateboard(c);
        step::Pickups(c);
    } else if (Is(dead, 1)) {
        step::DownUpkeep(c);
    }

    c.At(300);
    step::Height(c);
    c.At(301);
    step::LowAmmoPulse(c);
    c.At(302);
    step::Burning(c);
    c.At(304);
    step::LaunchPad(c);
    c.At(305);
    step::FeedbackCountdowns(c);
    c.At(306);
    step::EaseDirections(c);
}
