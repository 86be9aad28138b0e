// scr_player_assign_models: dresses a player as its animal character (head,
// torso and boots, their textures, the player's colour, where wearables sit
// on that head and how high the indicators go) and marks every character in
// use as taken in the match controller.
#include <cmath>

#include "game/draw_player/draw_calls.h"

using namespace kwl;
using draw_player::Is;
using draw_player::Texture;
using player::Num;

namespace {

struct Character {
    VariableId head, torso;
    int32_t headBackground, torsoBackground;  // -1: chosen by player_id (the TV head)
    int32_t red, green, blue;
    double sgX, sgZ, phX, phZ;
};

// One row per character_number 1 to 10.
const Character Characters[10] = {
    {V::mdl_head_tv, V::mdl_torso_tv, -1, -1, 140, 140, 140, -15, 12, 0, 24},
    {V::mdl_head_deer, V::mdl_torso_deer, 187, 187, 65, 195, 244, -11, 12, 2, 24},
    {V::mdl_head_bunny, V::mdl_torso_bunny, 192, 192, 255, 38, 152, -11, 14, 5, 28},
    {V::mdl_head_bear, V::mdl_torso_bear, 188, 188, 230, 30, 35, -12, 15, 0, 30},
    {V::mdl_head_ram, V::mdl_torso_ram, 189, 189, 125, 73, 255, -12, 12, 2, 24},
    {V::mdl_head_duck, V::mdl_torso_duck, 191, 191, 248, 230, 69, -13, 19, 1, 31},
    {V::mdl_head_lion, V::mdl_torso_lion, 194, 194, 229, 64, 26, -16, 14, 2, 34},
    {V::mdl_head_turtle, V::mdl_torso_turtle, 197, 197, 5, 213, 136, -18, 19, -1, 28},
    {V::mdl_head_shark, V::mdl_torso_shark, 196, 196, 192, 233, 228, -23, 17, -2, 24},
    // The dragon's torso is the turtle's shape, with the red turtle texture.
    {V::mdl_head_dragon, V::mdl_torso_dragon, 199, 198, 232, 95, 100, -18, 14, -2, 22},
};

// The TV head's texture by player slot 1 to 4, so that four TV heads differ;
// any other slot takes the first.
constexpr int32_t TvBackgrounds[4] = {235, 232, 233, 234};
constexpr int32_t BgShoesTex = 286;

int32_t TvBackground(const Val& slot)
{
    for (int32_t p = 1; p <= 4; ++p)
        if (Is(slot, p)) return TvBackgrounds[p - 1];
    return TvBackgrounds[0];
}

}  // namespace

RValue& kwl_Script_scr_player_assign_models(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    c.At(1);
    if (Is(Get(c, V::ai_on), 1)) Set(c, V::animal_choose, 1);
    c.At(1);
    const Val choice = Get(c, V::animal_choose);
    for (int32_t k = 1; k <= 10; ++k) {
        if (!Is(choice, k)) continue;
        const Character& row = Characters[k - 1];
        Set(c, V::head_mdl, GetOf(Obj::obj_ctrlp, row.head));
        Set(c, V::torso_mdl, GetOf(Obj::obj_ctrlp, row.torso));
        Set(c, V::foot_r_mdl, GetOf(Obj::obj_ctrlp, V::mdl_foot_r));
        Set(c, V::foot_l_mdl, GetOf(Obj::obj_ctrlp, V::mdl_foot_l));
        const int32_t headBg = row.headBackground < 0 ? TvBackground(Get(c, V::player_id)) : row.headBackground;
        Set(c, V::tex_head, Texture(c, headBg));
        const int32_t torsoBg = row.torsoBackground < 0 ? TvBackground(Get(c, V::player_id)) : row.torsoBackground;
        Set(c, V::tex_torso, Texture(c, torsoBg));
        Set(c, V::tex_foot, Texture(c, BgShoesTex));
        Set(c, V::hud_col,
            CallBuiltin(c, KWL_BUILTIN("make_colour_rgb"), {Val(row.red), Val(row.green), Val(row.blue)}));
        Set(c, V::sg_offset_x, row.sgX);
        Set(c, V::sg_offset_z, row.sgZ);
        Set(c, V::ph_offset_x, row.phX);
        Set(c, V::ph_offset_z, row.phZ);
        break;
    }
    c.At(2);
    {
        // Hats that rise above the head lift the indicators with them.
        const Val wearable = Get(c, V::customization);
        const bool tall = Is(wearable, 3) || Is(wearable, 5) || Is(wearable, 6);
        Set(c, V::hp_ht, tall ? 14 : 0);
    }
    c.At(3);
    for (With players(c, Obj::obj_player); players; players.Next()) {
        for (With ctrls(c, Obj::obj_ctrl); ctrls; ctrls.Next()) {
            // Self is the controller, other the player being visited.
            const double character = Num(GetOther(c, V::animal_choose));
            Set(c, V::animal_taken, 0, int32_t(std::trunc(character)), Val(1));
        }
    }
    return result;
}
