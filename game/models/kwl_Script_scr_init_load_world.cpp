// scr_init_load_world: the world textures the current room needs, in six
// groups tested one by one (not as an else chain); a group the room does not
// fetch keeps the textures of an earlier match.
#include "game/models/texture_fetch.h"

using namespace kwl;

namespace {

const TextureFetch room0Only[] = {
    {V::tex_bridge, 155},      {V::tex_beach, 247},      {V::tex_watertower, 179},
    {V::tex_tollbooth, 236},   {V::tex_skateboard, 146}, {V::tex_sandbox, 15},
};
const TextureFetch recessOnly[] = {
    {V::tex_schoolfacade, 276}, {V::tex_bballhoop, 257}, {V::tex_basketball, 265}, {V::tex_tetherball, 38},
    {V::tex_junglegym, 261},    {V::tex_swingSeat, 269}, {V::tex_swingSet, 268},   {V::tex_schoolBus, 267},
    {V::tex_flagpole, 272},     {V::tex_schooltable, 290}, {V::tex_bleachers, 295},
};
const TextureFetch forestOnly[] = {
    {V::tex_campfire, 254}, {V::tex_tent, 258},    {V::tex_sleepingbag, 259}, {V::tex_lantern, 256},
    {V::tex_mushrooms, 260}, {V::tex_mossyLog, 262}, {V::tex_logSeat, 264},   {V::tex_forestedge, 248},
};
const TextureFetch room0AndForest[] = {{V::tex_mailbox, 124}, {V::tex_barrier, 250}, {V::tex_forestShrub, 263}};
const TextureFetch room0AndRecess[] = {{V::tex_bugtoy, 230}, {V::tex_merrygoround, 182}, {V::tex_soccerball, 161}};
const TextureFetch notVoid[] = {
    {V::tex_tree2, 131},       {V::tex_rock_big, 139},    {V::tex_streetlight, 274},  {V::tex_stationwagon, 122},
    {V::tex_stationwagon2, 123}, {V::tex_mountains, 251}, {V::tex_mountains_m, 251},  {V::tex_bush, 159},
    {V::tex_benchwmetal, 181}, {V::tex_pottedplant, 281}, {V::tex_pottedplant2, 282}, {V::tex_trafficcone, 246},
};

Val Room(Ctx& c) { return GetB(c, KWL_BVAR("room")); }

}  // namespace

RValue& kwl_Script_scr_init_load_world(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    FetchTexturesMessage(c, "loading world models ");
    c.At(2);
    if (Eq(Room(c), Val(1))) FetchTextures(c, room0Only);
    c.At(3);
    if (Eq(Room(c), Val(3))) FetchTextures(c, recessOnly);
    c.At(4);
    if (Eq(Room(c), Val(2))) FetchTextures(c, forestOnly);
    c.At(5);
    if (Eq(Room(c), Val(1)) || Eq(Room(c), Val(2))) FetchTextures(c, room0AndForest);
    c.At(6);
    if (Eq(Room(c), Val(1)) || Eq(Room(c), Val(3))) FetchTextures(c, room0AndRecess);
    c.At(7);
    if (!Eq(Room(c), Val(4))) FetchTextures(c, notVoid);
    c.At(8);
    FetchTexturesMessage(c, "LOADED world models ");
    c.At(9);
    ReturnZero(result);
    return result;
}
