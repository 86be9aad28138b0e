// obj_forestshrub Create: its model, 35 hp, shards in bg_green, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_forestshrub_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Breakable_CreateForestProp(c, V::mdl_forestShrub, V::tex_forestShrub, Bg::bg_green);
}
