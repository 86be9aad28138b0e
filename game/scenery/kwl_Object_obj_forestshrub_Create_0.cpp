// obj_forestshrub Create: its model, 35 hp, shards in bg_green, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_forestshrub_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_forestShrub));
    c.At(2);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_forestShrub));
    c.At(3);
    Set(c, V::tex, Texture(c, Bg::bg_green));
    c.At(4);
    Set(c, V::hp, 35);
    c.At(5);
    Set(c, V::onfire, 0);
    c.At(6);
    Breakable_ArmBurn(c);
}
