// The player's contacts: a fresh dash (or a skateboard trick) knocks enemies
// back and hurts them, enemies hurt the player on contact, the superpowers
// PUSHY, HIGH FEVER and CHEST BUMP act, riders are knocked off their boards,
// scenery sounds a bump and pushes back, and a stuck bot places a detour.
#include "game/player/player_collisions.h"

using namespace kwl;

namespace player::collide {

namespace {

constexpr int32_t DoubleDash = 1;
constexpr int32_t HighFever = 16;
constexpr int32_t ChestBump = 24;
constexpr int32_t Pushy = 40;
constexpr int32_t LightUpShoes = 34;

double DashScale() { return 1 - 0.5 * DreamValue(DoubleDash); }

double OtherReal(Ctx& c, BuiltinVar& v)
{
    Val r;
    Variable_GetById(Obj_(c.other), v.Id(), ARRAY_INDEX_NONE, r.raw());
    return Num(r);
}
int32_t OtherId(Ctx& c) { return int32_t(OtherReal(c, KWL_BVAR("id"))); }

// An impulse on the enemy away from the player, scaled.
void PushEnemy(Ctx& c, int32_t enemy, double px, double py, double scale)
{
    for (With w(c, enemy); w; w.Next()) {
        const double ex = X(c);
        const double ey = Y(c);
        ApplyImpulse(c, ex, ey, (ex - px) * scale, (ey - py) * scale);
    }
}

void HitEnemy(Ctx& c, int32_t enemy, double damage, bool ignite)
{
    for (With w(c, enemy); w; w.Next()) {
        Set(c, V::hitflash, 1);
        if (ignite) Set(c, V::onfire, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(damage));
        CallScript(c, Scr::scr_enem_kill, {});
    }
}

// A loose board left behind with the rider's velocity times `speed`.
void DropBoard(Ctx& c, double speed)
{
    Set(c, V::sk8ing, 0);
    const Val vx = GetB(c, KWL_BVAR("phy_linear_velocity_x"));
    const Val vy = GetB(c, KWL_BVAR("phy_linear_velocity_y"));
    const int32_t board = InstanceCreate(c, X(c), Y(c), Obj::obj_skateboard);
    for (With w(c, board); w; w.Next()) {
        const Val spin = Random(c, 2);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {(spin - Val(1)) * Val(10000)});
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), vx * Val(speed));
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), vy * Val(speed));
    }
}

}  // namespace

void Enemy(Ctx& c, EnemyKind kind)
{
    if (!Is(c, V::dead, 0)) return;
    const int32_t enemy = OtherId(c);
    const double px = X(c);
    const double py = Y(c);
    c.At(1);
    if (Gt(Num(c, V::sprint_timer), 24 * DashScale()) || Is(c, V::sk8_flipping, 1)) {
        PushEnemy(c, enemy, px, py, 25);
        HitEnemy(c, enemy, 1 + 2 * Num(c, V::sk8_flipping), false);
        if (DreamActive(Pushy)) {
            PushEnemy(c, enemy, px, py, 30);
            CallScript(c, Scr::scr_explode_dmg_nofire, {Val(0), Val(50), Val(70)});
        }
    }
    c.At(2);
    if (Is(c, V::ai_on, 1)) {
        const double ex = OtherReal(c, KWL_BVAR("x"));
        const double ey = OtherReal(c, KWL_BVAR("y"));
        ApplyImpulse(c, px, py, (px - ex) * 10, (py - ey) * 10);
        const Val coin = Random(c, 1);
        if (Above(coin, 0.5)) {
            const double away = Num(CallBuiltin(c, KWL_BUILTIN("point_direction"), {Val(px), Val(py), Val(ex), Val(ey)}));
            Set(c, V::move_rot, 180 - away);
            SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::move_rot));
            CallScript(c, Scr::scr_player_sprint, {});
        }
    }
    c.At(3);
    if (Is(c, V::sk8ing, 1) && Is(c, V::sk8_flipping, 0)) DropBoard(c, 2);
    if (kind == EnemyKind::Ghost) return;
    c.At(4);
    bool contact = true;
    if (kind == EnemyKind::FootMinion) {
        contact = Above(GetOther(c, V::lunge), 0.1);
        if (contact) SetOther(c, V::go_delay, Val(1));
    }
    if (contact) {
        const bool soft = Gt(Num(c, V::swordisspinning), 0) || Is(c, V::weapon, LightUpShoes);
        CallScript(c, Scr::scr_player_hurt, {Val(soft ? 4 : 11)});
    }
    c.At(5);
    if (DreamActive(HighFever) && Lt(Num(c, V::hp), Num(c, V::max_hp) * 0.4)) {
        PushEnemy(c, enemy, px, py, 15);
        HitEnemy(c, enemy, kind == EnemyKind::FootMinion ? 1 : 2, true);
    }
}

