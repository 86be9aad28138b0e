// scr_explode_dmg(damage, radius, knockback): area damage around the
// calling instance, setting enemies and props on fire.
#include "game/weapons/explosion_damage.h"

using namespace kwl;

RValue& kwl_Script_scr_explode_dmg(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)
{
    Ctx c(self, other, "kwl_Script_scr_explode_dmg");
    result = Value_Real(0);
    c.At(1);
    const Val damage = argc > 0 ? Val(*argv[0]) : Val();
    c.At(2);
    const Val radius = argc > 1 ? Val(*argv[1]) : Val();
    c.At(3);
    const Val knockback = argc > 2 ? Val(*argv[2]) : Val();
    c.At(4);
    Weapons::ExplodeDamage(c, damage, radius, knockback, true);
    return result;
}
