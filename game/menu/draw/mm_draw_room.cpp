// Menu draw section: Room. The render state every later section starts from,
// the menu camera, and the fixed set of the living room: floor, back wall,
// skirting, door with its knob, the picture frame and the wall's title plate.
// Everything on the back wall moves 100 units back while the character page
// fades in (fd_player).
#include "game/match/match_support.h"
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

namespace {

using match::EqN;

// One textured primitive of the set: the corners in the order passed (that
// order fixes the texture's orientation and the faces' normals), then the
// texture, repeat 1 x 1.
void Shape(Ctx& c, Builtin& shape, Args corners, const Val& texture)
{
    const Val* p = corners.begin();
    CallBuiltin(c, shape, {p[0], p[1], p[2], p[3], p[4], p[5], texture, 1, 1});
}
void BgShape(Ctx& c, Builtin& shape, Args corners, int32_t background)
{
    Shape(c, shape, corners, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {background}));
}
void SpriteShape(Ctx& c, Builtin& shape, Args corners, const Val& sprite)
{
    Shape(c, shape, corners, CallBuiltin(c, KWL_BUILTIN("sprite_get_texture"), {sprite, 0}));
}

// The portrait shows the platform user's picture when there is one and the
// console's user set-up is done, else the deer.
Val PortraitSprite()
{
    const Val picture = GetGlobal(V::spr_gamerpicture);
    const bool waitingForUser = EqN(GetGlobal(V::is_xbone), 1) && EqN(GetGlobal(V::xbone_inited), 0);
    if (EqN(picture, -1) || waitingForUser) return Val(Spr::spr_deerportrait);
    return picture;
}

}  // namespace

void Room(Ctx& c)
{
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    c.At(12);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha_test"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_valign"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});
    c.At(18);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_projection_ext"),
                {Get(c, V::cam_xfrom), Get(c, V::cam_yfrom), Get(c, V::cam_zfrom), Get(c, V::cam_xto),
                 Get(c, V::cam_yto), Get(c, V::cam_zto), 0, 0, 1, Get(c, V::cam_angle), GetGlobal(V::aspectratio), 1,
                 30000});
    c.At(21);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});

    // y of something on the back wall: its base y minus the set-back.
    const Val setBack = Val(100) * Get(c, V::fd_player);
    auto wallY = [&](double base) { return Val(base) - setBack; };
    Builtin& floorShape = KWL_BUILTIN("d3d_draw_floor");
    Builtin& wall = KWL_BUILTIN("d3d_draw_wall");
    Builtin& block = KWL_BUILTIN("d3d_draw_block");

    Repeat(c);
    BgShape(c, floorShape, {-10000, wallY(-150), 0, 10000, 10000, 0}, Bg::bg_black);
    Repeat(c);
    BgShape(c, wall, {-10000, wallY(-150), 0, 10000, wallY(-150), 5000}, Bg::bg_grey75);
    Repeat(c);
    BgShape(c, wall, {-10000, wallY(-149), 0, 10000, wallY(-149), 10}, Bg::bg_gray66);
    Repeat(c);
    BgShape(c, block, {-331, wallY(-150), 157, -239, wallY(-149), 0}, Bg::bg_black);
    BgShape(c, block, {-330, wallY(-150), 156, -240, wallY(-147), 1}, Bg::bg_dktan);
    BgShape(c, wall, {-320, wallY(-146), 146, -250, wallY(-146), 83}, Bg::bg_dktan2);
    BgShape(c, wall, {-320, wallY(-146), 73, -250, wallY(-146), 11}, Bg::bg_dktan2);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {GetOf(Obj::obj_ctrlp, V::mdl_doorknob), -245, wallY(-147), 78, Get(c, V::tex_doorknob)});
    BgShape(c, wall, {-307.5, wallY(-145), 130, -262.5, wallY(-145), 95}, Bg::bg_norobos);
    BgShape(c, block, {-285.5, wallY(-143), 129, -284.5, wallY(-150), 128}, Bg::bg_gray66);
    BgShape(c, block, {-172.5, wallY(-150), 130, -127.5, wallY(-148), 85}, Bg::bg_dkbrown);
    BgShape(c, block, {-150.5, wallY(-146), 129, -149.5, wallY(-150), 128}, Bg::bg_gray66);
    // The portrait alone is point-sampled: a small picture stays crisp.
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {0});
    c.At(60);
    SpriteShape(c, block, {-168, wallY(-182), 125.5, -132, wallY(-146), 89.5}, PortraitSprite());
    c.At(73);
    CallBuiltin(c, KWL_BUILTIN("texture_set_interpolation"), {1});
    c.At(81);
    SpriteShape(c, wall, {156, wallY(-145), 160, 184, wallY(-145), 153}, Val(Spr::spr_thewalltitle));
}

}  // namespace mm_draw
