// scr_init_load_misc_bkup: the older loader of the misc models (presents,
// balloons, arrows, helicopter, portal dust) and the helicopter texture, all
// in one call. Nothing calls it since the stepwise loader took its place.
#include "game/models/model_batch.h"
#include "game/models/texture_fetch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

const Stmt rows[] = {
    F(V::mdl_present, "WorldStuff\\present.d3d"),
    F(V::mdl_present_balloon, "WorldStuff\\presentandballoon.d3d"),
    F(V::mdl_balloons, "WorldStuff\\balloons.d3d"),
    F(V::mdl_shootindarrow, "Misc\\shootindArrow.d3d"),
    F(V::mdl_shootindarrow2, "Misc\\shootindArrow2.d3d"),
    F(V::mdl_helicopter, "Misc\\helicopter.d3d"),
    F(V::mdl_helicopterblade, "Misc\\helicopter_blade.d3d"),
    T(V::tex_helicopter, 229),
    N(V::mdl_portaldust), Shape(Op::Ellipsoid, V::mdl_portaldust, {-11, -11, -11, 11, 11, 11, 1, 1, 4}),
};

}  // namespace

RValue& kwl_Script_scr_init_load_misc_bkup(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_init_load_misc_bkup");
    ReturnZero(result);
    c.At(1);
    FetchTexturesMessage(c, "loading misc models ");
    c.At(2);
    Table_Run(c, TableOf(rows));
    c.At(3);
    FetchTexturesMessage(c, "LOADED misc models ");
    return result;
}
