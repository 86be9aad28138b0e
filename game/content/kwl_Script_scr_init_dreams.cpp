// scr_init_dreams: the superpower table of a match (self obj_ctrl), one row
// per superpower kind: title, active flag, loadout slot, 1, and the
// description in capitals ('#' breaks the line). Only rows 1 to dream_amt are
// ever offered, so row 41 is filled but never chosen.
#include "game/content/unstated_values.h"
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

namespace U = UnstatedValues;
struct DreamRow {
    const char* title;
    const char* description;
};
const DreamRow dreams[] = {
    {"DOUBLE DASH", "Shorter delay between dashing"},
    {"SPOILED", "Chance to get two weapons#in a present"},
    {"RING OF FIRE", "Friend Zone has a chance#of igniting enemies"},
    {"FISHY", "Water weapons deal more damage"},
    {"MAGNETIC", U::SuperDescription5},
    {"SURPRISE PARTY", "Presents explode when opened"},
    {"BFFS", "Friend Zone heals faster"},
    {"FEARLESS", "Hazards don't slow you"},
    {"HOT FEET", "Flames shoot out when dashing"},
    {"WAKE UP", "Faster revive"},
    {"RUDE AWAKENING", "Explosion on revive"},
    {"PAIN IS GAIN", "Get ammo when hurt"},
    {"BEAT THE HEAT", U::SuperDescription13},
    {"ICE SLICER", "Melee hits have a chance#to freeze enemies"},
    {"TOY LOVE", U::SuperDescription15},
    {"HIGH FEVER", U::SuperDescription16},
    {"NIGHT LIGHT", "Streetlights/lanterns heal you"},
    {"NEXT", U::SuperDescription18},
    {"EXPLOSIVE RECALL", U::SuperDescription19},
    {"PACKIN", "Enemies might drop a weapon"},
    {"BURRITO DINNER", "Explode on down"},
    {"SUPER SONIC", "Faster movement speed"},
    {"PICKY", U::SuperDescription23},
    {"CHEST BUMP", U::SuperDescription24},
    {"STOP DROP N ROLL", "Players don't catch fire"},
    {U::SuperTitle26, U::SuperDescription26},
    {"SLIPPY SLIDE", "Water shoots out when dashing"},
    {"RECYCLER", U::SuperDescription28},
    {U::SuperTitle29, U::SuperDescription29},
    {U::SuperTitle30, U::SuperDescription30},
    {"BLINKY", "Dashing teleports you"},
    {"C3LLPH0N3Z", "Bigger Friend Zone"},
    {U::SuperTitle33, U::SuperDescription33},
    {"GAS SOAKED", "Enemies burn longer"},
    {"PITCHER", "Thrown weapons do#more damage"},
    {"BEAUTY SLEEP", "Revived players get#more starting health"},
    {"B-DAY", U::SuperDescription37},
    {"RING OF ICE", "Friend Zone has a chance#of freezing enemies"},
    {"SUMMER LOVIN'", "Extra huge Friend Zone#in day time"},
    {"PUSHY", U::SuperDescription40},
    {U::SuperTitle41, U::SuperDescription41},
};
static_assert(sizeof dreams / sizeof dreams[0] == 41);

}  // namespace

RValue& kwl_Script_scr_init_dreams(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::dream_amt, 40);
    Set(c, V::dream_pool_amount, 0);
    for (int32_t k = 1; k <= 41; ++k) {
        const DreamRow& d = dreams[k - 1];
        c.At(3);
        Set(c, V::dream_pool, k, 1, d.title);
        Set(c, V::dream_pool, k, 2, 0);
        Set(c, V::dream_pool, k, 3, 0);
        Set(c, V::dream_pool, k, 4, 1);
        Set(c, V::dream_pool, k, 5, CallBuiltin(c, KWL_BUILTIN("string_upper"), {d.description}));
    }
    return result;
}
