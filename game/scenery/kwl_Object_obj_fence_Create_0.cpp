// obj_fence Create: 10 hp, not burning, the burn tick armed, and a static
// edge 32 long along the piece, so a row of pieces is a wall that breaks
// piece by piece.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_fence_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::onfire, 0);
    Set(c, V::hp, 10);
    Set(c, V::tex, Texture(c, Bg::bg_fence_tex));
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_fence));
    Breakable_ArmBurn(c);
    c.At(6);
    Set(c, V::fix, CallBuiltin(c, KWL_BUILTIN("physics_fixture_create"), {}));
    const Val fix = Get(c, V::fix);
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_edge_shape"), {fix, -16, 0, 16, 0});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_density"), {fix, 0});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_restitution"), {fix, 0.1});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_linear_damping"), {fix, 0});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_angular_damping"), {fix, 0});
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_set_friction"), {fix, 0.1});
    Set(c, V::my_fix, CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {fix, SelfId(c)}));
    CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {fix});
}
