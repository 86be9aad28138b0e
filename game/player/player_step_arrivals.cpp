// The early stages of the player step that welcome and celebrate: the
// tutorial walk-in, the god-mode refill, the wave-end and revive arrow
// bursts, the keyboard player's input switch, hot joining of a free pad and
// the joined fade.
#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

Val PointDistance(Ctx& c, double x1, double y1, const Val& x2, const Val& y2)
{
    return CallBuiltin(c, KWL_BUILTIN("point_distance"), {Val(x1), Val(y1), x2, y2});
}
double PointDirection(Ctx& c, const Val& x1, const Val& y1, const Val& x2, const Val& y2)
{
    return Num(CallBuiltin(c, KWL_BUILTIN("point_direction"), {x1, y1, x2, y2}));
}

}  // namespace

// At the tutorial's first point every player is walked to its meeting point
// and turned toward the guide fairy.
void TutorialWalkIn(Ctx& c)
{
    c.At(11);
    if (!Is(GetOf(Obj::obj_ctrl, V::tutorial_over), 0)) return;
    if (Above(GetOf(Obj::obj_tutorial, V::tut_pt), 1)) return;
    const Val gx = Get(c, V::goto_xx);
    const Val gy = Get(c, V::goto_yy);
    // The impulse does not move the body within the step: one distance serves every test.
    const double d = PointDistance(c, X(c), Y(c), gx, gy).real();
    const bool fairy = IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Val(Obj::obj_tutfairy)}));
    const Val fx = fairy ? GetOfB(Obj::obj_tutfairy, KWL_BVAR("x")) : Val(0);
    const Val fy = fairy ? GetOfB(Obj::obj_tutfairy, KWL_BVAR("y")) : Val(0);
    if (Gt(d, 10)) {
        const double a = PointDirection(c, Val(X(c)), Val(Y(c)), gx, gy);
        const double push = Num(c, V::movespd) * 0.8;
        ApplyImpulse(c, X(c), Y(c), LengthdirX(push, a), LengthdirY(push, a));
        const double facing = -PointDirection(c, Val(0), Val(0), GetB(c, KWL_BVAR("phy_speed_x")),
                                              GetB(c, KWL_BVAR("phy_speed_y")));
        Set(c, V::move_rot, facing);
        SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
    } else if (Gt(d, 5) && fairy) {
        Set(c, V::move_rot, 180 - PointDirection(c, fx, fy, Val(X(c)), Val(Y(c))));
        SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
    }
    if (Gt(d, 3) && fairy) {
        const double t = PointDirection(c, fx, fy, Val(X(c)), Val(Y(c))) + 180;
        const Val aim = Get(c, V::shoot_rot);
        const Val turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"), {aim, Val(t)});
        Set(c, V::shoot_rot, aim + turn * Val(Gt(d, 100) ? 0.04 : 0.008));
    }
}

void GodModeRefill(Ctx& c)
{
    c.At(12);
    if (Is(GetGlobal(V::godmode), 1)) Set(c, V::hp, Get(c, V::max_hp));
}

// The wave-end fountain of arrow lights, and the powered arrows a player
// revived under RUDE AWAKENING fires for 50 steps.
void ArrowBursts(Ctx& c)
{
    c.At(13);
    if (Gt(Num(c, V::super), 0)) {
        Set(c, V::super, Get(c, V::super) - Val(0.01));
        const int32_t light = InstanceCreate(c, X(c), Y(c), Obj::obj_superarrow_fx2);
        SetOn(light, V::spd, Val(5) + Val(2.5) * Get(c, V::super));
    }
    c.At(14);
    if (Gt(Num(c, V::just_revived), 0)) {
        Set(c, V::super_2, 1);
        Set(c, V::just_revived, Get(c, V::just_revived) - Val(0.02));
    } else {
        Set(c, V::super_2, 0);
    }
    if (Gt(Num(c, V::ultraed), 0)) Set(c, V::ultraed, Get(c, V::ultraed) - Val(0.02));
    if (Gt(Num(c, V::super_2), 0)) {
        const int32_t arrow = InstanceCreate(c, X(c), Y(c), Obj::obj_superarrow);
        for (With w(c, arrow); w; w.Next()) {
            const Val direction = Random(c, 360);
            SetB(c, KWL_BVAR("phy_rotation"), direction);
            ApplyLocalImpulse(c, 0, 0, 1000, 0);
        }
    }
}

