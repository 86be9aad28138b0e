// scr_init_load_weapons: the textures of the weapons, their projectiles,
// trails and indicators, fetched at every match start.
#include "game/models/texture_fetch.h"

using namespace kwl;

RValue& kwl_Script_scr_init_load_weapons(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    static const TextureFetch rows[] = {
        {V::tex_fist_whi, 27},           {V::tex_camera, 128},           {V::tex_marshmallow_gun, 121},
        {V::tex_sword, 172},             {V::sword_trail_tex, 108},      {V::bow_tex, 125},
        {V::arrow_tex, 126},             {V::tex_hairdryer, 127},        {V::tex_flame, 52},
        {V::tex_bottle_rocket, 120},     {V::tex_bottlerocketrocket, 48}, {V::tex_boombox, 144},
        {V::tex_electricguitar, 151},    {V::tex_elec, 12},              {V::tex_boomerang, 147},
        {V::tex_slingshot, 166},         {V::tex_hammer, 152},           {V::tex_bubblegum, 177},
        {V::tex_waterpistol, 157},       {V::tex_waterbullet, 18},       {V::tex_waterspatter, 18},
        {V::tex_supersoaker, 156},       {V::tex_dog, 173},              {V::tex_dogdoo, 173},
        {V::tex_boxingglove, 178},       {V::tex_paperairplane, 162},    {V::tex_confettipopper, 223},
        {V::tex_sodacan, 176},           {V::tex_pie, 174},              {V::tex_firecracker, 175},
        {V::tex_bat, 169},               {V::bat_trail_tex, 109},        {V::tex_bowlingball, 163},
        {V::tex_waterballoon, 165},      {V::tex_mortarlauncher, 222},   {V::tex_mortarshell, 56},
        {V::tex_pillow, 168},            {V::pillow_trail_tex, 11},      {V::tex_cymbal, 164},
        {V::tex_snowball, 226},          {V::tex_fastball, 227},         {V::tex_toaster, 201},
        {V::tex_toast, 297},             {V::tex_frisbee, 203},          {V::tex_pinwheel, 225},
        {V::tex_laserpointer, 202},      {V::tex_lightupshoes, 224},     {V::tex_gumballmg, 200},
        {V::tex_narfgun, 253},           {V::tex_potatocannon, 252},     {V::tex_potato, 293},
        {V::tex_magnifyingglass, 270},   {V::tex_footballpads, 271},     {V::tex_trumpet, 266},
        {V::tex_kite, 291},              {V::tex_ind_arrow, 48},         {V::tex_ind_arrow2, 12},
    };
    c.At(2);
    FetchTexturesMessage(c, "loading weapon models ");
    c.At(3);
    FetchTextures(c, rows);
    c.At(4);
    FetchTexturesMessage(c, "LOADED weapon models ");
    c.At(5);
    ReturnZero(result);
    return result;
}
