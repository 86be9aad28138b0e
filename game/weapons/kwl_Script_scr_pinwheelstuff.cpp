// scr_pinwheelstuff(radius): the pinwheel's touch on the enemies whose box
// comes within radius of the calling instance: two coloured shards each,
// and with "ICE SLICER" a one-in-five chance to freeze them. No damage.
#include "engine/world/instance.h"
#include "game/weapons/weapon_shot.h"

using namespace kwl;
using namespace Weapons;

namespace {
constexpr int32_t DreamIceSlicer = 14;
}

RValue& kwl_Script_scr_pinwheelstuff(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)
{
    Ctx c(self, other, "kwl_Script_scr_pinwheelstuff");
    result = Value_Real(0);
    c.At(1);
    const Val radius = argc > 0 ? Val(*argv[0]) : Val();
    c.At(1);
    for (With w(c, Obj::obj_enemy); w; w.Next()) {
        const Val distance = CallBuiltin(c, KWL_BUILTIN("distance_to_point"),
                                         {double(c.other->x), double(c.other->y)});
        if (Value_Compare(distance.raw(), radius.raw(), Tolerance) != -1) continue;
        if (DreamActive(DreamIceSlicer)) {
            const Val draw = Random(c, 1);
            if (NumGt(draw, 0.8)) Set(c, V::frozen, 1);
        }
        for (int i = 0; i < 2; ++i) {
            const Val shard = InstanceCreate(c, SelfX(c), SelfY(c), Obj::obj_woodshard);
            WithInstance(c, shard, [&] {
                Set(c, V::tex, CallBuiltin(c, KWL_BUILTIN("background_get_texture"),
                                           {CallBuiltin(c, KWL_BUILTIN("choose"),
                                                        {Bg::bg_pink, Bg::bg_blue, Bg::bg_cyan, Bg::bg_green3})}));
            });
        }
    }
    return result;
}
