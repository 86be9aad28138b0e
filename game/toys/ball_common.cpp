// The balls' shared rules (see ball_common.h).
#include "game/toys/ball_common.h"

namespace kwl {

const BallKind& Ball_Soccer()
{
    static const BallKind k{"soccerball", 9,  9.5, 1, 0.05, false, false, V::sfx7, Snd::snd_tetherhit, 16,
                            14,           4,  false, V::mdl_soccerball, V::tex_soccerball};
    return k;
}

const BallKind& Ball_Basket()
{
    static const BallKind k{"basketball", 12, 12.5, 2.5, 0.08, true, true, V::sfx1, Snd::snd_fist_swing, 9,
                            16,           1,  true,  V::mdl_basketball, V::tex_basketball};
    return k;
}

void Ball_Create(Ctx& c, const BallKind& k)
{
    Set(c, V::pid, -1);
    Set(c, V::onplayer, 0);
    Set(c, V::on_toggle, 0);
    Set(c, V::fd, 0);
    Set(c, V::z, 9);
    Set(c, V::drop, 0);
    Set(c, V::mdl, GetOf(Obj::obj_ctrlp, k.model));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, k.texture));
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_red2));
    Set(c, V::rot, 0);
    Set(c, V::fast, 0);
}

// Item 2 of the Step: the nearest player within reach takes or puts down.
static void TakeOrPutDown(Ctx& c)
{
    const int32_t nearest = Toy_NearestPlayer(c);
    const double x = X(c);
    const double y = Y(c);
    bool inReach = false;
    bool pressed = false;
    Val player;
    for (With w(c, nearest); w; w.Next()) {
        if (!Lt(PointDistance(c, X(c), Y(c), x, y), TakeReach)) continue;
        inReach = true;
        pressed = Toy_TakePressed(c);
        player = GetB(c, KWL_BVAR("id"));
    }
    if (!inReach) return;
    if (Is(Get(c, V::onplayer), 0)) {
        Set(c, V::on_toggle, 1);
        if (pressed) {
            Set(c, V::pid, player);
            Set(c, V::onplayer, 1);
        }
    } else {
        Set(c, V::on_toggle, 0);
        if (pressed) {
            Set(c, V::pid, -1);
            Set(c, V::onplayer, 0);
        }
    }
}

static void Fall(Ctx& c, const BallKind& k)
{
    const double z = GetReal(c, V::z);
    const double drop = GetReal(c, V::drop);
    if (Gt(z, k.restHeight)) {
        Set(c, V::z, z + drop * 4);
        Set(c, V::drop, drop - k.gravity);
    } else if (k.bounces && Lt(drop, -1)) {
        Set(c, V::z, 12.5);
        Set(c, V::drop, drop * -0.5);
        const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
        const Val pitch = Val(0.9) + Random(c, 0.2);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
        PlayOn(c, emitter, Snd::snd_bodyhit);
    } else {
        Set(c, V::z, k.restHeight);
        Set(c, V::drop, 0);
    }
}

static void CarryOrKick(Ctx& c, const BallKind& k)
{
    const int32_t carrier = Get(c, V::pid).i32();
    const double threshold = 20 * (1 - 0.5 * GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(1, 2)).real());
    if (Lt(GetOf(carrier, V::sprint_timer).real(), threshold)) {
        const double footmove = GetOf(carrier, V::footmove).real();
        const double length = std::fabs(footmove * 3) + 26;
        const double dir = -GetOfB(carrier, KWL_BVAR("phy_rotation")).real();
        SetB(c, KWL_BVAR("phy_position_x"), GetOfB(carrier, KWL_BVAR("x")).real() + LengthdirX(length, dir));
        SetB(c, KWL_BVAR("phy_position_y"), GetOfB(carrier, KWL_BVAR("y")).real() + LengthdirY(length, dir));
        SetB(c, KWL_BVAR("phy_speed_x"), GetB(c, KWL_BVAR("phy_speed_x")).real() * 0.5);
        SetB(c, KWL_BVAR("phy_speed_y"), GetB(c, KWL_BVAR("phy_speed_y")).real() * 0.5);
        if (!k.dribbles) {
            Set(c, V::z, std::fabs(footmove * 1.5) + 9);
        } else if (Gt(GetReal(c, V::z), 12)) {
            Set(c, V::z, GetReal(c, V::z) + GetReal(c, V::drop) * 4);
            Set(c, V::drop, GetReal(c, V::drop) - 0.08);
        } else {
            Set(c, V::z, 12.5);
            Set(c, V::drop, 1);
        }
        return;
    }
    Set(c, V::onplayer, 0);
    Set(c, V::fast, 1);
    Set(c, V::z, k.kickZ);
    Set(c, V::drop, k.kickDrop);
    Toy_PlayUnlessPlaying(c, k.kickEmitter, k.kickSound);
    const double heading = -GetB(c, KWL_BVAR("phy_rotation")).real();
    ApplyImpulse(c, X(c), Y(c), LengthdirX(25, heading), LengthdirY(25, heading));
}

