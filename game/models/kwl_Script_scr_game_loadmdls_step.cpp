// scr_game_loadmdls_step: loads the game's models a small batch per call so
// the menu keeps running behind the loading bar. prog_step picks the phase;
// within phases 1 to 6 progress picks the batch (base of the phase + k).
// The batches are data: tables walked by the loaders' one routine, in the
// order the models must be created, loaded and counted.
#include "game/kwl/kwl.h"
#include "game/models/model_batch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

// Phase 1, world (base 0). Batches not listed are empty: the counts of the
// batch before them step progress over their values.
const Stmt world[] = {
    B(0), P("AAAY STARTING PROGRESS room0"), AddProgress,
    B(1), F(V::mdl_house, "WorldStuff\\house2.d3d"), C,
    B(2), F(V::mdl_house_m, "WorldStuff\\house2_m.d3d"), C,
    B(3), F(V::mdl_stopsign, "WorldStuff\\stopSign.d3d"), F(V::mdl_bridge, "WorldStuff\\bridge.d3d"), C, C,
    B(5), F(V::mdl_bridge45, "WorldStuff\\bridge45.d3d"), C,
          F(V::mdl_beach, "WorldStuff\\beachTemp2.d3d"),
          N(V::mdl_sandbox),
          Shape(Op::Block, V::mdl_sandbox, {-128, -96, 0, -128 + 3, 96, 5, 1, 1}),
          Shape(Op::Block, V::mdl_sandbox, {-128, 96, 0, 128, 96 - 3, 5, 1, 1}),
          Shape(Op::Block, V::mdl_sandbox, {128 - 3, -96, 0, 128, 96, 5, 1, 1}),
          Shape(Op::Block, V::mdl_sandbox, {-128, -96, 0, 128, -96 + 3, 5, 1, 1}), C,
          F(V::mdl_watertower, "WorldStuff\\watertower.d3d"), C,
    B(8), F(V::mdl_tollbooth, "WorldStuff\\ticketBooth.d3d"), C,
    B(9), F(V::mdl_tollbooth_barrier, "WorldStuff\\ticketBooth_blockade.d3d"), C,
          F(V::mdl_skateboard, "WorldStuff\\skateboard.d3d"), C,
    B(11), F(V::mdl_mailbox, "WorldStuff\\mailbox.d3d"), C, F(V::mdl_barrier, "WorldStuff\\concreteBarrier.d3d"), C,
    B(13), F(V::mdl_forestShrub, "WorldStuff\\forestShrub.d3d"), C,
    B(14), F(V::mdl_bugtoy_top, "WorldStuff\\bumblebee_top_and_spring.d3d"),
           F(V::mdl_bugtoy_base, "WorldStuff\\bumblebee_base.d3d"), C,
    B(15), F(V::mdl_merrygoround, "WorldStuff\\merryGoRound.d3d"), C,
    B(16), F(V::mdl_soccerball, "WorldStuff\\SoccerBall.d3d"), C,
    B(17), AddProgress,
    B(18), F(V::mdl_logcabin, "WorldStuff\\logCabin.d3d"), C,
    B(19), F(V::mdl_campfire, "WorldStuff\\campFire.d3d"), C,
    B(20), F(V::mdl_tent, "WorldStuff\\tent.d3d"), C, F(V::mdl_sleepingbag, "WorldStuff\\sleepingBag.d3d"), C,
           F(V::mdl_lantern, "WorldStuff\\lantern.d3d"), C,
    B(23), F(V::mdl_mushrooms, "WorldStuff\\mushrooms.d3d"), C,
    B(24), F(V::mdl_mossyLog, "WorldStuff\\mossyLog.d3d"), C,
    B(25), F(V::mdl_logSeat, "WorldStuff\\logSeat.d3d"), C, F(V::mdl_forestedge1, "WorldStuff\\forestedge3.d3d"), C,
    B(27), F(V::mdl_schoolfacade, "WorldStuff\\schoolFacade.d3d"), C,
    B(28), F(V::mdl_schoolfacade1, "WorldStuff\\schoolFacade1.d3d"), C,
    B(29), F(V::mdl_schoolfacade2, "WorldStuff\\schoolFacade2.d3d"), C,
    B(30), F(V::mdl_schoolfacade3, "WorldStuff\\schoolFacade3.d3d"), C, F(V::mdl_tallfence, "WorldStuff\\metalFence.d3d"), C,
    B(32), F(V::mdl_bballhoop, "WorldStuff\\basketballHoop.d3d"), C,
    B(33), F(V::mdl_basketball, "WorldStuff\\basketball.d3d"), C,
           N(V::mdl_tetherball), Shape(Op::Ellipsoid, V::mdl_tetherball, {-16, -16, -16, 16, 16, 16, 1, 1, 16}), C,
    B(35), F(V::mdl_junglegym, "WorldStuff\\jungleGym.d3d"), C,
    B(36), F(V::mdl_swingSeat, "WorldStuff\\swingSeat.d3d"), C, F(V::mdl_swingSet, "WorldStuff\\swingSet.d3d"), C,
    B(38), F(V::mdl_schoolBus, "WorldStuff\\schoolBus.d3d"), C,
    B(39), F(V::mdl_flagpole, "WorldStuff\\flagPole.d3d"), C, F(V::mdl_schooltable, "WorldStuff\\outsideSchoolTable.d3d"), C,
    B(41), F(V::mdl_bleachers, "WorldStuff\\bleachers.d3d"), C,
    B(42), F(V::mdl_mountains3, "WorldStuff\\mountains3.d3d"), C, AddStep,
};

