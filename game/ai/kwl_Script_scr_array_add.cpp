// scr_array_add(array, ...): appends the further arguments behind the array's
// last element, in place (the caller's array grows), and answers the array.
// The stores run from the last value down, so the first one sizes the row.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_array_add(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    Ctx c(self, other, "kwl_Script_scr_array_add");
    Value_Clear(&result);
    result = Value_Real(0);
    c.At(1);
    Val array = argc > 0 && args[0] ? Val(*args[0]) : Val();
    c.At(2);
    const double last = CallBuiltin(c, KWL_BUILTIN("array_length_1d"), {array}).real() - 1;
    c.At(3);
    double counter = argc;
    c.At(4);
    for (;;) {
        counter -= 1;
        if (!Gt(counter, 0)) break;
        const double position = last + counter;
        const int32_t n = int32_t(counter);
        Val value = n < argc && args[n] ? Val(*args[n]) : Val();
        // A first argument that is no array ends the game here, though the
        // setter's own misuse report is not fatal: the caller meant to grow
        // a list, and every later read of it would go wrong quietly.
        if (array.kind() != VALUE_ARRAY || array.raw()->arr == nullptr) {
            Error_Runtime("array_set :: argument 0 is not an array");
            continue;
        }
        CallBuiltin(c, KWL_BUILTIN("array_set"), {array, Val(position), value});
    }
    c.At(5);
    Value_Assign(&result, array.raw());
    return result;
}
