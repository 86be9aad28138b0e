// obj_enemy_boss_worm_tail Step: the segment's birth and burst, its hit
// jolt and shared upkeep, and its six-step death that sends the head fleeing.
// Only the tail end shows burning and hit colours.
#include "game/bosses/boss_common.h"

using namespace kwl;

namespace {

void Dying(Ctx& c)
{
    for (With w(c, Obj::obj_enemy_boss_worm); w; w.Next()) Set(c, V::runaway, 1);
    if (Is(Get(c, V::dead_snd), 0)) {
        Set(c, V::dead_snd, 1);
        Enemy_Sfx4(c, Snd::snd_wormtaildie, 1);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, -240000, 0});
    }
    if (Gt(Random(c, 1).real(), 0.85)) {
        const Val a = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        const Val b = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, a * Val(800), b * Val(800)});
        const Val t = CallBuiltin(c, KWL_BUILTIN("choose"), {-1, 1});
        CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {t * Val(800)});
        const Scatter p1 = Boss_Scatter(c, X(c), Y(c), 200);
        const Val z1 = Random(c, 40) + Val(20);
        Boss_Blast(c, Obj::obj_implosion, p1.x, p1.y, 30, z1);
        const Scatter p2 = Boss_Scatter(c, X(c), Y(c), 200);
        const Val z2 = Random(c, 40) + Val(20);
        Boss_Blast(c, Obj::obj_explosion, p2.x, p2.y, 20, z2);
    }
    InstanceCreate(c, X(c), Y(c), Obj::obj_flame_expl);
    const bool smoke = Gt(Random(c, 1).real(), 0.5);
    if (smoke) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
    if (Above(Get(c, V::height), 0.1))
        Set(c, V::height, Get(c, V::height) - Val(0.1));
    else
        InstanceDestroy(c);
}

void ClampHealth(Ctx& c)
{
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), 0, Get(c, V::max_hp)}));
}

}  // namespace

void kwl_Object_obj_enemy_boss_worm_tail_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    Enemy_TakePhysicsPosition(c);
    ClampHealth(c);
    const bool tailEnd = Is(Get(c, V::amend), 1);
    if (!tailEnd && Is(Get(c, V::onfire), 1)) Set(c, V::onfire, 0);
    c.At(5);
    if (Is(Get(c, V::born), 0)) {
        if (Below(Get(c, V::born_fd), 1))
            Boss_Materialise(c, false, false);
        else
            Boss_Arrive(c, false);
    } else if (Is(Get(c, V::born), 1)) {
        Boss_HitJolt(c, 0.9, -1, 1, 180000);
        CallScript(c, Scr::scr_enemy_step_bosswiz, {});
        if (!Is(Get(c, V::amend), 1)) Set(c, V::mdl_col, 16777215);
        if (Is(Get(c, V::dead), 1)) Dying(c);
    }
    c.At(6);
    Enemy_GivePhysicsPosition(c);
    ClampHealth(c);
}