// Phase 2, extra world (base prog_world_offset).
const Stmt extraWorld[] = {
    B(1), P("AAAY STARTING PROGRESS extra world"), F(V::mdl_tree, "WorldStuff\\tree.d3d"), C,
    B(2), F(V::mdl_tree2, "WorldStuff\\tree2.d3d"), C, F(V::mdl_rock, "WorldStuff\\rock.d3d"), C,
          F(V::mdl_rock_big, "WorldStuff\\rockBIG.d3d"), C,
    B(5), F(V::mdl_streetlight, "WorldStuff\\streetlight.d3d"), C,
          N(V::mdl_streetlight_cone), Shape(Op::Cone, V::mdl_streetlight_cone, {-30, -30, 0, 30, 30, 166, 1, 1, 0, 64}), C,
    B(7), F(V::mdl_trashcan, "WorldStuff\\trashcan.d3d"), C,
    B(8), F(V::mdl_car, "WorldStuff\\stationWagon.d3d"), C,
    B(9), F(V::mdl_fence, "WorldStuff\\picketFence.d3d"), C, F(V::mdl_mountains, "WorldStuff\\mountains2.d3d"), C,
    B(11), F(V::mdl_mountains_m, "WorldStuff\\mountains_m.d3d"), C,
    B(12), F(V::mdl_bush, "WorldStuff\\bush.d3d"), C,
    B(13), F(V::mdl_benchwmetal, "WorldStuff\\benchWmetal.d3d"), C,
    B(14), F(V::mdl_pottedplant, "WorldStuff\\pottedplant.d3d"), F(V::mdl_pottedplant2, "WorldStuff\\potted_plant_2.d3d"), C,
    B(15), F(V::mdl_trafficcone, "WorldStuff\\trafficCone.d3d"), C, AddStep,
};

