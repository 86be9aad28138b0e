// The puff family's shared Create and Step.
#include "game/effects/puff_family.h"

namespace kwl {

const PuffKind PuffFlameTrail{1.5, 31, -0.5, 0.05, {Bg::bg_orange, -1, -1}, 8, 0, false, 0, -0.5, 0, 0.1};
const PuffKind PuffFlameBurst{1.5, 31, -0.5, 0.1, {Bg::bg_orange, -1, -1}, 8, 0, true, 3, -0.5, 0, 0.1};
const PuffKind PuffSmoke{3, 31, 0.5, 1, {Bg::bg_gray33, Bg::bg_gray66, Bg::bg_grey75}, 8, 0, true, 1, -0.15, 0, 0.1};
const PuffKind PuffSandDust{0.75, 0, 0, 0.6, {Bg::bg_white, Bg::bg_tan, -1}, 5, 0, true, 0.2, 0.1, 0, 0.015};
const PuffKind PuffChimneySmoke{0.8, 170, 0.5, 0.5, {Bg::bg_gray33, Bg::bg_gray66, Bg::bg_grey75},
                                13, 8, true, 0.09, -0.1, 0.015, 0.005};

void Puff_Create(Ctx& c, const PuffKind& kind)
{
    SetB(c, KWL_BVAR("image_alpha"), kind.alpha);
    Set(c, V::z, kind.z);
    const Val r = Random(c, 1);
    Set(c, V::drop, (r + Val(kind.dropAdd)) * Val(kind.dropMul));
    Val background(kind.textures[0]);
    if (kind.textures[2] >= 0)
        background = Effect_Choose(c, {kind.textures[0], kind.textures[1], kind.textures[2]});
    else if (kind.textures[1] >= 0)
        background = Effect_Choose(c, {kind.textures[0], kind.textures[1]});
    Set(c, V::tex, Effect_Texture(c, background.i32()));
    if (kind.szRandom > 0) {
        const Val extra = Random(c, kind.szRandom);
        Set(c, V::sz, extra + Val(kind.szBase));
    } else {
        Set(c, V::sz, kind.szBase);
    }
    if (!kind.drift) return;
    Set(c, V::dir, Random(c, 360));
    const Val s = Random(c, 1);
    Set(c, V::spd, (s + Val(1)) * Val(kind.spdMul));
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    Set(c, V::xgo, LengthdirX(spd, dir));
    Set(c, V::ygo, LengthdirY(spd, dir));
}

void Puff_Step(Ctx& c, const PuffKind& kind)
{
    if (Effect_Paused()) return;
    Set(c, V::sz, Get(c, V::sz) + Val(kind.szStep));
    if (kind.dropStep != 0) Set(c, V::drop, Get(c, V::drop) + Val(kind.dropStep));
    Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(2));
    SetB(c, KWL_BVAR("image_alpha"), GetB(c, KWL_BVAR("image_alpha")) - Val(kind.alphaStep));
    if (!Gt(GetB(c, KWL_BVAR("image_alpha")).real(), 0)) InstanceDestroy(c);
    if (!kind.drift) return;
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("x")) + Get(c, V::xgo));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("y")) + Get(c, V::ygo));
}

}  // namespace kwl
