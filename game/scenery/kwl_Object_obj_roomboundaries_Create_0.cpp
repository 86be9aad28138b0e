// obj_roomboundaries Create: four static edges along the room's borders
// (relative to the instance), so no moving body leaves the room.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_roomboundaries_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    static Builtin& create = KWL_BUILTIN("physics_fixture_create");
    const Val top = CallBuiltin(c, create, {});
    const Val right = CallBuiltin(c, create, {});
    const Val bottom = CallBuiltin(c, create, {});
    const Val left = CallBuiltin(c, create, {});
    c.At(5);
    static Builtin& edge = KWL_BUILTIN("physics_fixture_set_edge_shape");
    const Val w = GetB(c, KWL_BVAR("room_width"));
    const Val h = GetB(c, KWL_BVAR("room_height"));
    CallBuiltin(c, edge, {top, 0, 0, w, 0});
    CallBuiltin(c, edge, {right, w, 0, w, h});
    CallBuiltin(c, edge, {bottom, w, h, 0, h});
    CallBuiltin(c, edge, {left, 0, h, 0, 0});
    c.At(9);
    for (const Val* f : {&top, &right, &bottom, &left})
        CallBuiltin(c, KWL_BUILTIN("physics_fixture_bind"), {*f, SelfId(c)});
    for (const Val* f : {&top, &right, &bottom, &left}) CallBuiltin(c, KWL_BUILTIN("physics_fixture_delete"), {*f});
}
