// scr_init_load_misc: the misc texture, fetched at every match start.
#include "game/models/texture_fetch.h"

using namespace kwl;

RValue& kwl_Script_scr_init_load_misc(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    static const TextureFetch rows[] = {{V::tex_helicopter, 229}};
    FetchTexturesMessage(c, "loading misc models ");
    FetchTextures(c, rows);
    FetchTexturesMessage(c, "LOADED misc models ");
    ReturnZero(result);
    return result;
}
