// obj_mortarshell Create: the start of the lob and a random spin; the shooter turns and pushes it.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_mortarshell_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 34);
    c.At(2);
    Set(c, V::drop, 5);
    c.At(3);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_mortarshell));
    c.At(4);
    const Val spin = Random(c, 4);
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {spin - Val(2)});
}
