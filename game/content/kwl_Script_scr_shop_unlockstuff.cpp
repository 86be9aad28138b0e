// scr_shop_unlockstuff: copies the owned flags of the shop (kept on the
// persistent controller) into every main menu's unlock tables: characters
// 5-9, maps 2-4 with their button colours, wearables 1-6. Without a menu it
// does nothing. The map colour loop counts with the menu's own i.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

Val Owned(int32_t row) { return GetOf(Obj::obj_ctrlp, V::shop_item, ArrayIndex_Make(row, 2)); }

}  // namespace

RValue& kwl_Script_scr_shop_unlockstuff(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_mm}))) return result;
    for (With w(c, Obj::obj_mm); w; w.Next()) {
        c.At(2);
        for (int32_t k = 0; k < 5; ++k) Set(c, V::char_on, 5 + k, Owned(1 + k));
        for (int32_t k = 0; k < 3; ++k) Set(c, V::map_on, 2 + k, Owned(6 + k));
        c.At(10);
        for (Set(c, V::i, 1); GetReal(c, V::i) <= 4 + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
            const int32_t i = Get(c, V::i).i32();
            Set(c, V::map_col, i, Eq(Get(c, V::map_on, 0, i), Val(1)) ? 16777215 : 4210752);
        }
        c.At(12);
        for (int32_t k = 0; k < 6; ++k) Set(c, V::wearable_on, 1 + k, Owned(9 + k));
        Set(c, V::shop_first_unlock, 0);
    }
    return result;
}