// Phase 3, misc (base prog_world_offset + prog_world_offset_2).
const Stmt misc[] = {
    B(1), P("AAAY STARTING PROGRESS misc"), F(V::mdl_present, "WorldStuff\\present.d3d"), C,
    B(2), F(V::mdl_present_balloon, "WorldStuff\\presentandballoon.d3d"), C,
    B(3), F(V::mdl_balloons, "WorldStuff\\balloons.d3d"), C,
          N(V::mdl_dashcone), Shape(Op::Cone, V::mdl_dashcone, {-14, -3, -4, 14, 3, 20, 1, 1, 0, 4}),
          F(V::mdl_shootindarrow, "Misc\\shootindArrow.d3d"), C,
    B(5), F(V::mdl_shootindarrow2, "Misc\\shootindArrow2.d3d"), C,
    B(6), F(V::mdl_helicopter, "Misc\\helicopter.d3d"), C,
    B(7), F(V::mdl_helicopterblade, "Misc\\helicopter_blade.d3d"), C,
          N(V::mdl_portaldust), Shape(Op::Ellipsoid, V::mdl_portaldust, {-11, -11, -11, 11, 11, 11, 1, 1, 4}), C,
    B(9), F(V::mdl_controller, "Misc\\controller.d3d"), C,
    B(10), F(V::mdl_doorknob, "WorldStuff\\doorKnob.d3d"), C,
    B(11), F(V::mdl_sofa, "WorldStuff\\couch.d3d"), C,
    B(12), L(353, F(V::mdl_dresser, "WorldStuff\\dresser.d3d")), L(355, C), L(356, AddStep),
};

