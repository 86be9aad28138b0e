// obj_explosion_special Step: a fresh colour each unpaused step, then ages
// as the explosion.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_explosion_special_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, "gml_Object_obj_explosion_special_Step_0");
    if (Effect_Paused()) return;
    const Val colour = Effect_Choose(c, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    Set(c, V::my_tex, Effect_Texture(c, colour.i32()));
    Effect_Age(c);
}
