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
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    step::Opening(c);
    step::TutorialWalkIn(c);
    step::GodModeRefill(c);
    step::ArrowBursts(c);
    step::ComputerControl(c);
    step::InputSwitch(c);
    step::HotJoin(c);
    step::JoinedFade(c);
    // Both debug blocks act on the value read once here.
    const bool cheats = Is(GetOf(Obj::obj_ctrlp, V::cheats_enable), 1);
    step::DebugControlsFirst(c, cheats);
    step::Footsteps(c);
    step::Countdowns(c);
    step::DebugControlsSecond(c, cheats);

    const Val dead = Get(c, V::dead);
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

    step::Height(c);
    step::LowAmmoPulse(c);
    step::Burning(c);
    step::LaunchPad(c);
    step::FeedbackCountdowns(c);
    step::EaseDirections(c);
}
