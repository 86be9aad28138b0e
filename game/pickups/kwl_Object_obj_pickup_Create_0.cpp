// obj_pickup Create: the pickup draws one weapon of the players' pool, leans
// toward the weapon chosen last, and re-rolls a drawn boombox four times in
// five by replacing itself.
#include "game/pickups/pickup_common.h"

using namespace kwl;

namespace {

// Card heights of the weapons whose model is taller or shorter than most.
const struct {
    int32_t weapon;
    double cardHeight;
} cardHeights[] = {{1, 32}, {2, 34}, {3, 72}, {4, 62}, {7, 60}, {11, 70}, {23, 60}, {24, 45}, {35, 60}, {41, 50}};

}  // namespace

void kwl_Object_obj_pickup_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::height, 6);
    Set(c, V::wep_height, 30);
    Set(c, V::on_toggle, 0);
    Set(c, V::fd, 0);
    Set(c, V::timer, 0);
    Set(c, V::z, 25);
    Set(c, V::z_start, 25);
    Set(c, V::which_wep, 0);
    Set(c, V::wep_numb, 0);
    c.At(10);
    const Val slot = Irandom(c, GetOf(Obj::obj_ctrl, V::wep_pool_amount).real() - 1);
    Set(c, V::which_wep, slot + Val(1));

    c.At(11);
    for (int32_t i = 1; !Gt(i, GetOf(Obj::obj_ctrl, V::wep_amt).real()); ++i) {
        const Val inPool = GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(i, 2));
        const Val poolSlot = GetOf(Obj::obj_ctrl, V::wep_pool, ArrayIndex_Make(i, 3));
        if (!(Is(inPool, 1) && Eq(poolSlot, Get(c, V::which_wep)))) continue;
        Set(c, V::wep_numb, i);
        c.At(13);
        if (Is(Get(c, V::wep_numb), 7) && Gt(Random(c, 1).real(), 0.2)) {
            InstanceCreate(c, X(c), Y(c), Obj::obj_pickup);
            InstanceDestroy(c);
        }
        c.At(16);
        const Val newest = GetOf(Obj::obj_ctrl, V::newest_wep_numb);
        if (!Eq(Get(c, V::wep_numb), newest) && !Is(Get(c, V::wep_numb), 7)) {
            const bool lucky = Gt(Random(c, 1).real(), 0.75);
            if (lucky || !Lt(GetOf(Obj::obj_ctrl, V::new_wep_forsure).real(), 1)) {
                Set(c, V::wep_numb, newest);
                SetOn(Obj::obj_ctrl, V::new_wep_forsure, GetOf(Obj::obj_ctrl, V::new_wep_forsure) - Val(1));
            }
        }
    }

    c.At(22);
    const Val weapon = Get(c, V::wep_numb);
    for (const auto& h : cardHeights) {
        if (!Is(weapon, h.weapon)) continue;
        Set(c, V::wep_height, h.cardHeight);
        if (h.weapon == 11) Set(c, V::height, GetReal(c, V::height) - 30);
        if (h.weapon == 41) {
            const Val low = Irandom(c, 3);
            Set(c, V::z_start, low - Val(33));
            Set(c, V::z, Get(c, V::z_start));
        }
    }
}
