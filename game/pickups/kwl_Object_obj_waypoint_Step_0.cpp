// obj_waypoint Step: pushes the stuck bot away from the obstacle for nine
// steps, walks around the walls towards the bot's goal, and goes once the
// bot's own line to the goal is free (never before the tenth step).
#include "game/waves/enemy_common.h"

using namespace kwl;

namespace {

bool LineBlocked(Ctx& c, double x1, double y1, double x2, double y2)
{
    const Val hit = CallBuiltin(c, KWL_BUILTIN("collision_line"), {x1, y1, x2, y2, Obj::obj_wall, 1, 0});
    return !Is(hit, -4);
}

// Returns true when the waypoint removed itself.
bool TowardGoal(Ctx& c, double botX, double botY, double gx, double gy, bool walk)
{
    if (!LineBlocked(c, botX, botY, gx, gy) && !Lt(GetReal(c, V::timer), 10)) {
        InstanceDestroy(c);
        return true;
    }
    if (walk) CallBuiltin(c, KWL_BUILTIN("mp_potential_step_object"), {gx, gy, 3, Obj::obj_wall});
    return false;
}

}  // namespace

void kwl_Object_obj_waypoint_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::timer, GetReal(c, V::timer) + 1);
    const int32_t bot = Get(c, V::target).i32();
    c.At(1);
    if (Lt(GetReal(c, V::timer), 10)) {
        for (With w(c, bot); w; w.Next())
            ApplyImpulse(c, X(c), Y(c), 3 * GetReal(c, V::ai_moveaway_x), 3 * GetReal(c, V::ai_moveaway_y));
    }
    c.At(2);
    const double botX = GetOfB(bot, KWL_BVAR("x")).real();
    const double botY = GetOfB(bot, KWL_BVAR("y")).real();
    if (Lt(CallBuiltin(c, KWL_BUILTIN("distance_to_point"), {botX, botY}).real(), 1000)) {
        if (Is(GetOf(bot, V::ai_mode), 1)) {
            const double gx = GetOf(Obj::obj_ctrl, V::xaliveAVG).real();
            const double gy = GetOf(Obj::obj_ctrl, V::yaliveAVG).real();
            const bool walk = Lt(PointDistance(c, X(c), Y(c), botX, botY), 100);
            TowardGoal(c, botX, botY, gx, gy, walk);
        } else {
            c.At(8);
            const Val goal = GetOf(bot, V::ai_goto_target);
            if (InstanceExists(c, goal.i32())) {
                const double gx = GetOfB(goal.i32(), KWL_BVAR("x")).real();
                const double gy = GetOfB(goal.i32(), KWL_BVAR("y")).real();
                TowardGoal(c, botX, botY, gx, gy, true);
            }
        }
    } else {
        c.At(12);
        SetB(c, KWL_BVAR("x"), botX);
        SetB(c, KWL_BVAR("y"), botY);
    }
}
