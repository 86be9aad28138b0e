// scr_init_load_enemies: the enemy textures, fetched at every match start.
#include "game/models/texture_fetch.h"

using namespace kwl;

RValue& kwl_Script_scr_init_load_enemies(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    static const TextureFetch rows[] = {
        {V::tex_enemy_robo, 136},        {V::tex_abehead, 135},           {V::tex_wizard, 148},
        {V::tex_enemy_lunchlady, 150},   {V::tex_enemy_ghost, 23},        {V::tex_enemy_dragon, 170},
        {V::tex_enemy_alien, 167},       {V::tex_enemy_dodgeball, 36},    {V::tex_enemy_footminion, 184},
        {V::tex_enemy_footminion2, 185}, {V::tex_enemy_footminion3, 183}, {V::tex_enemy_snowman, 186},
        {V::tex_ninja, 228},
    };
    c.At(2);
    FetchTexturesMessage(c, "loading enemy models ");
    c.At(3);
    FetchTextures(c, rows);
    c.At(4);
    FetchTexturesMessage(c, "LOADED enemy models ");
    c.At(5);
    ReturnZero(result);
    return result;
}
