// obj_ctrlp alarm 0: polls the pad slots every 300 steps; the first pad
// arriving takes player 1 off mouse and keyboard (not on consoles).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val count = CallBuiltin(c, KWL_BUILTIN("gamepad_get_device_count"), {});
    c.At(2);
    if (!Eq(count, GetGlobal(V::gp_num))) {
        SetGlobal(V::gp_num, CallBuiltin(c, KWL_BUILTIN("gamepad_get_device_count"), {}));
        for (int32_t i = 0; Lt(double(i), GetGlobal(V::gp_num).real()); ++i) {
            if (IsTrue(CallBuiltin(c, KWL_BUILTIN("gamepad_is_connected"), {i}))) {
                if (Eq(GetGlobal(V::is_console), Val(0)) && i == 0 && Eq(GetGlobal(V::gp, 0, 0), Val(0))) {
                    SetOn(Obj::obj_ctrlp, V::mouseandkeys, 0);
                    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_player}))) {
                        for (With w(c, Obj::obj_player); w; w.Next())
                            if (Eq(Get(c, V::player_id), Val(1))) Set(c, V::controller, 1);
                    }
                }
                SetGlobal(V::gp, 0, i, 1);
            } else {
                SetGlobal(V::gp, 0, i, 0);
            }
        }
    }
    c.At(3);
    SetAlarm(c, 0, 300);
}
