// instance_nth_nearest(x, y, obj, n): the instance of obj that is n-th
// nearest to the point, measured to each instance's bounding box; n is held
// to 1 .. the number of instances; -4 when there is none.
#include <algorithm>

#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_instance_nth_nearest(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val px = argc > 0 ? Val(*args[0]) : Val();
    const Val py = argc > 1 ? Val(*args[1]) : Val();
    const Val obj = argc > 2 ? Val(*args[2]) : Val();
    const Val wanted = argc > 3 ? Val(*args[3]) : Val();
    const double count = CallBuiltin(c, KWL_BUILTIN("instance_number"), {obj}).real();
    const double n = std::min(std::max(1.0, wanted.real()), count);
    c.At(1);
    const Val queue = CallBuiltin(c, KWL_BUILTIN("ds_priority_create"), {});
    Val found(-4);
    c.At(3);
    for (With w(c, obj.i32()); w; w.Next()) {
        const Val distance = CallBuiltin(c, KWL_BUILTIN("distance_to_point"), {px, py});
        CallBuiltin(c, KWL_BUILTIN("ds_priority_add"), {queue, SelfId(c), distance});
    }
    c.At(4);
    for (int64_t i = 0; i < int64_t(n); ++i) found = CallBuiltin(c, KWL_BUILTIN("ds_priority_delete_min"), {queue});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("ds_priority_destroy"), {queue});
    Value_Assign(&result, found.raw());
    return result;
}
