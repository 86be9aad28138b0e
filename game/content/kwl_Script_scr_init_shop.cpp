// scr_init_shop: the shop's items on the main menu (self obj_mm): name,
// price in tickets and category by row. The owned flags (column 2) live on
// the persistent controller and are cleared there, never on the menu.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

struct ShopRow {
    const char* name;
    int32_t price;
    const char* category;
};
const ShopRow items[] = {
    {"ducky", 50, "character"},       {"lion", 100, "character"},      {"turtle", 150, "character"},
    {"shark", 500, "character"},      {"dragon", 1337, "character"},   {"Viva Dezoz", 250, "map"},
    {"Zuzi Vuvavi", 250, "map"},      {"Rud Uzez", 1000, "map"},       {"hairbow", 50, "wearable"},
    {"Nerd Glasses", 50, "wearable"}, {"party hat", 50, "wearable"},   {"sunglasses", 100, "wearable"},
    {"mohawk", 100, "wearable"},      {"crown", 1000, "wearable"},     {"3D glasses", 9001, "Special"},
};

}  // namespace

RValue& kwl_Script_scr_init_shop(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    Set(c, V::shop_amt, 15);
    Set(c, V::shop_item_amount, 0);
    for (int32_t k = 1; k <= 15; ++k) {
        c.At(2);
        Set(c, V::shop_item, k, 1, items[k - 1].name);
        SetOn(Obj::obj_ctrlp, V::shop_item, 0, ArrayIndex_Make(k, 2));
        Set(c, V::shop_item, k, 3, items[k - 1].price);
        Set(c, V::shop_item, k, 4, items[k - 1].category);
    }
    return result;
}