// Phase 4, hands and weapons (base prog_world_offset + prog_world_offset_2 + 12).
const Stmt weapons[] = {
    B(1), P("AAAY STARTING PROGRESS weapons"),
          F(V::mdl_fist_r, "PlayerParts\\hands\\rightHand.d3d"), C, F(V::mdl_fist_l, "PlayerParts\\hands\\leftHand.d3d"), C,
    B(3), F(V::mdl_bearclaw_r, "PlayerParts\\hands\\bearClaw_r.d3d"), C,
    B(4), F(V::mdl_bearclaw_l, "PlayerParts\\hands\\bearClaw_l.d3d"), C, F(V::mdl_shotgun, "Weapons\\camera.d3d"), C,
    B(6), F(V::mdl_machinegun, "Weapons\\marshmellowGun.d3d"), C, F(V::mdl_sword, "Weapons\\sword.d3d"), C,
    B(8), F(V::mdl_sword_up, "Weapons\\swordUp.d3d"), C,
          N(V::mdl_sword_trail), Shape(Op::Floor, V::mdl_sword_trail, {8, -4.5, -0.5, 86, 4.5, -0.5, 1, 1}), C,
    B(10), F(V::mdl_crossbow, "Weapons\\bow.d3d"), C,
    B(11), F(V::mdl_arrow, "Weapons\\arrow.d3d"), C,
    B(12), F(V::mdl_flamethrower, "Weapons\\hairdryer.d3d"), C,
    B(13), F(V::mdl_bottlerocket, "Weapons\\bottleRocket.d3d"), C,
    B(14), F(V::mdl_bottlerocketrocket, "Weapons\\bottleRocketRocket.d3d"), C, F(V::mdl_boombox, "Weapons\\boombox.d3d"), C,
    B(16), F(V::mdl_electricguitar, "Weapons\\electricGuitar.d3d"), C, F(V::mdl_boomerang, "Weapons\\boomerang.d3d"), C,
    B(18), F(V::mdl_slingshot, "Weapons\\slingShot.d3d"), C,
           N(V::mdl_slingrock), Shape(Op::Ellipsoid, V::mdl_slingrock, {-6, -6, 0, 6, 6, 12, 1, 1, 4}), C,
    B(20), F(V::mdl_hammer, "Weapons\\hammer.d3d"), C,
    B(21), F(V::mdl_bubblegum, "Weapons\\bubbleGum.d3d"), C, F(V::mdl_waterpistol, "Weapons\\waterpistol.d3d"), C,
           N(V::mdl_waterbullet), Shape(Op::Ellipsoid, V::mdl_waterbullet, {-5, -5, -5, 5, 5, 5, 1, 1, 8}), C,
    B(24), F(V::mdl_supersoaker, "Weapons\\supersoaker.d3d"), C,
    B(25), F(V::mdl_dog, "Weapons\\dogPurse.d3d"), C,
    B(26), F(V::mdl_dogdoo, "Weapons\\dogDoo.d3d"), C,
    B(27), F(V::mdl_boxingglove_r, "Weapons\\boxingglove_right.d3d"), C,
    B(28), F(V::mdl_boxingglove_l, "Weapons\\boxingglove_left.d3d"), C,
    B(29), F(V::mdl_boxingglove_both, "Weapons\\boxingglove_both.d3d"), C,
    B(30), F(V::mdl_paperairplane, "Weapons\\paperAirplane.d3d"), C, F(V::mdl_confettipopper, "Weapons\\confettiPopper.d3d"), C,
    B(32), N(V::mdl_confettibullet), Shape(Op::Block, V::mdl_confettibullet, {-3, -0.5, -3, 3, 0.5, 3, 1, 1}), C,
           F(V::mdl_sodacan, "Weapons\\sodaCan.d3d"), C, F(V::mdl_pie, "Weapons\\pie.d3d"), C,
    B(35), F(V::mdl_firecracker, "Weapons\\firecracker.d3d"), C,
    B(36), F(V::mdl_bat, "Weapons\\baseballBat.d3d"), C,
           N(V::mdl_bat_trail), Shape(Op::Floor, V::mdl_bat_trail, {8, -4.5, -0.5, 86, 4.5, -0.5, 1, 1}), C,
    B(38), F(V::mdl_bowlingball, "Weapons\\bowlingball.d3d"), C,
    B(39), F(V::mdl_waterballoon, "Weapons\\waterballoon.d3d"), C,
    B(40), F(V::mdl_mortarlauncher, "Weapons\\mortarlauncher.d3d"), C,
    B(41), N(V::mdl_mortarshell), Shape(Op::Ellipsoid, V::mdl_mortarshell, {-10, -10, -10, 10, 10, 10, 1, 1, 8}), C,
           F(V::mdl_pillow, "Weapons\\pillow.d3d"), C,
    B(43), N(V::mdl_pillow_trail), Shape(Op::Floor, V::mdl_pillow_trail, {-25, -16, -7, 25, 16, 7, 1, 1}), C,
    B(44), F(V::mdl_cymbal, "Weapons\\cymbal_both.d3d"), C,
    B(45), F(V::mdl_cymbal_right, "Weapons\\cymbal_right.d3d"), C,
    B(46), F(V::mdl_snowball, "Weapons\\snowBall.d3d"), C,
    B(47), F(V::mdl_fastball, "Weapons\\baseBall.d3d"), C,
    B(48), F(V::mdl_toaster, "Weapons\\toaster.d3d"), C,
    B(49), F(V::mdl_toast, "Weapons\\toast.d3d"), C,
    B(50), F(V::mdl_frisbee, "Weapons\\frisbee.d3d"), C,
    B(51), F(V::mdl_pinwheel, "Weapons\\pinWheel_both.d3d"), C, F(V::mdl_pinwheelstick, "Weapons\\pinWheel_stick.d3d"), C,
           F(V::mdl_pinwheelwheel, "Weapons\\pinWheel_blades.d3d"), C,
    B(54), F(V::mdl_laserpointer, "Weapons\\laserPointer.d3d"), C,
    B(55), F(V::mdl_lightupshoes, "Weapons\\lightUpShoes_both.d3d"), C,
    B(56), F(V::mdl_lightupshoe_r, "Weapons\\lightUpShoes.d3d"), C,
    B(57), F(V::mdl_lightupshoe_l, "Weapons\\lightUpShoes.d3d"), C,
    B(58), F(V::mdl_gumballmg, "Weapons\\gumballMachinegun.d3d"), C,
           N(V::mdl_gumball_ball), Shape(Op::Ellipsoid, V::mdl_gumball_ball, {-6, -6, -6, 6, 6, 6, 1, 1, 6}), C,
    B(60), F(V::mdl_narfgun, "Weapons\\narfGun.d3d"), C,
    B(61), F(V::mdl_potatocannon, "Weapons\\potatoGun.d3d"), C,
    B(62), F(V::mdl_potato, "Weapons\\potato.d3d"), C, F(V::mdl_magnifyingglass, "Weapons\\magnifyingGlass.d3d"), C,
    B(64), F(V::mdl_footballpads, "Weapons\\footBallPads.d3d"), C,
    B(65), F(V::mdl_trumpet, "Weapons\\trumpet.d3d"), C,
    B(66), F(V::mdl_kite, "Weapons\\kite_spool.d3d"), C, F(V::mdl_kite_flyer, "Weapons\\kite_flyer.d3d"), C,
           F(V::mdl_ind_arrow, "Misc\\indArrow.d3d"), C,
    B(69), N(V::mdl_blockbullet), Shape(Op::Block, V::mdl_blockbullet, {-1, -1, -1, 1, 1, 1, 1, 1}), C,
           F(V::mdl_narfbullet, "Weapons\\narfGun_bullet.d3d"), C,
    B(71), N(V::mdl_cylbullet), Shape(Op::Cylinder, V::mdl_cylbullet, {-1.4, -1.4, -1.4, 1.4, 1.4, 1.4, 1, 1, 1, 8}), C,
    B(72), N(V::mdl_floorsquare), Shape(Op::Floor, V::mdl_floorsquare, {-1, -1, 0, 1, 1, 0, 1, 1}), C,
    B(73), N(V::mdl_wallsquare), Shape(Op::Wall, V::mdl_wallsquare, {-1, -1, -1, 1, 1, 1, 1, 1}), C,
    B(74), N(V::mdl_superarrow), Shape(Op::Block, V::mdl_superarrow, {-1, -1, -1, 1, 1, 1, 1, 1}), C, AddStep,
};

