// scr_player_load_models: clears the player model slots and fetches the
// player textures, at every match start.
#include "game/models/texture_fetch.h"

using namespace kwl;

RValue& kwl_Script_scr_player_load_models(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    static const TextureFetch rows[] = {
        {V::tex_torso, 24},      {V::tex_foot, 29},     {V::tex_bearclaw, 25},
        {V::tex_hairbow, 279},   {V::tex_partyhat, 278}, {V::tex_crown, 284},
        {V::tex_mohawk, 283},    {V::tex_nerdglasses, 280}, {V::tex_sunglasses, 285},
    };
    c.At(2);
    FetchTexturesMessage(c, "loading player models ");
    c.At(3);
    Set(c, V::head_mdl, 0);
    c.At(4);
    Set(c, V::torso_mdl, 0);
    c.At(5);
    Set(c, V::foot_r_mdl, 0);
    c.At(6);
    Set(c, V::foot_l_mdl, 0);
    c.At(7);
    FetchTextures(c, rows);
    c.At(8);
    FetchTexturesMessage(c, "LOADED player models ");
    c.At(9);
    ReturnZero(result);
    return result;
}
