// obj_explosion_special: a small explosion a few creators resize, changing
// colour every step. Its three events live together in this one file.
#include "game/effects/effects_common.h"

using namespace kwl;

// Create: red, 32 across, at the height of the other explosions.
void kwl_Object_obj_explosion_special_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::size, 32);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    Set(c, V::rate, 4);
    c.At(4);
    Set(c, V::z, 12);
    c.At(5);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_red));
}

// Step: a fresh colour each unpaused step, then ages as the explosion.
void kwl_Object_obj_explosion_special_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    const Val colour = Effect_Choose(c, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    c.At(3);
    Set(c, V::my_tex, Effect_Texture(c, colour.i32()));
    c.At(4);
    Effect_Age(c);
}

// Draw: the fireball in finer spheres, fading over the last three quarters
// of its life.
void kwl_Object_obj_explosion_special_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_Fireball(c, Val(1.25) - Get(c, V::time), 12);
}
