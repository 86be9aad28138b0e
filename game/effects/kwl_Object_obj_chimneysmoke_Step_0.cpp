// obj_chimneysmoke Step: grows or shrinks, rises, drifts and fades out.
#include "game/effects/puff_family.h"

using namespace kwl;

void kwl_Object_obj_chimneysmoke_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Puff_Step(c, PuffChimneySmoke);
}
