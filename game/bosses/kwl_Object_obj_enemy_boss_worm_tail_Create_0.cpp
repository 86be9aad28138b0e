// obj_enemy_boss_worm_tail Create: one segment of the worm's tail, jointed to
// its leader (the head for the first, else the segment made just before) and
// making the next one 60 units behind until six exist. The sixth is the tail
// end, the only one with health a weapon can empty.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::drawstuff, 0);
    Set(c, V::hp, 99999);
    Set(c, V::max_hp, Get(c, V::hp));
    Set(c, V::spd, 10);
    Set(c, V::size, 20);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Model(V::tex_enemy_dragon));
    Set(c, V::my_mdl, Model(V::mdl_enemy_dragon_boss_body));
    Set(c, V::z, 0);
    Set(c, V::hurt_ht, 0);
    Set(c, V::height, 0.6);
    Set(c, V::born_fd, 0);
    Set(c, V::born, 0);
    Set(c, V::dead_snd, 0);
    Set(c, V::hitmove_fd, 0);
    Set(c, V::shoot_now2, 0);
    Set(c, V::stomping, 1);
    Set(c, V::target_rot, Random(c, 360));
    Set(c, V::thaw_rt, 0.08);
    Set(c, V::amend, 0);
    c.At(3);
    Set(c, V::numb, InstanceNumber(c, Obj::obj_enemy_boss_worm_tail));
    c.At(4);
    if (Is(Get(c, V::numb), 1))
        Set(c, V::connect_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_enemy_boss_worm}));
    else
        Set(c, V::connect_id,
            CallScript(c, Scr::instance_nth_nearest, {X(c), Y(c), Obj::obj_enemy_boss_worm_tail, 2}));
    c.At(5);
    if (Is(Get(c, V::numb), 6)) {
        Set(c, V::bg, Texture(c, Bg::bg_red2));
        Set(c, V::drawstuff, 1);
        Boss_WaveHealth(c, 30, 30, 40, 50);
        Set(c, V::max_hp, Get(c, V::hp));
        Set(c, V::size, 30);
        Set(c, V::amend, 1);
        // Every head learns of the new tail end; without a head nothing is told.
        const Val tailEnd = SelfId(c);
        for (With w(c, Obj::obj_enemy_boss_worm); w; w.Next()) Set(c, V::end_id, tailEnd);
    }
    c.At(6);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 10, 0.1, 10, 5, 0.1});
    c.At(7);
    SetB(c, KWL_BVAR("phy_rotation"), -90);
    SetAlarm(c, 3, 10);
    Set(c, V::tl_scl, 1);
    c.At(8);
    const int32_t leader = Get(c, V::connect_id).i32();
    const Val lx = GetOfB(leader, KWL_BVAR("x"));
    const Val ly = GetOfB(leader, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("physics_joint_revolute_create"),
                {SelfId(c), Get(c, V::connect_id), lx, ly, 0, 0, 0, 0, 0, 0, 0});
    c.At(9);
    if (!Gt(InstanceNumber(c, Obj::obj_enemy_boss_worm_tail), 5))
        InstanceCreate(c, X(c), Y(c) + 60, Obj::obj_enemy_boss_worm_tail);
}
