// obj_virtjoy Step: player 1's pointer offset from the centre, each axis
// clamped to 60; on release the stick lets go of the device and goes.
#include "game/kwl/kwl.h"
#include "game/match/match_support.h"

using namespace kwl;

void kwl_Object_obj_virtjoy_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With p(c, Obj::obj_player); p; p.Next()) {
        if (!match::EqN(Get(c, V::player_id), 1)) continue;
        const Val x = CallBuiltin(c, KWL_BUILTIN("device_mouse_raw_x"), {Get(c, V::whichdev)});
        Set(c, V::dif_x, CallBuiltin(c, KWL_BUILTIN("clamp"), {x - Get(c, V::start_x), -60, 60}));
        const Val y = CallBuiltin(c, KWL_BUILTIN("device_mouse_raw_y"), {Get(c, V::whichdev)});
        Set(c, V::dif_y, CallBuiltin(c, KWL_BUILTIN("clamp"), {y - Get(c, V::start_y), -60, 60}));
    }
    c.At(2);
    constexpr int32_t MbLeft = 1;
    c.At(3);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("device_mouse_check_button_released"),
                            {GetOf(Obj::obj_player, V::whichdev), MbLeft})))
        return;
    c.At(4);
    for (With p(c, Obj::obj_player); p; p.Next())
        if (match::EqN(Get(c, V::player_id), 1)) Set(c, V::whichdev, -1);
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}