// Phase 5, enemies (base ... + 74).
const Stmt enemies[] = {
    B(1), P("AAAY STARTING PROGRESS enemies"), F(V::mdl_enemy_robo_top, "Enemy\\robo_upperBody_1.d3d"), C,
    B(2), F(V::mdl_enemy_robo_bottom, "Enemy\\robo_legs.d3d"), C,
    B(3), F(V::mdl_enemy_abehead, "Enemy\\abeHead.d3d"), C,
    B(4), F(V::mdl_enemy_abefoot, "Enemy\\abeFoot.d3d"), C,
    B(5), F(V::mdl_enemy_abeaxe, "Enemy\\abesaxe.d3d"), C,
    B(6), F(V::mdl_enemy_wizard_headandbook, "Enemy\\wizard_headandbook.d3d"), C,
    B(7), F(V::mdl_enemy_wizard_chest, "Enemy\\wizard_chest.d3d"), C,
    B(8), N(V::mdl_wiz_bullet), Shape(Op::Block, V::mdl_wiz_bullet, {-6, -6, -6, 6, 6, 6, 1, 1}), C,
    B(9), F(V::mdl_enemy_lunchlady, "Enemy\\LunchLady_HeadandBody.d3d"), C,
    B(10), F(V::mdl_enemy_lunchlady_ladle, "Enemy\\LunchLady_Ladle.d3d"), C,
    B(11), F(V::mdl_enemy_wizard_boss, "Enemy\\wizard_boss.d3d"), F(V::mdl_enemy_wizard_boss_mouth, "Enemy\\wizard_mouth.d3d"), C,
    B(12), F(V::mdl_enemy_dragon_body, "Enemy\\Dragon_Torso.d3d"), C,
    B(13), F(V::mdl_enemy_dragon_feet, "Enemy\\Dragon_Feet.d3d"), C,
    B(14), F(V::mdl_enemy_dragon_head_top, "Enemy\\Dragon_HeadTop.d3d"), C,
    B(15), F(V::mdl_enemy_dragon_head_bottom, "Enemy\\Dragon_LowerJaw.d3d"), C,
    B(16), F(V::mdl_enemy_dragon_boss_head, "Enemy\\Dragon_HeadTop_Boss.d3d"), C,
    B(17), F(V::mdl_enemy_dragon_boss_jaw, "Enemy\\Dragon_LowerJaw_Boss.d3d"), C,
    B(18), F(V::mdl_enemy_dragon_boss_body, "Enemy\\DragonTorsoOnly_Boss.d3d"), C,
    B(19), F(V::mdl_enemy_dragon_boss_weakbody, "Enemy\\dragonWeakSpot_Boss.d3d"), C,
    B(20), F(V::mdl_enemy_alien_body, "Enemy\\Alien_Torso.d3d"), C,
    B(21), F(V::mdl_enemy_alien_head, "Enemy\\Alien_Head.d3d"), C,
    B(22), F(V::mdl_enemy_alien_leftfoot, "Enemy\\Alien_LeftFoot.d3d"), C, F(V::mdl_enemy_alien_rightfoot, "Enemy\\Alien_RightFoot.d3d"), C,
    B(24), F(V::mdl_enemy_alien_lefthand, "Enemy\\Alien_LeftHand.d3d"), C,
    B(25), F(V::mdl_enemy_alien_righthand, "Enemy\\Alien_Gun.d3d"), C,
    B(26), F(V::mdl_enemy_alien_full, "Enemy\\Alien_Full.d3d"), C,
    B(27), N(V::mdl_enemy_dodgeball), Shape(Op::Ellipsoid, V::mdl_enemy_dodgeball, {-16, -16, 10, 16, 16, 42, 1, 1, 16}), C,
           F(V::mdl_enemy_footminion, "Enemy\\FootMinion.d3d"), C,
    B(29), F(V::mdl_enemy_footminion_r, "Enemy\\FootMinion_r.d3d"), C,
    B(30), F(V::mdl_enemy_footminion_big, "Enemy\\FootMinionBig.d3d"), C,
    B(31), F(V::mdl_enemy_snowman_body, "Enemy\\snowman_chestandarms.d3d"), C,
    B(32), F(V::mdl_enemy_snowman_head, "Enemy\\snowman_head.d3d"), C,
    B(33), F(V::mdl_enemy_snowman_hat, "Enemy\\snowman_hat.d3d"), C,
    B(34), F(V::mdl_enemy_snowman_base, "Enemy\\snowman_base2.d3d"), C,
    B(35), F(V::mdl_enemy_ninja_upperbody, "Enemy\\ninja_UpperBody.d3d"), C,
    B(36), F(V::mdl_enemy_ninja_feet, "Enemy\\ninjaFeet.d3d"), C,
    B(37), F(V::mdl_enemy_ninja_sword, "Enemy\\ninjaSword.d3d"), C, AddStep,
};