// Key 4 switches the slot-1 player between its gamepad and keyboard and mouse.
void InputSwitch(Ctx& c)
{
    c.At(203);
    if (!KeyPressed(c, Val(52)) || !IsPlayerOne(c)) return;
    Set(c, V::controller, Is(c, V::controller, 0) ? 1 : 0);
}

namespace {

constexpr VariableId CharGlobals[5] = {-1, V::p1_char, V::p2_char, V::p3_char, V::p4_char};
constexpr VariableId CustomVars[5] = {-1, V::p1_custom, V::p2_custom, V::p3_custom, V::p4_custom};

void Join(Ctx& c, int32_t pad)
{
    Builtin& debug = KWL_BUILTIN("show_debug_message");
    CallBuiltin(c, debug, {Val("hot joining!")});
    const Val text = Val("p") + String(Get(c, V::player_id)) + Val(" hot joined with gamepad ") + String(Val(pad + 1)) +
                     Val("!");
    CallBuiltin(c, debug, {text});
    Set(c, V::ai_on, 0);
    SetGlobal(V::gp_w, 0, pad, Get(c, V::player_id) - Val(1));
    Set(c, V::controller_id, pad);
    if (Is(GetGlobal(V::is_ps4), 1))
        PlayOn(c, GetOf(Obj::obj_ctrlp, V::emit, ArrayIndex_Make(0, pad)), Snd::snd_slotmachine_ding, 1);
    if (Is(GetGlobal(V::capturemode), 0)) {
        Set(c, V::animal_choose, Get(c, V::player_id) + Val(1));
        Set(c, V::customization, 0);
        const Val taken = GetOf(Obj::obj_ctrl, V::animal_taken, ArrayIndex_Make(0, Int(Get(c, V::animal_choose))));
        if (!Is(taken, 0)) {
            if (Lt(Num(c, V::animal_choose), Num(GetOf(Obj::obj_ctrl, V::animal_choose_number))))
                Set(c, V::animal_choose, Get(c, V::animal_choose) + Val(1));
            else
                Set(c, V::animal_choose, 2);
        }
        const int32_t slot = Int(Get(c, V::player_id));
        if (slot >= 1 && slot <= 4) {
            SetGlobal(CharGlobals[slot], Get(c, V::animal_choose) - Val(1));
            SetOn(Obj::obj_ctrlp, CustomVars[slot], Get(c, V::customization));
        }
    }
    CallScript(c, Scr::scr_player_assign_models, {});
    Set(c, V::just_joined_fd, 1);
    SetOn(Obj::obj_ctrl, V::just_joined_fd, 1);
    SetOn(Obj::obj_ctrl, V::just_joined_plyr, Get(c, V::player_id));
    for (int k = 0; k < 5; ++k) {
        const Val dx = Random(c, 40);
        const Val dy = Random(c, 40);
        const int32_t sparkle = InstanceCreate(c, X(c) - 20 + dx.real(), Y(c) - 20 + dy.real(), Obj::obj_flashy);
        SetOn(sparkle, V::z, 0);
    }
}

}  // namespace

// A computer-controlled slot is taken over by any free pad whose Start was
// pressed this step; the scan goes on after a join.
void HotJoin(Ctx& c)
{
    c.At(204);
    if (!Is(c, V::ai_on, 1)) return;
    for (int32_t pad = 0; pad < 4; ++pad) {
        Set(c, V::i, pad);
        if (PadPressed(c, Val(pad), GpStart) && Is(GetGlobal(V::gp_w, 0, pad), -1)) Join(c, pad);
    }
    Set(c, V::i, 4);
}

void JoinedFade(Ctx& c)
{
    c.At(205);
    const Val fade = Get(c, V::just_joined_fd);
    if (Above(fade, 0.01))
        Set(c, V::just_joined_fd, CallBuiltin(c, KWL_BUILTIN("lerp"), {fade, Val(0), Val(0.05)}));
    else
        Set(c, V::just_joined_fd, 0);
}

}  // namespace player::step
