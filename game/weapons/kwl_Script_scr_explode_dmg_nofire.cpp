// scr_explode_dmg_nofire(damage, radius, knockback): area damage around the
// calling instance, setting nothing on fire.
#include "game/weapons/explosion_damage.h"

using namespace kwl;

RValue& kwl_Script_scr_explode_dmg_nofire(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)
{
    Ctx c(self, other, "kwl_Script_scr_explode_dmg_nofire");
    result = Value_Real(0);
    Weapons::ExplodeDamageScript(c, argc, argv, false);
    return result;
}
