// scr_explode_dmg(damage, radius, knockback): area damage around the
// calling instance, setting enemies and props on fire.
#include "game/weapons/explosion_damage.h"

using namespace kwl;

RValue& kwl_Script_scr_explode_dmg(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)
{
    Ctx c(self, other, "kwl_Script_scr_explode_dmg");
    result = Value_Real(0);
    Weapons::ExplodeDamageScript(c, argc, argv, true);
    return result;
}
