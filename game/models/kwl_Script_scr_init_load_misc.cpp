// scr_init_load_misc: the misc texture, fetched at every match start.
#include "game/models/texture_fetch.h"

using namespace kwl;

RValue& kwl_Script_scr_init_load_misc(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    static const TextureFetch rows[] = {{V::tex_helicopter, 229}};
    c.At(2);
    FetchTexturesMessage(c, "loading misc models ");
    c.At(3);
    FetchTextures(c, rows);
    c.At(4);
    FetchTexturesMessage(c, "LOADED misc models ");
    c.At(5);
    ReturnZero(result);
    return result;
}
