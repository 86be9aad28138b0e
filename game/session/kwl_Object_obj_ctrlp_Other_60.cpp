// obj_ctrlp Image Loaded event: the PlayStation 4 user's picture becomes the
// gamer picture once its sprite has arrived.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_Other_60(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Eq(GetGlobal(V::is_ps4), Val(1))) return;
    c.At(2);
    const Val map = GetB(c, KWL_BVAR("async_load"));
    c.At(3);
    const Val id = CallBuiltin(c, KWL_BUILTIN("ds_map_find_value"), {map, "id"});
    c.At(4);
    if (Eq(id, Get(c, V::async_image1))) SetGlobal(V::spr_gamerpicture, id);
}
