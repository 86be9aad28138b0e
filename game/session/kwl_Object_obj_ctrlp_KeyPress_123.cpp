// obj_ctrlp F12: saves a screenshot as Screenshots\Screen_<n>.png under the
// working directory (the save area), n the lowest number without a file.
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

void kwl_Object_obj_ctrlp_KeyPress_123(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val directory = GetB(c, KWL_BVAR("working_directory"));
    c.At(2);
    const Val folder = directory + Val("\\Screenshots");
    c.At(3);
    if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("directory_exists"), {folder})))
        CallBuiltin(c, KWL_BUILTIN("directory_create"), {folder});
    c.At(4);
    auto file = [&](const Val& n) { return directory + Val("\\Screenshots\\Screen_") + String(n) + Val(".png"); };
    c.At(5);
    Val n(0);
    c.At(6);
    while (IsTrue(CallBuiltin(c, KWL_BUILTIN("file_exists"), {file(n)}))) n = n + Val(1);
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("screen_save"), {file(n)});
}