// Phase 6, player parts (base ... + 37).
const Stmt playerParts[] = {
    B(1), P("AAAY STARTING PROGRESS player"), F(V::mdl_head_tv, "PlayerParts\\heads\\tvHead.d3d"), C,
    B(2), F(V::mdl_head_tvbig, "PlayerParts\\heads\\tvHead_big.d3d"), C, L(864, F(V::mdl_torso_tv, "PlayerParts\\torsos\\TVbody.d3d")), L(866, C),
    B(4), F(V::mdl_head_deer, "PlayerParts\\heads\\deerHead.d3d"), C, F(V::mdl_torso_deer, "PlayerParts\\torsos\\deerBody.d3d"), C,
    B(6), F(V::mdl_head_duck, "PlayerParts\\heads\\duckHead.d3d"), C, F(V::mdl_torso_duck, "PlayerParts\\torsos\\duckBody.d3d"), C,
    B(8), F(V::mdl_head_bear, "PlayerParts\\heads\\bearHead.d3d"), C, F(V::mdl_torso_bear, "PlayerParts\\torsos\\bearBody.d3d"), C,
    B(10), F(V::mdl_head_ram, "PlayerParts\\heads\\ramHead.d3d"), C, F(V::mdl_torso_ram, "PlayerParts\\torsos\\ramBody.d3d"), C,
    B(12), F(V::mdl_head_bunny, "PlayerParts\\heads\\rabbitHead.d3d"), C, F(V::mdl_torso_bunny, "PlayerParts\\torsos\\rabbitBody.d3d"), C,
    B(14), F(V::mdl_head_lion, "PlayerParts\\heads\\lionHead.d3d"), C, F(V::mdl_torso_lion, "PlayerParts\\torsos\\lionBody.d3d"), C,
    B(16), F(V::mdl_head_turtle, "PlayerParts\\heads\\turtleHead.d3d"), C, F(V::mdl_torso_turtle, "PlayerParts\\torsos\\turtleBody.d3d"), C,
    B(18), F(V::mdl_head_shark, "PlayerParts\\heads\\sharkHead.d3d"), C, F(V::mdl_torso_shark, "PlayerParts\\torsos\\sharkBody.d3d"), C,
    B(20), F(V::mdl_head_dragon, "PlayerParts\\heads\\Dragon_Head_Player.d3d"), C,
           F(V::mdl_torso_dragon, "PlayerParts\\torsos\\turtleBody.d3d"), C,
    B(22), F(V::mdl_foot_l, "PlayerParts\\feet\\leftBoot.d3d"), C,
    B(23), F(V::mdl_foot_r, "PlayerParts\\feet\\rightBoot.d3d"), C,
    B(24), F(V::mdl_hairbow, "PlayerParts\\wearables\\hairbow.d3d"), C,
    B(25), F(V::mdl_partyhat, "PlayerParts\\wearables\\partyhat.d3d"), C,
    B(26), F(V::mdl_crown, "PlayerParts\\wearables\\crown.d3d"), C,
    B(27), F(V::mdl_mohawk, "PlayerParts\\wearables\\mohawk.d3d"), C,
    B(28), F(V::mdl_nerdglasses, "PlayerParts\\wearables\\nerdglasses.d3d"), C,
    B(29), F(V::mdl_sunglasses, "PlayerParts\\wearables\\sunglasses.d3d"), C, L(982, AssignMenu), AddStep,
};

