// obj_mm Draw: the menu's living room, one section after another
// (game/menu/draw/mm_draw_*.cpp). Nothing is drawn until the persistent
// controller has loaded the models.
#include "game/menu/draw/mm_draw.h"

using namespace kwl;
using namespace mm_draw;

void kwl_Object_obj_mm_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(3);
    if (!Eq(GetOf(Obj::obj_ctrlp, V::done_loading), Val(1.0))) return;
    Room(c);
    Wall(c);
    Previews(c);
    SceneModels(c);
    StartPrompts(c);
    MainList(c);
    MapSelect(c);
    Difficulty(c);
    Ready(c);
    Options(c);
    Credits(c);
    Shop(c);
    JoinPanels(c);
    PromptsAndTv(c);
}
