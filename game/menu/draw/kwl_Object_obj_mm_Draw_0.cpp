// obj_mm Draw: the menu's living room, one section after another
// (game/menu/draw/mm_draw_*.cpp). Nothing is drawn until the persistent
// controller has loaded the models.
#include "game/menu/draw/mm_draw.h"

using namespace kwl;
using namespace mm_draw;

void kwl_Object_obj_mm_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Eq(GetOf(Obj::obj_ctrlp, V::done_loading), Val(1.0))) return;
    c.At(2);
    Room(c);
    c.At(3);
    Wall(c);
    c.At(4);
    Previews(c);
    c.At(5);
    SceneModels(c);
    c.At(6);
    StartPrompts(c);
    c.At(7);
    MainList(c);
    c.At(8);
    MapSelect(c);
    c.At(9);
    Difficulty(c);
    c.At(10);
    Ready(c);
    c.At(11);
    Options(c);
    c.At(12);
    Credits(c);
    c.At(13);
    Shop(c);
    c.At(14);
    JoinPanels(c);
    c.At(15);
    PromptsAndTv(c);
}
