// obj_merrygoround Create: two crossed bars as one body, pinned by a free
// revolute joint to a static axle at its centre, and the ring that keeps
// enemies off the bars.
#include "game/toys/toy_common.h"

using namespace kwl;

namespace {

Val MakeBar(Ctx& c, double halfWidth, double halfHeight)
{
    const Val fix = CallBuiltin(c, KWL_BUILTIN("physics_fixture_create"), {});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_box_shape"), {fix, halfWidth, halfHeight});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_density"), {fix, 10});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_restitution"), {fix, 0.1});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_linear_damping"), {fix, 0.1});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_angular_damping"), {fix, 1});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_friction"), {fix, 0.6});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {fix, SelfId(c)});
    return fix;
}

}  // namespace

void kwl_Object_obj_merrygoround_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fix1, MakeBar(c, 2, 64));
    c.At(8);
    Set(c, V::fix2, MakeBar(c, 64, 2));
    c.At(15);
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {Get(c, V::fix1)});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {Get(c, V::fix2)});
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_merrygoround));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_merrygoround));
    c.At(19);
    const double x = X(c);
    const double y = Y(c);
    InstanceCreate(c, x, y, Obj::obj_merrygoround_axel);
    CallBuiltin(c, KWL_BUILTIN("physics_joint_revolute_create"),
                {SelfId(c), Obj::obj_merrygoround_axel, x, y, 0, 0, 0, 0, 0, 0, 0});
    c.At(21);
    Set(c, V::allow_squeak, 1);
    SetAlarm(c, 0, 20);
    SetAlarm(c, 1, 30);
    InstanceCreate(c, x, y, Obj::obj_merrygoround_forenem);
}
