// scr_init_load_weapons_bkup: the older loader of the hand, weapon and
// projectile models and the weapon textures, all in one call. Nothing calls it
// since the stepwise loader took its place.
#include "game/models/model_batch.h"
#include "game/models/texture_fetch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

const Stmt rows[] = {
    F(V::mdl_fist_r, "PlayerParts\\hands\\rightHand.d3d"),
    F(V::mdl_fist_l, "PlayerParts\\hands\\leftHand.d3d"),
    F(V::mdl_bearclaw_r, "PlayerParts\\hands\\bearClaw_r.d3d"),
    F(V::mdl_bearclaw_l, "PlayerParts\\hands\\bearClaw_l.d3d"),
    T(V::tex_fist_whi, 27),
    F(V::mdl_shotgun, "Weapons\\camera.d3d"), T(V::tex_camera, 128),
    F(V::mdl_machinegun, "Weapons\\marshmellowGun.d3d"), T(V::tex_marshmallow_gun, 121),
    F(V::mdl_sword, "Weapons\\sword.d3d"), T(V::tex_sword, 172),
    F(V::mdl_sword_up, "Weapons\\swordUp.d3d"),
    N(V::mdl_sword_trail), Shape(Op::Floor, V::mdl_sword_trail, {8, -4.5, -0.5, 86, 4.5, -0.5, 1, 1}),
    T(V::sword_trail_tex, 108),
    F(V::mdl_crossbow, "Weapons\\bow.d3d"), T(V::bow_tex, 125),
    F(V::mdl_arrow, "Weapons\\arrow.d3d"), T(V::arrow_tex, 126),
    F(V::mdl_flamethrower, "Weapons\\hairdryer.d3d"), T(V::tex_hairdryer, 127), T(V::tex_flame, 52),
    F(V::mdl_bottlerocket, "Weapons\\bottleRocket.d3d"), T(V::tex_bottle_rocket, 120),
    F(V::mdl_bottlerocketrocket, "Weapons\\bottleRocketRocket.d3d"), T(V::tex_bottlerocketrocket, 48),
    F(V::mdl_boombox, "Weapons\\boombox.d3d"), T(V::tex_boombox, 144),
    F(V::mdl_electricguitar, "Weapons\\electricGuitar.d3d"), T(V::tex_electricguitar, 151), T(V::tex_elec, 12),
    F(V::mdl_boomerang, "Weapons\\boomerang.d3d"), T(V::tex_boomerang, 147),
    F(V::mdl_slingshot, "Weapons\\slingShot.d3d"), T(V::tex_slingshot, 166),
    N(V::mdl_slingrock), Shape(Op::Ellipsoid, V::mdl_slingrock, {-6, -6, 0, 6, 6, 12, 1, 1, 4}),
    F(V::mdl_hammer, "Weapons\\hammer.d3d"), T(V::tex_hammer, 152),
    F(V::mdl_bubblegum, "Weapons\\bubbleGum.d3d"), T(V::tex_bubblegum, 177),
    F(V::mdl_waterpistol, "Weapons\\waterpistol.d3d"), T(V::tex_waterpistol, 157),
    N(V::mdl_waterbullet), Shape(Op::Ellipsoid, V::mdl_waterbullet, {-5, -5, -5, 5, 5, 5, 1, 1, 8}),
    T(V::tex_waterbullet, 14), T(V::tex_waterspatter, 18),
    F(V::mdl_supersoaker, "Weapons\\supersoaker.d3d"), T(V::tex_supersoaker, 156),
    F(V::mdl_dog, "Weapons\\dogPurse.d3d"), T(V::tex_dog, 173),
    F(V::mdl_dogdoo, "Weapons\\dogDoo.d3d"), T(V::tex_dogdoo, 173),
    F(V::mdl_boxingglove_r, "Weapons\\boxingglove_right.d3d"),
    F(V::mdl_boxingglove_l, "Weapons\\boxingglove_left.d3d"),
    F(V::mdl_boxingglove_both, "Weapons\\boxingglove_both.d3d"), T(V::tex_boxingglove, 178),
    F(V::mdl_paperairplane, "Weapons\\paperAirplane.d3d"), T(V::tex_paperairplane, 162),
    F(V::mdl_confettipopper, "Weapons\\confettiPopper.d3d"), T(V::tex_confettipopper, 223),
    N(V::mdl_confettibullet), Shape(Op::Block, V::mdl_confettibullet, {-3, -0.5, -3, 3, 0.5, 3, 1, 1}),
    F(V::mdl_sodacan, "Weapons\\sodaCan.d3d"), T(V::tex_sodacan, 176),
    F(V::mdl_pie, "Weapons\\pie.d3d"), T(V::tex_pie, 174),
    F(V::mdl_firecracker, "Weapons\\firecracker.d3d"), T(V::tex_firecracker, 175),
    F(V::mdl_bat, "Weapons\\baseballBat.d3d"), T(V::tex_bat, 169),
    N(V::mdl_bat_trail), Shape(Op::Floor, V::mdl_bat_trail, {8, -4.5, -0.5, 86, 4.5, -0.5, 1, 1}),
    T(V::bat_trail_tex, 109),
    F(V::mdl_bowlingball, "Weapons\\bowlingball.d3d"), T(V::tex_bowlingball, 163),
    F(V::mdl_waterballoon, "Weapons\\waterballoon.d3d"), T(V::tex_waterballoon, 165),
    F(V::mdl_mortarlauncher, "Weapons\\mortarlauncher.d3d"), T(V::tex_mortarlauncher, 222),
    N(V::mdl_mortarshell), Shape(Op::Ellipsoid, V::mdl_mortarshell, {-10, -10, -10, 10, 10, 10, 1, 1, 8}),
    T(V::tex_mortarshell, 56),
    F(V::mdl_pillow, "Weapons\\pillow.d3d"), T(V::tex_pillow, 168),
    N(V::mdl_pillow_trail), Shape(Op::Floor, V::mdl_pillow_trail, {-25, -16, -7, 25, 16, 7, 1, 1}),
    T(V::pillow_trail_tex, 11),
    F(V::mdl_cymbal, "Weapons\\cymbal_both.d3d"),
    F(V::mdl_cymbal_right, "Weapons\\cymbal_right.d3d"), T(V::tex_cymbal, 164),
    F(V::mdl_snowball, "Weapons\\snowBall.d3d"), T(V::tex_snowball, 226),
    F(V::mdl_fastball, "Weapons\\baseBall.d3d"), T(V::tex_fastball, 227),
    F(V::mdl_toaster, "Weapons\\toaster.d3d"), T(V::tex_toaster, 201),
    N(V::mdl_toast), Shape(Op::Block, V::mdl_toast, {-8, -3, -8, 8, 3, 8, 1, 1}),
    T(V::tex_toast, 59),
    F(V::mdl_frisbee, "Weapons\\frisbee.d3d"), T(V::tex_frisbee, 203),
    F(V::mdl_pinwheel, "Weapons\\pinWheel_both.d3d"), T(V::tex_pinwheel, 225),
    F(V::mdl_pinwheelstick, "Weapons\\pinWheel_stick.d3d"),
    F(V::mdl_pinwheelwheel, "Weapons\\pinWheel_blades.d3d"),
    F(V::mdl_laserpointer, "Weapons\\laserPointer.d3d"), T(V::tex_laserpointer, 202),
    F(V::mdl_lightupshoes, "Weapons\\lightUpShoes_both.d3d"), T(V::tex_lightupshoes, 224),
    F(V::mdl_lightupshoe_r, "Weapons\\lightUpShoes.d3d"),
    F(V::mdl_lightupshoe_l, "Weapons\\lightUpShoes.d3d"),
    F(V::mdl_gumballmg, "Weapons\\gumballMachinegun.d3d"), T(V::tex_gumballmg, 200),
    N(V::mdl_gumball_ball), Shape(Op::Ellipsoid, V::mdl_gumball_ball, {-6, -6, -6, 6, 6, 6, 1, 1, 6}),
    F(V::mdl_narfgun, "Weapons\\narfGun.d3d"), T(V::tex_narfgun, 253),
    F(V::mdl_potatocannon, "Weapons\\potatoGun.d3d"), T(V::tex_potatocannon, 252),
    F(V::mdl_potato, "Weapons\\potato.d3d"), T(V::tex_potato, 293),
    F(V::mdl_magnifyingglass, "Weapons\\magnifyingGlass.d3d"), T(V::tex_magnifyingglass, 270),
    F(V::mdl_footballpads, "Weapons\\footBallPads.d3d"), T(V::tex_footballpads, 271),
    F(V::mdl_trumpet, "Weapons\\trumpet.d3d"), T(V::tex_trumpet, 266),
    F(V::mdl_kite, "Weapons\\kite_spool.d3d"), T(V::tex_kite, 291),
    F(V::mdl_kite_flyer, "Weapons\\kite_flyer.d3d"),
    F(V::mdl_ind_arrow, "Misc\\indArrow.d3d"), T(V::tex_ind_arrow, 48), T(V::tex_ind_arrow2, 12),
    N(V::mdl_blockbullet), Shape(Op::Block, V::mdl_blockbullet, {-1, -1, -1, 1, 1, 1, 1, 1}),
    // Two blocks in one model: the body and a band at its +x end.
    N(V::mdl_narfbullet), Shape(Op::Block, V::mdl_narfbullet, {-1.5, -0.65, -0.65, 1.5, 0.65, 0.65, 1, 1}),
    Shape(Op::Block, V::mdl_narfbullet, {1, -0.8, -0.8, 1.5, 0.8, 0.8, 1, 1}),
    N(V::mdl_cylbullet), Shape(Op::Cylinder, V::mdl_cylbullet, {-1, -1, -1, 1, 1, 1, 1, 1, 1, 10}),
    N(V::mdl_floorsquare), Shape(Op::Floor, V::mdl_floorsquare, {-1, -1, 0, 1, 1, 0, 1, 1}),
    N(V::mdl_wallsquare), Shape(Op::Wall, V::mdl_wallsquare, {-1, -1, -1, 1, 1, 1, 1, 1}),
    N(V::mdl_superarrow), Shape(Op::Block, V::mdl_superarrow, {-1, -1, -1, 1, 1, 1, 1, 1}),
};

}  // namespace

RValue& kwl_Script_scr_init_load_weapons_bkup(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_init_load_weapons_bkup");
    ReturnZero(result);
    c.At(1);
    FetchTexturesMessage(c, "loading weapon models ");
    c.At(2);
    Table_Run(c, TableOf(rows));
    c.At(3);
    FetchTexturesMessage(c, "LOADED weapon models ");
    return result;
}
