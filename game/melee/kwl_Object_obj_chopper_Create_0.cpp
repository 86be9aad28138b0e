// obj_chopper Create_0: a rotor at rest, the shot counter at 0, the nearest enemy as target.
#include "game/melee/helpers.h"

using namespace kwl;

void kwl_Object_obj_chopper_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::chopper_rot, 0);
    Set(c, V::shootrate, 35);
    Set(c, V::shootnow, 0);
    Set(c, V::muzzleflash, 0);
    Set(c, V::z, 100);
    c.At(2);
    if (InstanceExists(c, Obj::obj_enemy))
        Set(c, V::target_id, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_enemy}));
    else
        Set(c, V::target_id, -1);
    c.At(3);
    Set(c, V::my_mdl, Model(V::mdl_helicopter));
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_helicopter));
}
