// scr_init_load_world_bkup: the older loader of the world models and
// textures the current room needs, all in one call: six groups, each under
// its own test of room (not an else chain). Nothing calls it since the
// stepwise loader took its place.
#include "game/models/model_batch.h"
#include "game/models/texture_fetch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

const Stmt room0Only[] = {
    F(V::mdl_house, "WorldStuff\\house2.d3d"),
    F(V::mdl_house_m, "WorldStuff\\house2_m.d3d"),
    F(V::mdl_stopsign, "WorldStuff\\stopSign.d3d"),
    F(V::mdl_bridge, "WorldStuff\\bridge.d3d"),
    F(V::mdl_bridge45, "WorldStuff\\bridge45.d3d"), T(V::tex_bridge, 155),
    F(V::mdl_beach, "WorldStuff\\beachTemp2.d3d"), T(V::tex_beach, 247),
    F(V::mdl_watertower, "WorldStuff\\watertower.d3d"), T(V::tex_watertower, 179),
    F(V::mdl_tollbooth, "WorldStuff\\ticketBooth.d3d"),
    F(V::mdl_tollbooth_barrier, "WorldStuff\\ticketBooth_blockade.d3d"), T(V::tex_tollbooth, 236),
    F(V::mdl_skateboard, "WorldStuff\\skateboard.d3d"), T(V::tex_skateboard, 146),
};

const Stmt recessOnly[] = {
    F(V::mdl_schoolfacade, "WorldStuff\\schoolFacade.d3d"), T(V::tex_schoolfacade, 276),
    F(V::mdl_schoolfacade1, "WorldStuff\\schoolFacade1.d3d"),
    F(V::mdl_schoolfacade2, "WorldStuff\\schoolFacade2.d3d"),
    F(V::mdl_schoolfacade3, "WorldStuff\\schoolFacade3.d3d"),
    F(V::mdl_tallfence, "WorldStuff\\metalFence.d3d"),
    F(V::mdl_bballhoop, "WorldStuff\\basketballHoop.d3d"), T(V::tex_bballhoop, 257),
    F(V::mdl_basketball, "WorldStuff\\basketball.d3d"), T(V::tex_basketball, 265),
    N(V::mdl_tetherball), Shape(Op::Ellipsoid, V::mdl_tetherball, {-16, -16, -16, 16, 16, 16, 1, 1, 16}),
    T(V::tex_tetherball, 38),
    F(V::mdl_junglegym, "WorldStuff\\jungleGym.d3d"), T(V::tex_junglegym, 261),
    F(V::mdl_swingSeat, "WorldStuff\\swingSeat.d3d"), T(V::tex_swingSeat, 269),
    F(V::mdl_swingSet, "WorldStuff\\swingSet.d3d"), T(V::tex_swingSet, 268),
    F(V::mdl_schoolBus, "WorldStuff\\schoolBus.d3d"), T(V::tex_schoolBus, 267),
    F(V::mdl_flagpole, "WorldStuff\\flagPole.d3d"), T(V::tex_flagpole, 272),
    F(V::mdl_schooltable, "WorldStuff\\outsideSchoolTable.d3d"), T(V::tex_schooltable, 290),
    F(V::mdl_bleachers, "WorldStuff\\bleachers.d3d"), T(V::tex_bleachers, 295),
    F(V::mdl_mountains3, "WorldStuff\\mountains3.d3d"),
};

const Stmt forestOnly[] = {
    F(V::mdl_logcabin, "WorldStuff\\logCabin.d3d"),
    F(V::mdl_campfire, "WorldStuff\\campFire.d3d"), T(V::tex_campfire, 254),
    F(V::mdl_tent, "WorldStuff\\tent.d3d"), T(V::tex_tent, 258),
    F(V::mdl_sleepingbag, "WorldStuff\\sleepingBag.d3d"), T(V::tex_sleepingbag, 259),
    F(V::mdl_lantern, "WorldStuff\\lantern.d3d"), T(V::tex_lantern, 256),
    F(V::mdl_mushrooms, "WorldStuff\\mushrooms.d3d"), T(V::tex_mushrooms, 260),
    F(V::mdl_mossyLog, "WorldStuff\\mossyLog.d3d"), T(V::tex_mossyLog, 262),
    F(V::mdl_logSeat, "WorldStuff\\logSeat.d3d"), T(V::tex_logSeat, 264),
    F(V::mdl_forestedge1, "WorldStuff\\forestedge3.d3d"), T(V::tex_forestedge, 248),
};

