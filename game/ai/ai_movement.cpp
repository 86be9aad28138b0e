// The bot's movement with the group, strafing after a bolt, going to a downed
// teammate, and the body turned to its direction of travel.
#include "game/ai/ai_common.h"

namespace ai {

namespace {

// Each slot keeps to its own corner beside the living players' average.
bool Corner(Ctx& c, double* cx, double* cy, int32_t firstLine)
{
    static const double offsets[4][2] = {{-70, -70}, {-70, 70}, {70, -70}, {70, 70}};
    const Val slot = Get(c, V::player_id);
    for (int n = 1; n <= 4; ++n) {
        // Each slot's test and then its impulse are numbered in turn.
        if (firstLine) c.At(firstLine + 2 * (n - 1));
        if (Is(slot, n)) {
            if (firstLine) c.At(firstLine + 2 * (n - 1) + 1);
            *cx = GetOf(Obj::obj_ctrl, V::xaliveAVG).real() + offsets[n - 1][0];
            *cy = GetOf(Obj::obj_ctrl, V::yaliveAVG).real() + offsets[n - 1][1];
            return true;
        }
    }
    return false;
}

double GroupDistance(Ctx& c)
{
    return PointDistance(c, X(c), Y(c), GetOf(Obj::obj_ctrl, V::xaliveAVG).real(),
                         GetOf(Obj::obj_ctrl, V::yaliveAVG).real());
}

double NearestEnemyGap(Ctx& c) { return DistanceToObject(c, Nearest(c, Obj::obj_enemy)); }

void Strafe(Ctx& c)
{
    c.At(25);
    Set(c, V::ai_strafe, Get(c, V::ai_strafe) - Val(0.0125));
    c.At(27);
    const double heading = -GetReal(c, V::move_rot);
    Impulse(c, MoveLength(c, 1.7), heading, heading);
    c.At(28);
    if (Chance(c, 0.95)) {
        c.At(29);
        const Val turn = CallBuiltin(c, KWL_BUILTIN("choose"), {Val(-90), Val(90)});
        SetB(c, KWL_BVAR("phy_rotation"), GetB(c, KWL_BVAR("phy_rotation")) + turn);
        c.At(30);
        Sprint(c);
    }
}

void ChooseTeammate(Ctx& c)
{
    c.At(68);
    if (!(Chance(c, 0.95))) return;
    if (!Gt(NearestEnemyGap(c), 50)) return;
    static const int lines[3] = {72, 78, 84};
    for (int n = 2; n <= 4; ++n) {
        c.At(lines[n - 2]);
        const Val candidate = CallScript(c, Scr::instance_nth_nearest, {Val(X(c)), Val(Y(c)), Val(Obj::obj_player), Val(n)});
        if (Is(GetOf(candidate.i32(), V::dead), 1)) {
            c.At(lines[n - 2] + 1);
            Set(c, V::ai_player_target,
                CallScript(c, Scr::instance_nth_nearest, {Val(X(c)), Val(Y(c)), Val(Obj::obj_player), Val(n)}));
            c.At(lines[n - 2] + 2);
            Set(c, V::ai_trytorevive, 1);
            return;
        }
    }
    c.At(90);
    if (Is(Get(c, V::ai_trytorevive), 1)) {
        c.At(91);
        Set(c, V::ai_trytorevive, 0);
    }
}

}  // namespace

void ToCorner(Ctx& c, double factor, int32_t firstLine)
{
    double cx = 0, cy = 0;
    if (!Corner(c, &cx, &cy, firstLine)) return;
    const double length = MoveLength(c, factor);
    const double dx = PointDirection(c, X(c), Y(c), cx, cy);
    const double dy = PointDirection(c, X(c), Y(c), cx, cy);
    Impulse(c, length, dx, dy);
}

void MoveWithGroup(Ctx& c)
{
    c.At(17);
    const Val waypoint = Get(c, V::waypoint_id);
    if (!Is(waypoint, -1)) {
        c.At(19);
        if (Exists(c, waypoint)) {
            c.At(20);
            ImpulseToward(c, waypoint, 1.7);
        }
    } else {
        c.At(23);
        if (Gt(GetReal(c, V::ai_strafe), 0)) {
            Strafe(c);
        } else {
            c.At(35);
            if (Gt(GroupDistance(c), 150)) {
                c.At(36);
                ToCorner(c, 1.5, 36);
            } else {
                c.At(46);
                if (Gt(GroupDistance(c), 90)) {
                    c.At(49);
                    ToCorner(c, 0.9, 49);
                } else {
                    // Close to the group, unarmed, with a crate about: drift toward what it aims at.
                    c.At(60);
                    if (Exists(c, Val(Obj::obj_crate)) && !More(Get(c, V::weapon), 0)) {
                        c.At(61);
                        const double length = MoveLength(c, 0.7);
                        const double aim = GetReal(c, V::shoot_rot);
                        const double spreadX = Random(c, 60);
                        const double spreadY = Random(c, 60);
                        Impulse(c, length, aim + 180 - 30 + spreadX, aim + 180 - 30 + spreadY);
                    }
                }
            }
        }
    }
    ChooseTeammate(c);
}

void ApproachRevive(Ctx& c)
{
    c.At(114);
    if (!Is(Get(c, V::ai_trytorevive), 1)) return;
    const Val target = Get(c, V::ai_player_target);
    if (!Exists(c, target)) return;
    c.At(116);
    if (Lt(NearestEnemyGap(c), 70)) Set(c, V::ai_trytorevive, 0);
    c.At(120);
    const double dx = PointDirection(c, X(c), Y(c), XOf(target), YOf(target));
    const double dy = PointDirection(c, X(c), Y(c), XOf(target), YOf(target));
    c.At(134);
    if (Gt(DistanceToObject(c, target), 28)) {
        Impulse(c, MoveLength(c, 1.5), dx, dy);
        c.At(136);
        if (Chance(c, 0.98)) Sprint(c);
    } else {
        c.At(142);
        Impulse(c, MoveLength(c, 0.8), dx, dy);
    }
}

void TurnBody(Ctx& c)
{
    c.At(163);
    if (!Gt(GetBuiltinReal(c, KWL_BVAR("phy_speed")), 0.5)) return;
    c.At(164);
    const double vx = GetBuiltinReal(c, KWL_BVAR("phy_speed_x"));
    const double vy = GetBuiltinReal(c, KWL_BVAR("phy_speed_y"));
    Set(c, V::move_rot, -PointDirection(c, 0, 0, vx, vy));
    c.At(165);
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
}

}  // namespace ai
