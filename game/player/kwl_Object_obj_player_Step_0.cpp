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
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    step::Opening(c);
    c.At(3);
    step::TutorialWalkIn(c);
    c.At(4);
    step::GodModeRefill(c);
    c.At(5);
    step::ArrowBursts(c);
    c.At(6);
    step::ComputerControl(c);
    c.At(7);
    step::InputSwitch(c);
    c.At(8);
    step::HotJoin(c);
    c.At(9);
    step::JoinedFade(c);
    c.At(10);
    // Both debug blocks act on the value read once here.
    const bool cheats = Is(GetOf(Obj::obj_ctrlp, V::cheats_enable), 1);
    c.At(11);
    step::DebugControlsFirst(c, cheats);
    c.At(12);
    step::Footsteps(c);
    c.At(13);
    step::Countdowns(c);
    c.At(14);
    step::DebugControlsSecond(c, cheats);

    c.At(15);
    const Val dead = Get(c, V::dead);
    c.At(16);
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

    c.At(17);
    step::Height(c);
    c.At(18);
    step::LowAmmoPulse(c);
    c.At(19);
    step::Burning(c);
    c.At(20);
    step::LaunchPad(c);
    c.At(21);
    step::FeedbackCountdowns(c);
    c.At(22);
    step::EaseDirections(c);
}