const Stmt room0AndForest[] = {
    F(V::mdl_mailbox, "WorldStuff\\mailbox.d3d"), T(V::tex_mailbox, 124),
    F(V::mdl_barrier, "WorldStuff\\concreteBarrier.d3d"), T(V::tex_barrier, 250),
    F(V::mdl_forestShrub, "WorldStuff\\forestShrub.d3d"), T(V::tex_forestShrub, 263),
};

// The bug toy is one model here; the stepwise loader makes it of two.
const Stmt room0AndRecess[] = {
    F(V::mdl_bugtoy, "WorldStuff\\bug.d3d"), T(V::tex_bugtoy, 230),
    F(V::mdl_merrygoround, "WorldStuff\\merryGoRound.d3d"), T(V::tex_merrygoround, 182),
    F(V::mdl_soccerball, "WorldStuff\\SoccerBall.d3d"), T(V::tex_soccerball, 161),
};

const Stmt notVoid[] = {
    F(V::mdl_tree, "WorldStuff\\tree.d3d"),
    F(V::mdl_tree2, "WorldStuff\\tree2.d3d"), T(V::tex_tree2, 131),
    F(V::mdl_rock, "WorldStuff\\rock.d3d"),
    F(V::mdl_rock_big, "WorldStuff\\rockBIG.d3d"), T(V::tex_rock_big, 139),
    F(V::mdl_streetlight, "WorldStuff\\streetlight.d3d"), T(V::tex_streetlight, 274),
    N(V::mdl_streetlight_cone), Shape(Op::Cone, V::mdl_streetlight_cone, {-30, -30, 0, 30, 30, 166, 1, 1, 0, 64}),
    F(V::mdl_trashcan, "WorldStuff\\trashcan.d3d"),
    F(V::mdl_car, "WorldStuff\\stationWagon.d3d"), T(V::tex_stationwagon, 122), T(V::tex_stationwagon2, 123),
    F(V::mdl_fence, "WorldStuff\\picketFence.d3d"),
    F(V::mdl_mountains, "WorldStuff\\mountains2.d3d"), T(V::tex_mountains, 251),
    F(V::mdl_mountains_m, "WorldStuff\\mountains_m.d3d"), T(V::tex_mountains_m, 251),
    F(V::mdl_bush, "WorldStuff\\bush.d3d"), T(V::tex_bush, 159),
    F(V::mdl_benchwmetal, "WorldStuff\\benchWmetal.d3d"), T(V::tex_benchwmetal, 181),
    F(V::mdl_pottedplant, "WorldStuff\\pottedplant.d3d"), T(V::tex_pottedplant, 281),
    F(V::mdl_trafficcone, "WorldStuff\\trafficCone.d3d"), T(V::tex_trafficcone, 246),
};

// room == k as compiled code tests it, read afresh for every test.
bool RoomIs(Ctx& c, double k) { return EqNumber(GetB(c, KWL_BVAR("room")), k); }

}  // namespace

RValue& kwl_Script_scr_init_load_world_bkup(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_init_load_world_bkup");
    ReturnZero(result);
    c.At(1);
    FetchTexturesMessage(c, "loading world models ");
    c.At(2);
    if (RoomIs(c, 1)) Table_Run(c, TableOf(room0Only));
    c.At(3);
    if (RoomIs(c, 3)) Table_Run(c, TableOf(recessOnly));
    c.At(4);
    if (RoomIs(c, 2)) Table_Run(c, TableOf(forestOnly));
    c.At(5);
    if (RoomIs(c, 1) || RoomIs(c, 2)) Table_Run(c, TableOf(room0AndForest));
    c.At(6);
    if (RoomIs(c, 1) || RoomIs(c, 3)) Table_Run(c, TableOf(room0AndRecess));
    c.At(7);
    if (!RoomIs(c, 4)) Table_Run(c, TableOf(notVoid));
    c.At(8);
    FetchTexturesMessage(c, "LOADED world models ");
    return result;
}