void Print(Ctx& c, const Val& text) { CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {text}); }

// Runs the batch of the phase whose value (base + k) equals progress.
void RunPhase(Ctx& c, const Table& phase, const Val& base)
{
    const Val progress = Get(c, V::progress);
    Table_RunBatch(c, phase, [&](int32_t k) { return Eq(base + Val(k), progress); });
}

}  // namespace

RValue& kwl_Script_scr_game_loadmdls_step(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (!Eq(Get(c, V::done_loading), Val(0))) return result;

    c.At(2);
    const Val step = Get(c, V::prog_step);
    c.At(3);
    if (Eq(step, Val(0))) {
        Print(c, Val("AAAY STARTING PROGRESS GAME! ") + String(GetB(c, KWL_BVAR("current_time"))));
        AddConstant(c, V::prog_step, 1);
        return result;
    }
    c.At(4);
    static const Table phases[] = {TableOf(world), TableOf(extraWorld), TableOf(misc),
                                   TableOf(weapons), TableOf(enemies), TableOf(playerParts)};
    c.At(5);
    // The bases of phases 1 to 6, worked out afresh from the two offsets.
    const Val offset = Get(c, V::prog_world_offset);
    c.At(6);
    const Val offset2 = Get(c, V::prog_world_offset_2);
    c.At(7);
    const double tails[] = {12, 74, 37};
    c.At(8);
    Val base = Val(0);
    c.At(9);
    for (int32_t p = 1; p <= 6; ++p) {
        if (p == 2) base = offset;
        if (p == 3) base = offset + offset2;
        if (p >= 4) base = base + Val(tails[p - 4]);
        if (Eq(step, Val(p))) {
            RunPhase(c, phases[p - 1], base);
            return result;
        }
    }
    c.At(990);
    if (Eq(step, Val(7))) {
        Print(c, Val("DONE FOR NOW!"));
        c.At(993);
        Set(c, V::done_loading, 1);
        c.At(994);
        Set(c, V::progress, Get(c, V::numb_of_models));
    }
    return result;
}
