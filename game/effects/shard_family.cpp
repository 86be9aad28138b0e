// The shard family's shared Create, Step and square drawing.
#include "game/effects/shard_family.h"

namespace kwl {

const ShardKind ShardIce{16, 0, -0.25, 3, 36, Bg::bg_cyan, 0.01, 1, 0.16};
const ShardKind ShardWood{4.5, 2, -0.5, 2, 28, Bg::bg_white, 0.05, 0.7, 0.08};
const ShardKind ShardFeather{3, 2, -0.5, 2, 34, Bg::bg_white, 0.01, 0.7, 0};

void Shard_Create(Ctx& c, const ShardKind& kind, bool spins)
{
    if (kind.szRandom > 0) {
        const Val extra = Random(c, kind.szRandom);
        Set(c, V::sz, Val(kind.szBase) + extra);
    } else {
        Set(c, V::sz, kind.szBase);
    }
    const Val lift = Random(c, 1);
    Set(c, V::drop, (lift + Val(kind.dropAdd)) * Val(kind.dropMul));
    const Val gx = Random(c, 2);
    Set(c, V::gox, (gx - Val(1)) * Val(3));
    const Val gy = Random(c, 2);
    Set(c, V::goy, (gy - Val(1)) * Val(3));
    Set(c, V::z, kind.z);
    if (spins) Set(c, V::rot, Random(c, 360));
    Set(c, V::tex, Effect_Texture(c, kind.background));
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_floorsquare));
}

void Shard_Step(Ctx& c, const ShardKind& kind)
{
    if (Effect_Paused()) return;
    SetB(c, KWL_BVAR("image_xscale"), GetB(c, KWL_BVAR("image_xscale")) - Val(kind.shrink));
    SetB(c, KWL_BVAR("image_yscale"), GetB(c, KWL_BVAR("image_xscale")) * Val(kind.yRatio));
    if (!Gt(GetB(c, KWL_BVAR("image_xscale")).real(), 0)) InstanceDestroy(c);
    const double z = Get(c, V::z).real();
    if (Lt(z, 0)) {
        for (VariableId v : {V::z, V::gox, V::goy}) Set(c, v, 0);
    } else if (Gt(z, 0)) {
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
        Set(c, V::drop, Get(c, V::drop) - Val(kind.gravity));
        SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("x")) + Get(c, V::gox));
        SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("y")) + Get(c, V::goy));
    }
}

void Shard_DrawSquare(Ctx& c, bool spins)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), sz = Get(c, V::sz);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, Val(0) - z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"),
                {sz * GetB(c, KWL_BVAR("image_xscale")), sz * GetB(c, KWL_BVAR("image_yscale")), 1});
    if (spins) CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, V::rot)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, V::tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
}

}  // namespace kwl
