// scr_init_weapons: the weapon table of a match (self obj_ctrl), one row per
// weapon kind: name, chosen flag, loadout slot, full ammunition, the model
// and texture the persistent controller loaded, and the tier. Columns 5 and 6
// copy what obj_ctrlp holds at this moment, so the held-weapon drawing needs
// no lookup of its own.
#include "game/content/unstated_values.h"
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

struct WeaponRow {
    const char* name;
    double ammo;
    VariableId model;
    VariableId texture;
    int32_t tier;
};
namespace U = UnstatedValues;
const WeaponRow weapons[] = {
    {"flash camera", 21, V::mdl_shotgun, V::tex_camera, 2},
    {"marshmallow gun", U::AmmoMarshmallowGun, V::mdl_machinegun, V::tex_marshmallow_gun, 2},
    {"wooden sword", 1.35, V::mdl_sword_up, V::tex_sword, 3},
    {"bow n arrow", U::AmmoBowNArrow, V::mdl_crossbow, V::bow_tex, 3},
    {"hair dryer", U::AmmoHairDryer, V::mdl_flamethrower, V::tex_hairdryer, 2},
    {"bottle rocket", U::AmmoBottleRocket, V::mdl_bottlerocket, V::tex_bottle_rocket, 3},
    {"boombox", U::AmmoBoombox, V::mdl_boombox, V::tex_boombox, 4},
    {"electric guitar", 64, V::mdl_electricguitar, V::tex_electricguitar, 4},
    {"boomerang", U::AmmoBoomerang, V::mdl_boomerang, V::tex_boomerang, 2},
    {"slingshot", 35, V::mdl_slingshot, V::tex_slingshot, 1},
    {"squeaky hammer", 12, V::mdl_hammer, V::tex_hammer, 2},
    {"bubble gum", 3, V::mdl_bubblegum, V::tex_bubblegum, 2},
    {"water pistol", U::AmmoWaterPistol, V::mdl_waterpistol, V::tex_waterpistol, 1},
    {"mega soaker", U::AmmoMegaSoaker, V::mdl_supersoaker, V::tex_supersoaker, 2},
    {"dog doo", U::AmmoDogDoo, V::mdl_dog, V::tex_dog, 2},
    {"boxing gloves", 40, V::mdl_boxingglove_both, V::tex_boxingglove, 1},
    {"paper airplane", U::AmmoPaperAirplane, V::mdl_paperairplane, V::tex_paperairplane, 1},
    {"confetti popper", U::AmmoConfettiPopper, V::mdl_confettipopper, V::tex_confettipopper, 2},
    {"soda can", U::AmmoSodaCan, V::mdl_sodacan, V::tex_sodacan, 2},
    {"mom's pie", 24, V::mdl_pie, V::tex_pie, 1},
    {"firecrackers", 16, V::mdl_firecracker, V::tex_firecracker, 1},
    {"baseball bat", 1.01, V::mdl_bat, V::tex_bat, 2},
    {"bowling ball", 10, V::mdl_bowlingball, V::tex_bowlingball, 3},
    {"water balloon", 16, V::mdl_waterballoon, V::tex_waterballoon, 1},
    {"mortar launcher", 12, V::mdl_mortarlauncher, V::tex_mortarlauncher, 2},
    {"pillow", 1.01, V::mdl_pillow, V::tex_pillow, 1},
    {"cymbal", 20, V::mdl_cymbal, V::tex_cymbal, 1},
    {"snowball", 16, V::mdl_snowball, V::tex_snowball, 1},
    {"fastball", 16, V::mdl_fastball, V::tex_fastball, 1},
    {"toaster", 13, V::mdl_toaster, V::tex_toaster, 2},
    {"frisbee", 16, V::mdl_frisbee, V::tex_frisbee, 1},
    {"pinwheel", 120, V::mdl_pinwheel, V::tex_pinwheel, 2},
    {"laser pointer", 36, V::mdl_laserpointer, V::tex_laserpointer, 2},
    {"light-up shoes", 80, V::mdl_lightupshoes, V::tex_lightupshoes, 2},
    {"gumball machine", 140, V::mdl_gumballmg, V::tex_gumballmg, 4},
    {"narf gun", 55, V::mdl_narfgun, V::tex_narfgun, 2},
    {"potato cannon", 18, V::mdl_potatocannon, V::tex_potatocannon, 3},
    {"magnifying glass", 780, V::mdl_magnifyingglass, V::tex_magnifyingglass, 2},
    {"football pads", 120, V::mdl_footballpads, V::tex_footballpads, 3},
    {"trumpet", 32, V::mdl_trumpet, V::tex_trumpet, 2},
    {"kite", 13, V::mdl_kite_flyer, V::tex_kite, 3},
};
static_assert(sizeof weapons / sizeof weapons[0] == 41);

}  // namespace

RValue& kwl_Script_scr_init_weapons(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::wep_amt, 41);
    Set(c, V::wep_pool_amount, 0);
    Set(c, V::newest_wep_numb, -1);
    for (int32_t k = 1; k <= 41; ++k) {
        const WeaponRow& w = weapons[k - 1];
        c.At(4);
        Set(c, V::wep_pool, k, 1, w.name);
        Set(c, V::wep_pool, k, 2, 0);
        Set(c, V::wep_pool, k, 3, 0);
        Set(c, V::wep_pool, k, 4, w.ammo);
        Set(c, V::wep_pool, k, 5, GetOf(Obj::obj_ctrlp, w.model));
        Set(c, V::wep_pool, k, 6, GetOf(Obj::obj_ctrlp, w.texture));
        Set(c, V::wep_pool, k, 7, w.tier);
    }
    return result;
}
