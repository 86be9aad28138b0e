// The splat family's shared Create, Step and square drawing.
#include "game/effects/splat_family.h"

namespace kwl {

const SplatKind SplatGum{Bg::bg_ltpink, 3, 2, 2, 2, 6, 6, 4, 0.025, 0.014};
const SplatKind SplatPie{Bg::bg_fuschia, 2, 1, 3, 2, 2, 3, 6, 0.025, 0.014};
const SplatKind SplatSnow{Bg::bg_white, 2, 1, 1, 1, 1, 2, 0.5, 0.01, 0.02};

void Splat_Create(Ctx& c, const SplatKind& kind)
{
    SetB(c, KWL_BVAR("image_alpha"), kind.alpha);
    const Val height = Random(c, 32);
    Set(c, V::z, Val(16) + height);
    const Val lift = Random(c, 1);
    Set(c, V::drop, Val(kind.dropMul) * lift);
    const Val size = Random(c, kind.szRandom);
    Set(c, V::sz, Val(kind.szBase) + size);
    Set(c, V::dir, 0);
    const Val speed = Random(c, kind.spdRandom);
    Set(c, V::spd, Val(kind.spdBase) + speed);
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    Set(c, V::xgo, LengthdirX(spd, dir));
    Set(c, V::ygo, LengthdirY(spd, dir));
    Set(c, V::tex, Effect_Texture(c, kind.background));
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_floorsquare));
}

void Splat_Age(Ctx& c, double ageing, double shrink)
{
    SetB(c, KWL_BVAR("image_alpha"), GetB(c, KWL_BVAR("image_alpha")) - Val(ageing));
    if (Gt(GetB(c, KWL_BVAR("image_alpha")).real(), 1)) return;
    if (Gt(Get(c, V::sz).real(), 0)) Set(c, V::sz, Get(c, V::sz) - Val(shrink));
    if (!Gt(GetB(c, KWL_BVAR("image_alpha")).real(), 0)) InstanceDestroy(c);
}

void Splat_Step(Ctx& c, const SplatKind& kind)
{
    if (Effect_Paused()) return;
    const double z = Get(c, V::z).real();
    if (Lt(z, 0)) {
        Set(c, V::z, 0);
    } else if (Gt(z, 0)) {
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(kind.rise));
        Set(c, V::drop, Get(c, V::drop) - Val(kind.gravity));
        SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("x")) + Get(c, V::xgo));
        SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("y")) + Get(c, V::ygo));
    }
    Splat_Age(c, kind.ageing, 0.06);
}

void Splat_DrawSquare(Ctx& c)
{
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z), sz = Get(c, V::sz);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {Val(0) - x, Val(0) - y, Val(0) - z});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {sz, sz, 1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, z});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x, y, z, Get(c, V::tex)});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
}

}  // namespace kwl
