// scr_load_enemies_bkup: the older loader of the enemy models and textures,
// all in one call, the textures fetched between the models. Nothing calls it
// since the stepwise loader took its place.
#include "game/models/model_batch.h"
#include "game/models/texture_fetch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

const Stmt rows[] = {
    F(V::mdl_enemy_robo_top, "Enemy\\robo_upperBody_1.d3d"),
    F(V::mdl_enemy_robo_bottom, "Enemy\\robo_legs.d3d"),
    T(V::tex_enemy_robo, 136),
    F(V::mdl_enemy_abehead, "Enemy\\abeHead.d3d"), T(V::tex_abehead, 135),
    F(V::mdl_enemy_abefoot, "Enemy\\abeFoot.d3d"),
    F(V::mdl_enemy_abeaxe, "Enemy\\abesaxe.d3d"),
    F(V::mdl_enemy_wizard_headandbook, "Enemy\\wizard_headandbook.d3d"),
    F(V::mdl_enemy_wizard_chest, "Enemy\\wizard_chest.d3d"), T(V::tex_wizard, 148),
    N(V::mdl_wiz_bullet), Shape(Op::Block, V::mdl_wiz_bullet, {-6, -6, -6, 6, 6, 6, 1, 1}),
    F(V::mdl_enemy_lunchlady, "Enemy\\LunchLady_HeadandBody.d3d"), T(V::tex_enemy_lunchlady, 150),
    F(V::mdl_enemy_lunchlady_ladle, "Enemy\\LunchLady_Ladle.d3d"),
    // The ghost was the deer head once; nothing reads this model any more.
    F(V::mdl_enemy_ghost, "PlayerParts\\heads\\deerHead.d3d"), T(V::tex_enemy_ghost, 23),
    T(V::tex_enemy_dragon, 170),
    F(V::mdl_enemy_dragon_body, "Enemy\\Dragon_Torso.d3d"),
    F(V::mdl_enemy_dragon_feet, "Enemy\\Dragon_Feet.d3d"),
    F(V::mdl_enemy_dragon_head_top, "Enemy\\Dragon_HeadTop.d3d"),
    F(V::mdl_enemy_dragon_head_bottom, "Enemy\\Dragon_LowerJaw.d3d"),
    F(V::mdl_enemy_dragon_boss_head, "Enemy\\Dragon_HeadTop_Boss.d3d"),
    F(V::mdl_enemy_dragon_boss_jaw, "Enemy\\Dragon_LowerJaw_Boss.d3d"),
    F(V::mdl_enemy_dragon_boss_body, "Enemy\\DragonTorsoOnly_Boss.d3d"),
    F(V::mdl_enemy_dragon_boss_weakbody, "Enemy\\dragonWeakSpot_Boss.d3d"),
    T(V::tex_enemy_alien, 167),
    F(V::mdl_enemy_alien_body, "Enemy\\Alien_Torso.d3d"),
    F(V::mdl_enemy_alien_head, "Enemy\\Alien_Head.d3d"),
    F(V::mdl_enemy_alien_leftfoot, "Enemy\\Alien_LeftFoot.d3d"),
    F(V::mdl_enemy_alien_rightfoot, "Enemy\\Alien_RightFoot.d3d"),
    F(V::mdl_enemy_alien_lefthand, "Enemy\\Alien_LeftHand.d3d"),
    F(V::mdl_enemy_alien_righthand, "Enemy\\Alien_Gun.d3d"),
    F(V::mdl_enemy_alien_full, "Enemy\\Alien_Full.d3d"),
    N(V::mdl_enemy_dodgeball), Shape(Op::Ellipsoid, V::mdl_enemy_dodgeball, {-16, -16, 10, 16, 16, 42, 1, 1, 16}),
    T(V::tex_enemy_dodgeball, 36),
    F(V::mdl_enemy_footminion, "Enemy\\FootMinion.d3d"),
    F(V::mdl_enemy_footminion_r, "Enemy\\FootMinion_r.d3d"),
    T(V::tex_enemy_footminion, 184), T(V::tex_enemy_footminion2, 185), T(V::tex_enemy_footminion3, 183),
    F(V::mdl_enemy_footminion_big, "Enemy\\FootMinionBig.d3d"),
    F(V::mdl_enemy_snowman_body, "Enemy\\snowman_chestandarms.d3d"),
    F(V::mdl_enemy_snowman_head, "Enemy\\snowman_head.d3d"),
    F(V::mdl_enemy_snowman_hat, "Enemy\\snowman_hat.d3d"),
    F(V::mdl_enemy_snowman_base, "Enemy\\snowman_base2.d3d"), T(V::tex_enemy_snowman, 186),
    F(V::mdl_enemy_ninja_upperbody, "Enemy\\ninja_UpperBody.d3d"),
    F(V::mdl_enemy_ninja_feet, "Enemy\\ninjaFeet.d3d"),
    F(V::mdl_enemy_ninja_sword, "Enemy\\ninjaSword.d3d"), T(V::tex_ninja, 228),
};

}  // namespace

RValue& kwl_Script_scr_load_enemies_bkup(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_load_enemies_bkup");
    ReturnZero(result);
    c.At(1);
    FetchTexturesMessage(c, "loading enemy models ");
    c.At(2);
    Table_Run(c, TableOf(rows));
    c.At(3);
    FetchTexturesMessage(c, "LOADED enemy models ");
    return result;
}
