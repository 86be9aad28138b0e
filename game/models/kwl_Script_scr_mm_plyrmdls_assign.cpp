// scr_mm_plyrmdls_assign: the characters' heads and torsos into the two
// arrays the main menu draws its player figures from (element = character
// number - 1).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

struct Character {
    VariableId head;
    VariableId torso;
};
const Character characters[] = {
    {V::mdl_head_tv, V::mdl_torso_tv},         {V::mdl_head_deer, V::mdl_torso_deer},
    {V::mdl_head_bunny, V::mdl_torso_bunny},   {V::mdl_head_bear, V::mdl_torso_bear},
    {V::mdl_head_ram, V::mdl_torso_ram},       {V::mdl_head_duck, V::mdl_torso_duck},
    {V::mdl_head_lion, V::mdl_torso_lion},     {V::mdl_head_turtle, V::mdl_torso_turtle},
    {V::mdl_head_shark, V::mdl_torso_shark},   {V::mdl_head_dragon, V::mdl_torso_dragon},
};

}  // namespace

RValue& kwl_Script_scr_mm_plyrmdls_assign(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (int32_t i = 0; i < 10; ++i) {
        Set(c, V::mdl, i, Get(c, characters[i].head));
        Set(c, V::mdl_body, i, Get(c, characters[i].torso));
    }
    c.At(2);
    ReturnZero(result);
    return result;
}