void Ball_Step(Ctx& c, const BallKind& k)
{
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(1);
    TakeOrPutDown(c);
    c.At(2);
    // A carrier that no longer exists drops the ball where it is, rather
    // than pulling it to the room's corner.
    if (Is(Get(c, V::onplayer), 1) && !InstanceExists(c, Get(c, V::pid).i32())) {
        Set(c, V::pid, -1);
        Set(c, V::onplayer, 0);
    }
    if (Is(Get(c, V::onplayer), 1))
        CarryOrKick(c, k);
    else
        Fall(c, k);
    c.At(3);
    Set(c, V::rot, GetReal(c, V::rot) - GetB(c, KWL_BVAR("phy_speed")).real() * 4);
    c.At(4);
    if (Gt(GetReal(c, V::fast), 0)) {
        Set(c, V::fast, GetReal(c, V::fast) - 0.0125);
        Set(c, V::my_tex_glow, Toy_GlowTexture(c));
        const double fast = GetReal(c, V::fast);
        if (Gt(fast, 0.25) && InstanceExists(c, Obj::obj_enemy)) {
            const double x = X(c);
            const double y = Y(c);
            Set(c, V::target, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_enemy}));
            const int32_t target = Get(c, V::target).i32();
            const double tx = GetOfB(target, KWL_BVAR("x")).real();
            const double ty = GetOfB(target, KWL_BVAR("y")).real();
            if (Lt(PointDistance(c, x, y, tx, ty), 100 * fast))
                ApplyImpulse(c, x, y, (tx - x) * fast, (ty - y) * fast);
        }
    }
    c.At(8);
    const double vx = GetB(c, KWL_BVAR("phy_speed_x")).real();
    const double vy = GetB(c, KWL_BVAR("phy_speed_y")).real();
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, 0, 0, vx, vy));
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    c.At(10);
    const double fd = GetReal(c, V::fd);
    if (Is(Get(c, V::on_toggle), 1)) {
        if (Lt(fd, 1)) Set(c, V::fd, fd + 0.1);
    } else if (Gt(fd, 0)) {
        Set(c, V::fd, 0);
    }
    Set(c, V::on_toggle, 0);
}

void Ball_Destroy(Ctx& c, const BallKind& k)
{
    if (Is(GetOf(Obj::obj_ctrl, V::anticlip7), 0)) {
        const Val emitter = GetOf(Obj::obj_ctrl, V::sfx7);
        const Val pitch = Val(0.9) + Random(c, 0.2);
        CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
        PlayOn(c, emitter, Snd::snd_box_break);
        SetOn(Obj::obj_ctrl, V::anticlip7, 1);
        SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 7);
    }
    c.At(6);
    const double x = X(c);
    const double y = Y(c);
    const Val tex = Get(c, V::tex);
    for (int32_t i = 0; i < k.shards; ++i) {
        const int32_t shard = InstanceCreate(c, x, y, Obj::obj_woodshard).i32();
        SetOn(shard, V::tex, tex);
    }
    c.At(9);
    const Val dy = Random(c, 2);
    const Val dx = Random(c, 2);
    const int32_t pickup = InstanceCreate(c, x + (dx.real() - 1) * 20, y + (dy.real() - 1) * 20, Obj::obj_pickup).i32();
    for (With w(c, pickup); w; w.Next()) {
        const Val ix = Random(c, 2);
        const Val iy = Random(c, 2);
        ApplyImpulse(c, X(c), Y(c), (ix.real() - 1) * 100, (iy.real() - 1) * 100);
    }
}

void Ball_Draw(Ctx& c, const BallKind& k)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    Toy_Shadow(c, 12);
    c.At(6);
    const double fd = GetReal(c, V::fd);
    const double z = GetReal(c, V::z);
    if (Gt(fd, 0) && Is(Get(c, V::fast), 0)) Toy_Prompt(c, fd, z);
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {0});
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, -z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {Get(c, V::rot)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    c.At(19);
    if (k.modelLit) CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl), x, y, z, Get(c, V::tex)});
    if (k.modelLit) CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(22);
    const double fast = GetReal(c, V::fast);
    if (Gt(fast, 0)) {
        const double r = k.glowRadius;
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fast});
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"),
                    {x - r, y - r, z - r, x + r, y + r, z + r, Get(c, V::my_tex_glow), k.glowRepeat, k.glowRepeat, 16});
        CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
        CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    }
    c.At(29);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}

void Ball_BounceBoost(Ctx& c)
{
    const double s = GetB(c, KWL_BVAR("phy_speed")).real();
    Toy_PushFromContact(c, s * 10);
}

bool Ball_StrikeEnemy(Ctx& c, bool boss)
{
    if (!Gt(GetReal(c, V::fast), 0.25)) return false;
    if (boss) Set(c, V::fast, 0);
    return Toy_StrikeEnemy(c, 30, 4000);
}

void Ball_DashKick(Ctx& c, const BallKind& k)
{
    if (!Toy_DashHits(GetOther(c, V::dead), GetOther(c, V::sprint_timer))) return;
    Set(c, V::onplayer, 0);
    Set(c, V::fast, 1);
    Set(c, V::z, k.kickZ);
    Set(c, V::drop, k.kickDrop);
    const double x = X(c);
    const double y = Y(c);
    const double px = GetOtherB(c, KWL_BVAR("x")).real();
    const double py = GetOtherB(c, KWL_BVAR("y")).real();
    ApplyImpulse(c, x, y, (x - px) * 25, (y - py) * 25);
    Toy_PlayUnlessPlaying(c, k.kickEmitter, Snd::snd_tetherhit);
}

}  // namespace kwl
