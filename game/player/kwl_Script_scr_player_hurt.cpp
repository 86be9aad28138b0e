// scr_player_hurt(damage): a hit on the player it runs on. A hit starts a
// short spell in which further hits are ignored; health is kept between 0 and
// max_hp; a hit that leaves no health sends the player down. PAIN IS GAIN
// (superpower 12) refills some ammunition of the held weapon on every hit.
#include <cmath>

#include "game/player/player_common.h"

using namespace kwl;
using namespace player;

namespace {

constexpr int32_t PainIsGain = 12;

// How much one hit adds to the held weapon's counter under PAIN IS GAIN.
double AmmoGain(int32_t weapon, double ammoMax)
{
    if (weapon == 12) return 0.25;                                  // bubble gum
    if (weapon == 3 || weapon == 22 || weapon == 26) return ammoMax / 20;  // sword, bat, pillow keep fractions
    return std::ceil(ammoMax / 20);
}

}  // namespace

RValue& kwl_Script_scr_player_hurt(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val damage = Argument(argc, args, 0);
    if (!Is(c, V::hurt, 0) || !Is(c, V::dead, 0)) return ReturnZero(result);
    c.At(1);
    Set(c, V::hurt, 1);
    c.At(2);
    Set(c, V::hp, Get(c, V::hp) - damage);
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), Val(0), Get(c, V::max_hp)}));
    c.At(3);
    if (!Gt(Num(c, V::hp), 0)) {
        CallScript(c, Scr::scr_player_die, {});
    } else {
        c.At(4);
        const Val pitch = Get(c, V::hp) / Get(c, V::max_hp) * Val(0.55) + Val(0.45);
        EmitterPitch(c, Get(c, V::sfx_p_2), pitch);
        PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_hurt, 0);
        if (Is(c, V::ai_on, 0)) {
            Vibrate(c, Get(c, V::controller_id), 0.5);
            SetAlarm(c, 0, 8);
        }
    }
    c.At(5);
    const Val weapon = Get(c, V::weapon);
    if (DreamActive(PainIsGain) && !Is(weapon, 0) && Lt(Num(c, V::current_ammo), Num(c, V::current_ammo_max))) {
        const int32_t kind = Int(weapon);
        // A kind outside the table has no counter to fill; the sparkles still show.
        if (kind != 7 && kind >= 1 && kind <= 41) {
            const Val ammoMax = Get(c, V::current_ammo_max);
            const VariableId counter = AmmoIds[kind];
            Set(c, counter, Get(c, counter) + Val(AmmoGain(kind, Num(ammoMax))));
            Set(c, counter, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, counter), Val(0), ammoMax}));
        }
        c.At(6);
        for (int i = 0; i < 3; ++i) {
            const Val dx = Random(c, 60);
            const Val dy = Random(c, 60);
            const int32_t sparkle = InstanceCreate(c, X(c) - 30 + dx.real(), Y(c) - 30 + dy.real(), Obj::obj_flashy);
            SetOn(sparkle, V::z, Get(c, V::z));
        }
    }
    return ReturnZero(result);
}
