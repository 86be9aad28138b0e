// The frame of the player step: the position taken over from the physics
// body, the step counter, a bot's stuck meter, the hand-off to the computer
// control and the countdowns of the hit spell and of the revive progress.
#include "game/player/player_step.h"
#include "game/scenery/room_boundaries.h"

using namespace kwl;

namespace player::step {

void Opening(Ctx& c)
{
    c.At(5);
    // Mend: a push through a landed foot's box can carry the player's centre
    // past the room's edge, which then holds it outside for good, where no
    // teammate reaches it; its body is put back inside (Room_BackInside),
    // up, down or riding alike, before its position is taken from it.
    double bx, by;
    if (GetBuiltinNumber(c, KWL_BVAR("phy_position_x"), &bx) && GetBuiltinNumber(c, KWL_BVAR("phy_position_y"), &by) &&
        Room_BackInside(c, &bx, &by)) {
        SetB(c, KWL_BVAR("phy_position_x"), bx);
        SetB(c, KWL_BVAR("phy_position_y"), by);
    }
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    c.At(9);
    AddTo(c, V::my_timer, 1);
    if (!Is(c, V::ai_on, 1)) return;
    // A bot that crawls or stands fills its stuck meter in 40 steps; moving
    // empties it in at most 10. The wall collisions read it.
    c.At(10);
    const Val meter = Get(c, V::ai_slowfortoolong);
    if (Lt(GetBReal(c, KWL_BVAR("phy_speed")), 0.75)) {
        if (Below(meter, 1))
            Set(c, V::ai_slowfortoolong, meter + Val(0.025));
        else
            Set(c, V::ai_slowfortoolong, 1);
    } else {
        if (Above(meter, 0))
            Set(c, V::ai_slowfortoolong, meter - Val(0.1));
        else
            Set(c, V::ai_slowfortoolong, 0);
    }
}

void ComputerControl(Ctx& c)
{
    c.At(200);
    if (Is(c, V::ai_on, 1)) {
        c.At(202);
        CallScript(c, Scr::scr_player_ai, {});
    }
}

// Each runs down only while above 0; the last step may leave it a little
// below 0, where it then stays.
void Countdowns(Ctx& c)
{
    c.At(209);
    RunDown(c, V::hurt, 0.05);
    RunDown(c, V::revive, 0.0025);
    RunDown(c, V::revive_fd, 0.1);
}

}  // namespace player::step
