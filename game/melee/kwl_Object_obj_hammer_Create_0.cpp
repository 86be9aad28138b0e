// obj_hammer Create_0: no owner yet, a random heading, its own wall-hit emitter, at rest.
#include "game/melee/hammer.h"

using namespace kwl;

void kwl_Object_obj_hammer_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::player_id, 0);
    c.At(2);
    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
    c.At(3);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(11, 6)));
    c.At(4);
    Set(c, V::sfx_sword_hit, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    c.At(5);
    for (VariableId v : {V::anticlip, V::hurtstuff, V::gogogo, V::hammer_swing_rot, V::hammer_swing}) Set(c, v, 0);
}
