// scr_camera_controls: the debug camera keys, held: arrows raise or lower
// and turn the top-down camera, I and O bring it closer or farther, K and L
// narrow or widen the field of view. Runs on the controller.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

struct CameraKey {
    int32_t key;
    VariableId variable;
    double change;
};
const CameraKey Keys[] = {
    {38, V::cam_dist_test, -10}, {40, V::cam_dist_test, 10}, {37, V::cam_rot, -1}, {39, V::cam_rot, 1},
    {73, V::zoomy, -5},          {79, V::zoomy, 5},          {75, V::fishy, -0.1}, {76, V::fishy, 0.1},
};

}  // namespace

RValue& kwl_Script_scr_camera_controls(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (const CameraKey& k : Keys) {
        if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check"), {Val(k.key)}))) continue;
        Set(c, k.variable, Get(c, k.variable) + Val(k.change));
    }
    c.At(2);
    result = Value_Real(0);
    return result;
}