void Scenery(Ctx& c, bool breakable)
{
    c.At(1);
    if (Gt(GetBReal(c, KWL_BVAR("phy_speed")), 0.8) && Is(c, V::anticlip5, 0)) {
        const Val sfx3 = GetOf(Obj::obj_ctrl, V::sfx3);
        const Val spread = Random(c, 0.1);
        EmitterPitch(c, sfx3, Val(0.95) + spread);
        PlayOn(c, sfx3, Snd::snd_bodyhit, 0);
        Set(c, V::anticlip5, 1);
        SetAlarm(c, 5, 45);
    }
    const double cx = GetBReal(c, KWL_BVAR("phy_collision_x"), 0);
    const double cy = GetBReal(c, KWL_BVAR("phy_collision_y"), 0);
    c.At(2);
    if (!breakable) ApplyImpulse(c, X(c), Y(c), (X(c) - cx) * 10, (Y(c) - cy) * 10);
    c.At(3);
    if (Is(c, V::ai_on, 1)) {
        if (breakable) {
            const Val chance = Random(c, 1);
            if (Above(chance, 0.9)) {
                Builtin& direction = KWL_BUILTIN("point_direction");
                const Val toMe = CallBuiltin(c, direction, {Val(cx), Val(cy), Val(X(c)), Val(Y(c))});
                SetB(c, KWL_BVAR("phy_rotation"), Val(180) - toMe);
                Set(c, V::shoot_rot, CallBuiltin(c, direction, {Val(cx), Val(cy), Val(X(c)), Val(Y(c))}));
                for (int k = 0; k < 5; ++k) CallScript(c, Scr::scr_shoot, {});
                CallScript(c, Scr::scr_player_sprint, {});
                CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {Val("ai fence sitch")});
            }
        }
        if (Gt(Num(c, V::ai_slowfortoolong), 0.5) && Is(c, V::waypoint_id, -1)) {
            // The detour lies at the contact point mirrored through the player.
            Set(c, V::ai_moveaway_x, X(c) - cx);
            Set(c, V::ai_moveaway_y, Y(c) - cy);
            Set(c, V::ai_ihitthis, OtherId(c));
            const int32_t waypoint = InstanceCreate(c, X(c) + Num(c, V::ai_moveaway_x),
                                                    Y(c) + Num(c, V::ai_moveaway_y), Obj::obj_waypoint);
            SetOn(waypoint, V::target, GetB(c, KWL_BVAR("id")));
            SetOn(waypoint, V::ihitthis, Get(c, V::ai_ihitthis));
            Set(c, V::waypoint_id, waypoint);
        }
    }
    c.At(4);
    if (breakable && Is(c, V::dead, 0) && Gt(Num(c, V::sprint_timer), 20 * DashScale())) {
        const int32_t target = OtherId(c);
        for (With w(c, target); w; w.Next()) {
            Set(c, V::hp, Get(c, V::hp) - Val(12));
            if (!Gt(Num(c, V::hp), 0)) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        }
    }
}

void Teammate(Ctx& c)
{
    if (!Is(c, V::dead, 0) || !Gt(Num(c, V::sprint_timer), 24 * DashScale())) return;
    c.At(1);
    if (DreamActive(ChestBump) && Is(c, V::chest_bump_cooldown, 0)) {
        Blast(c, Obj::obj_explosion, 90);
        Blast(c, Obj::obj_implosion, 75);
        Set(c, V::chest_bump_cooldown, 1);
        CallScript(c, Scr::scr_explode_dmg, {Val(18), Val(90), Val(38)});
        BlastSound(c);
    }
    c.At(2);
    const int32_t mate = OtherId(c);
    for (With w(c, mate); w; w.Next())
        if (Is(c, V::sk8ing, 1) && Is(c, V::sk8_flipping, 0)) DropBoard(c, 1.5);
}

}  // namespace player::collide
