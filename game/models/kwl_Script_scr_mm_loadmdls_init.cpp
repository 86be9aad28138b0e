// scr_mm_loadmdls_init: puts the older menu loader (scr_mm_loadmdls_step)
// back at its start.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

RValue& kwl_Script_scr_mm_loadmdls_init(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_mm_loadmdls_init");
    ReturnZero(result);
    c.At(1);
    Set(c, V::progress, 0);
    c.At(2);
    Set(c, V::progress_fd, 0);
    c.At(3);
    Set(c, V::numb_of_models, 40);
    c.At(4);
    Set(c, V::done_loading, 0);
    c.At(5);
    Set(c, V::done_loading_fd, 1);
    return result;
}
