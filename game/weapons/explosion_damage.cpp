// The passes of the explosion scripts: enemies, the wizard boss once more,
// landed presents, breakable props and (without fire) the wizard's bolts.
#include "game/weapons/explosion_damage.h"

#include <cstdint>
#include <vector>

#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "game/weapons/weapon_shot.h"

using namespace kwl;

namespace Weapons {

namespace {

// The distance from self to the centre (other) is below reach.
bool Within(Ctx& c, const Val& reach)
{
    const Val distance = CallBuiltin(c, KWL_BUILTIN("point_distance"),
                                     {SelfX(c), SelfY(c), double(c.other->x), double(c.other->y)});
    return Value_Compare(distance.raw(), reach.raw(), Tolerance) == -1;
}

void EnemyPass(Ctx& c, int32_t object, const Val& reach, const Val& damage, const Val& knockback, bool withFire)
{
    for (With w(c, object); w; w.Next()) {
        if (!Within(c, reach)) continue;
        const double x = SelfX(c), y = SelfY(c);
        const Val ix = knockback * Val(x - double(c.other->x));
        const Val iy = knockback * Val(y - double(c.other->y));
        CallBuiltin(c, KWL_BUILTIN("physics_apply_impulse"), {x, y, ix, iy});
        if (withFire) Set(c, V::onfire, 1);
        Set(c, V::hp, Get(c, V::hp) - damage);
        Set(c, V::hitflash, 1);
        CallScript(c, Scr::scr_enem_kill, {});
    }
}

// Lowers hp by damage and destroys self at hp <= 0.
void Wear(Ctx& c, const Val& damage)
{
    Set(c, V::hp, Get(c, V::hp) - damage);
    if (NumLe(Get(c, V::hp), 0)) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

// With SURPRISE PARTY a breaking present explodes inside its own Destroy
// event, so a chain of presents lying close together nests one Destroy per
// present, and the engine refuses events nested deeper than its limit: the
// presents past it would vanish without shards, pickups or explosion and the
// chain would stop there. A present that would break that deep is broken
// instead by the outermost explosion once its passes are done, still in the
// same step; nearer the top the chain stays depth first. The room left covers
// what a present's Destroy nests below itself (shards, pickups, a pickup's
// re-roll, a prop broken by its blast and the prop's shards).
constexpr int32_t kPresentBreakRoom = 6;
int32_t ExplosionNesting = 0;
std::vector<int32_t> PresentsToBreak;

void WearPresent(Ctx& c, const Val& damage)
{
    Set(c, V::hp, Get(c, V::hp) - damage);
    if (!NumLe(Get(c, V::hp), 0)) return;
    if (PerformEventDepth + 1 + kPresentBreakRoom > PERFORM_EVENT_DEPTH_LIMIT) {
        if (!c.self->destroyStarted) PresentsToBreak.push_back(c.self->id);
        return;
    }
    CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

// Breaks the presents held back, and those their explosions hold back in
// turn; one already broken meanwhile is left alone (instance_destroy does
// nothing for it).
void BreakHeldBackPresents(Ctx& c)
{
    // Each break may hold back more: the list grows while it is walked.
    for (size_t k = 0; k < PresentsToBreak.size(); ++k) {
        const int32_t present = PresentsToBreak[k];
        for (With w(c, present); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    }
    PresentsToBreak.clear();
}

void ExplodePasses(Ctx& c, const Val& damage, const Val& radius, const Val& knockback, bool withFire)
{
    c.At(1);
    EnemyPass(c, Obj::obj_enemy, radius + Val(16), damage, knockback, withFire);
    c.At(2);
    EnemyPass(c, Obj::obj_enemy_boss_wizard, radius + Val(withFire ? 24 : 20), damage, knockback, withFire);
    c.At(3);
    for (With w(c, Obj::obj_crate); w; w.Next())
        if (NumEq(Get(c, V::born), 1) && Within(c, radius)) WearPresent(c, damage);
    c.At(4);
    for (With w(c, Obj::obj_worldbreakable); w; w.Next()) {
        if (!Within(c, radius)) continue;
        if (withFire) Set(c, V::onfire, 1);
        Wear(c, damage);
    }
    if (withFire) return;
    c.At(5);
    for (With w(c, Obj::obj_bullet_wiz_big); w; w.Next()) {
        if (!Within(c, radius) || !NumGt(Get(c, V::timey), 5)) continue;
        Set(c, V::hit, 1);
        Set(c, V::tex, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_red2}));
        const VariableId alpha = WEAPON_BUILTIN_VAR("image_alpha");
        if (NumGt(GetBuiltin(c, alpha), 0.5)) SetBuiltin(c, alpha, 0.1);
    }
}

}  // namespace

void ExplodeDamage(Ctx& c, const Val& damage, const Val& radius, const Val& knockback, bool withFire)
{
    ++ExplosionNesting;
    ExplodePasses(c, damage, radius, knockback, withFire);
    if (ExplosionNesting == 1) BreakHeldBackPresents(c);
    --ExplosionNesting;
}

void ExplodeDamageScript(kwl::Ctx& c, int argc, RValue** argv, bool withFire)
{
    c.At(1);
    const kwl::Val damage = argc > 0 ? kwl::Val(*argv[0]) : kwl::Val();
    c.At(2);
    const kwl::Val radius = argc > 1 ? kwl::Val(*argv[1]) : kwl::Val();
    c.At(3);
    const kwl::Val knockback = argc > 2 ? kwl::Val(*argv[2]) : kwl::Val();
    c.At(4);
    ExplodeDamage(c, damage, radius, knockback, withFire);
}

}  // namespace Weapons
