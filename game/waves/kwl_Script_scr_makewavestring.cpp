// scr_makewavestring: writes the caption of the current wave ("DAY n",
// "NIGHT n", "BOSS n", "FINAL FIGHT") into obj_ctrl's
// game_farthestwave_string; any other wave kind leaves it as it was.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_makewavestring(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    const Val kind = GetOf(Obj::obj_ctrl, V::is_day);
    const Val regular = GetOf(Obj::obj_ctrl, V::regular_wave);
    const Val boss = GetOf(Obj::obj_ctrl, V::boss_wave);
    Val caption;
    if (Is(kind, 1) || Is(kind, 0)) {
        const Val days = CallBuiltin(c, KWL_BUILTIN("ceil"), {regular / Val(2)});
        caption = Val(Is(kind, 1) ? "DAY " : "NIGHT ") + String(days);
    } else if (Is(kind, 2)) {
        c.At(3);
        if (boss.real() - 3 <= Tolerance)
            caption = Val("BOSS ") + String(boss);
        else
            caption = Val("FINAL FIGHT");
    } else {
        return result;
    }
    SetOn(Obj::obj_ctrl, V::game_farthestwave_string, caption);
    return result;
}
