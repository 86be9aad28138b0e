// scr_player_load_models_bkup: the older loader of the player characters'
// parts, all in one call: clears the per-player models, fetches the player
// textures and loads boots, wearables, heads and torsos. Nothing calls it
// since the stepwise loader took its place.
#include "game/models/model_batch.h"
#include "game/models/texture_fetch.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

using namespace kwl::load;

const Stmt rows[] = {
    T(V::tex_torso, 24), T(V::tex_foot, 29), T(V::tex_bearclaw, 25),
    F(V::mdl_foot_r, "PlayerParts\\feet\\rightBoot.d3d"),
    F(V::mdl_foot_l, "PlayerParts\\feet\\leftBoot.d3d"),
    F(V::mdl_hairbow, "PlayerParts\\wearables\\hairbow.d3d"), T(V::tex_hairbow, 279),
    F(V::mdl_partyhat, "PlayerParts\\wearables\\partyhat.d3d"), T(V::tex_partyhat, 278),
    F(V::mdl_crown, "PlayerParts\\wearables\\crown.d3d"), T(V::tex_crown, 284),
    F(V::mdl_mohawk, "PlayerParts\\wearables\\mohawk.d3d"), T(V::tex_mohawk, 283),
    F(V::mdl_nerdglasses, "PlayerParts\\wearables\\nerdglasses.d3d"), T(V::tex_nerdglasses, 280),
    F(V::mdl_sunglasses, "PlayerParts\\wearables\\sunglasses.d3d"), T(V::tex_sunglasses, 285),
    F(V::mdl_head_tv, "PlayerParts\\heads\\tvHead.d3d"),
    F(V::mdl_torso_tv, "PlayerParts\\torsos\\TVbody.d3d"),
    F(V::mdl_head_deer, "PlayerParts\\heads\\deerHead.d3d"),
    F(V::mdl_torso_deer, "PlayerParts\\torsos\\deerBody.d3d"),
    F(V::mdl_head_duck, "PlayerParts\\heads\\duckHead.d3d"),
    F(V::mdl_torso_duck, "PlayerParts\\torsos\\duckBody.d3d"),
    F(V::mdl_head_ram, "PlayerParts\\heads\\ramHead.d3d"),
    F(V::mdl_torso_ram, "PlayerParts\\torsos\\ramBody.d3d"),
    F(V::mdl_head_bunny, "PlayerParts\\heads\\rabbitHead.d3d"),
    F(V::mdl_torso_bunny, "PlayerParts\\torsos\\rabbitBody.d3d"),
    F(V::mdl_head_bear, "PlayerParts\\heads\\bearHead.d3d"),
    F(V::mdl_torso_bear, "PlayerParts\\torsos\\bearBody.d3d"),
    F(V::mdl_head_lion, "PlayerParts\\heads\\lionHead.d3d"),
    F(V::mdl_torso_lion, "PlayerParts\\torsos\\lionBody.d3d"),
    F(V::mdl_head_turtle, "PlayerParts\\heads\\turtleHead.d3d"),
    F(V::mdl_torso_turtle, "PlayerParts\\torsos\\turtleBody.d3d"),
    F(V::mdl_head_shark, "PlayerParts\\heads\\sharkHead.d3d"),
    F(V::mdl_torso_shark, "PlayerParts\\torsos\\sharkBody.d3d"),
    F(V::mdl_head_dragon, "PlayerParts\\heads\\Dragon_Head_Player.d3d"),
    // The dragon's torso is a model of its own with the turtle torso's file.
    F(V::mdl_torso_dragon, "PlayerParts\\torsos\\turtleBody.d3d"),
};

}  // namespace

RValue& kwl_Script_scr_player_load_models_bkup(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_player_load_models_bkup");
    ReturnZero(result);
    c.At(1);
    FetchTexturesMessage(c, "loading player models ");
    c.At(2);
    Set(c, V::head_mdl, 0);
    c.At(3);
    Set(c, V::torso_mdl, 0);
    c.At(4);
    Set(c, V::foot_r_mdl, 0);
    c.At(5);
    Set(c, V::foot_l_mdl, 0);
    c.At(6);
    Table_Run(c, TableOf(rows));
    c.At(7);
    FetchTexturesMessage(c, "LOADED player models ");
    return result;
}
