// scr_enemy_schedule: the wave director, one step per unpaused step of
// obj_ctrl (self). It keeps the schedule of periods: the opening break, the
// waves with their wave-end pause, the weapon and superpower choice breaks,
// the set-up of each period (first, day, night and boss waves, the final
// fight) with its portals, and the victory wrap-up once the match is won.
#include "game/waves/enemy_common.h"
#include "game/waves/unstated_values.h"

using namespace kwl;

namespace {

Val Ctrl(VariableId id) { return GetOf(Obj::obj_ctrl, id); }
double Mod(double a, double b) { return std::fmod(a, b); }

Val ListCreate(Ctx& c) { return CallBuiltin(c, KWL_BUILTIN("ds_list_create"), {}); }
Val ListAt(Ctx& c, const Val& list, const Val& pos)
{
    return CallBuiltin(c, KWL_BUILTIN("ds_list_find_value"), {list, pos});
}
double ListSize(Ctx& c, const Val& list) { return CallBuiltin(c, KWL_BUILTIN("ds_list_size"), {list}).real(); }

// Draws points until one passes, then creates the portal there (the last
// point drawn once the bound on tries is reached).
Val PlacePortal(Ctx& c, bool centre)
{
    for (int32_t tries = 0;; ++tries) {
        if (centre) {
            Set(c, V::portalcreate_x, Get(c, V::xx_p) - Val(250) + Random(c, 500));
            Set(c, V::portalcreate_y, Get(c, V::yy_p) - Val(250) + Random(c, 500));
        } else {
            const double w = GetB(c, KWL_BVAR("room_width")).real();
            const double h = GetB(c, KWL_BVAR("room_height")).real();
            Set(c, V::portalcreate_x, Val(300) + Random(c, w - 600));
            Set(c, V::portalcreate_y, Val(300) + Random(c, h - 600));
        }
        const Val px = Get(c, V::portalcreate_x);
        const Val py = Get(c, V::portalcreate_y);
        bool ok;
        if (centre) {
            const Val portal = CallBuiltin(c, KWL_BUILTIN("collision_circle"), {px, py, 70, Obj::obj_portal, 1, 0});
            const Val wall = CallBuiltin(c, KWL_BUILTIN("collision_circle"), {px, py, 30, Obj::obj_wall, 1, 0});
            ok = !(portal.real() > 0.5) && !(wall.real() > 0.5);
        } else {
            const Val house = CallBuiltin(c, KWL_BUILTIN("collision_circle"), {px, py, 100, Obj::obj_house1, 1, 0});
            const Val zone = CallBuiltin(c, KWL_BUILTIN("collision_point"), {px, py, Obj::obj_portalzone, 1, 0});
            ok = !(house.real() > 0.5) && zone.real() > 0.5;
        }
        if (ok || tries + 1 >= WaveUnstated::PortalPlacementTries)
            return InstanceCreate(c, px.real(), py.real(), Obj::obj_portal);
    }
}

void SetPortal(int32_t portal, VariableId id, Val v) { SetOn(portal, id, std::move(v)); }

bool CrowdKind(double k) { return Eq(k, 1) || Eq(k, 8) || Eq(k, 9); }
bool DuoKind(double k) { return Eq(k, 2) || Eq(k, 5); }

void FirstWave(Ctx& c, const Val& difficulty)
{
    Set(c, V::regular_wave, Get(c, V::regular_wave) + Val(1));
    Set(c, V::is_day, 0);
    Set(c, V::introduction_string_fd, 1);
    Set(c, V::introduction_fd, 1);
    Set(c, V::introduction_fd2, 0);
    Set(c, V::introduction_fd3, 0);
    Set(c, V::introduction_which, 0);
    PlayOn(c, Get(c, V::sfx10), Snd::snd_paper_swoosh);
    Set(c, V::day_dir, -1);
    Set(c, V::day_change, 1);
    if (Is(difficulty, 2)) {
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t portal = PlacePortal(c, true).i32();
            SetPortal(portal, V::spawn_amt, 3);
            SetPortal(portal, V::spawn_timer, Val(190) + Irandom(c, 40));
            SetPortal(portal, V::spawn_rate, 280);
        }
    }
    if (Is(difficulty, 1)) {
        const int32_t portal = PlacePortal(c, true).i32();
        SetPortal(portal, V::spawn_amt, 7);
        SetPortal(portal, V::spawn_rate, 200);
    }
}

void DayWave(Ctx& c, const Val& difficulty, double p)
{
    Set(c, V::regular_wave, Get(c, V::regular_wave) + Val(1));
    Set(c, V::is_day, 1);
    Set(c, V::day_dir, 1);
    Set(c, V::day_change, 1);
    c.At(20);
    Set(c, V::possible_enemies_list, ListCreate(c));
    const Val candidates = Get(c, V::possible_enemies_list);
    const double amount = Get(c, V::enem_amt).real();
    for (Set(c, V::i, 1); Get(c, V::i).real() <= amount + Tolerance; Set(c, V::i, Get(c, V::i) + Val(1))) {
        const int32_t i = Get(c, V::i).i32();
        if (Is(Get(c, V::enem_pool, i, 2), 0) && Get(c, V::enem_pool, i, 7).real() <= p + Tolerance)
            CallBuiltin(c, KWL_BUILTIN("ds_list_add"), {candidates, Get(c, V::i)});
    }
    CallBuiltin(c, KWL_BUILTIN("ds_list_shuffle"), {candidates});
    c.At(21);
    const double size = ListSize(c, candidates);
    for (Set(c, V::iii, 0); Get(c, V::iii).real() < size - Tolerance; Set(c, V::iii, Get(c, V::iii) + Val(1))) {
        const Val kind = ListAt(c, candidates, Get(c, V::iii));
        const Val name = Get(c, V::enem_pool, kind.i32(), 1);
        const Val line = String(Get(c, V::iii)) + Val(" is: ") + String(kind) + Val(" which is the ") + String(name) +
                         Val(".");
        CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {line});
    }
    c.At(22);
    // With no candidate left nothing is introduced; the portals then take the
    // newest kind introduced before.
    if (size > 0) {
        const Val kind = ListAt(c, candidates, 0);
        CallBuiltin(c, KWL_BUILTIN("ds_list_insert"), {Get(c, V::enemy_pool_list), 0, kind});
        Set(c, V::enem_pool, kind.i32(), 2, 1);
        Set(c, V::enem_pool_amount, ListSize(c, Get(c, V::enemy_pool_list)));
    }
    const Val newKind = ListAt(c, Get(c, V::enemy_pool_list), 0);
    Set(c, V::introduction_string_fd, 1);
    Set(c, V::introduction_fd, 1);
    Set(c, V::introduction_fd2, 0);
    Set(c, V::introduction_fd3, 0);
    Set(c, V::introduction_which, newKind);
    PlayOn(c, Get(c, V::sfx10), Snd::snd_paper_swoosh);
    c.At(23);
    for (int32_t n = 0; n < 3; ++n) {
        const int32_t portal = PlacePortal(c, true).i32();
        SetPortal(portal, V::force_special, 1);
        SetPortal(portal, V::enemy_type, newKind);
        const double k = newKind.real();
        if (Is(difficulty, 1)) {
            double amount = 1 + std::floor(p / 9);
            if (CrowdKind(k)) amount = 3 + std::floor(p / 8);
            if (DuoKind(k)) amount = 2 + std::floor(p / 8);
            SetPortal(portal, V::spawn_amt, amount);
            SetPortal(portal, V::spawn_timer, Val(290) + Irandom(c, 100));
            SetPortal(portal, V::spawn_rate, 420);
        } else if (Is(difficulty, 2)) {
            if (CrowdKind(k)) {
                SetPortal(portal, V::spawn_amt, 3 + std::floor(p / 6));
                SetPortal(portal, V::spawn_timer, Val(220) + Irandom(c, 50));
                SetPortal(portal, V::spawn_rate, 300);
            } else if (DuoKind(k)) {
                SetPortal(portal, V::spawn_amt, 2 + std::floor(p / 6));
                SetPortal(portal, V::spawn_timer, Val(210) + Irandom(c, 50));
                SetPortal(portal, V::spawn_rate, 280);
            } else {
                SetPortal(portal, V::spawn_amt, 1 + std::floor(p / 6));
                SetPortal(portal, V::spawn_timer, Val(250) + Irandom(c, 50));
                SetPortal(portal, V::spawn_rate, 330);
            }
        }
    }
    c.At(24);
    CallBuiltin(c, KWL_BUILTIN("ds_list_destroy"), {candidates});
}

// A kind drawn uniformly among those introduced so far.
Val PoolKind(Ctx& c)
{
    const Val position = Irandom(c, Get(c, V::enem_pool_amount).real() - 1);
    return ListAt(c, Get(c, V::enemy_pool_list), position);
}

void NightWave(Ctx& c, double p)
{
    Set(c, V::is_day, 0);
    Set(c, V::day_dir, -1);
    Set(c, V::day_change, 1);
    Set(c, V::regular_wave, Get(c, V::regular_wave) + Val(1));
    const int32_t count = int32_t(2 * p - 1);
    for (int32_t n = 0; n < count; ++n) {
        c.At(30);
        const int32_t portal = PlacePortal(c, false).i32();
        const Val kind = PoolKind(c);
        SetPortal(portal, V::enemy_type, kind);
        const double k = kind.real();
        const bool many = Eq(k, 1) || Eq(k, 2) || Eq(k, 8) || Eq(k, 9);
        SetPortal(portal, V::spawn_amt, many ? 2 + std::floor(p / 8) : 1 + std::floor(p / 10));
        SetPortal(portal, V::delay, 300);
    }
}

void BossWave(Ctx& c, const Val& difficulty, double p)
{
    Set(c, V::is_boss_wave, 1);
    Set(c, V::is_day, 2);
    Set(c, V::day_dir, -1);
    Set(c, V::day_change, 1);
    Set(c, V::boss_wave, Get(c, V::boss_wave) + Val(1));
    c.At(40);
    if (Get(c, V::boss_pool_amount).real() < Get(c, V::boss_amt).real() - Tolerance) {
        Set(c, V::possible_boss_list, ListCreate(c));
        const Val candidates = Get(c, V::possible_boss_list);
        const double amount = Get(c, V::boss_amt).real();
        for (Set(c, V::i, 1); Get(c, V::i).real() <= amount + Tolerance; Set(c, V::i, Get(c, V::i) + Val(1)))
            if (Is(Get(c, V::boss_pool, Get(c, V::i).i32(), 2), 0))
                CallBuiltin(c, KWL_BUILTIN("ds_list_add"), {candidates, Get(c, V::i)});
        CallBuiltin(c, KWL_BUILTIN("ds_list_shuffle"), {candidates});
        const Val boss = ListAt(c, candidates, 0);
        CallBuiltin(c, KWL_BUILTIN("ds_list_insert"), {Get(c, V::boss_pool_list), 0, boss});
        Set(c, V::boss_pool, boss.i32(), 2, 1);
        Set(c, V::boss_pool_amount, ListSize(c, Get(c, V::boss_pool_list)));
        Set(c, V::boss_type, ListAt(c, Get(c, V::boss_pool_list), 0));
        CallBuiltin(c, KWL_BUILTIN("ds_list_destroy"), {candidates});
    } else {
        Set(c, V::boss_type, 4);
    }
    c.At(41);
    const Val type = Get(c, V::boss_type);
    const bool escorts = Get(c, V::boss_wave).real() > 1 + Tolerance || Is(difficulty, 2);
    int32_t which = 0;
    int32_t portals = 0;
    if (Is(type, 1)) {
        InstanceCreate(c, 1104, 850, Obj::obj_enemy_boss_wizard);
        which = 10;
        portals = escorts ? 3 : 0;
    } else if (Is(type, 2)) {
        InstanceCreate(c, 1104, 850, Obj::obj_enemy_boss_worm);
        which = 11;
        portals = escorts ? 3 : 0;
    } else if (Is(type, 3)) {
        InstanceCreate(c, 1104, 850, Obj::obj_enemy_boss_alien);
        which = 12;
        portals = escorts ? 4 : 0;
    } else if (Is(type, 4)) {
        InstanceCreate(c, 1004, 850, Obj::obj_enemy_boss_worm);
        InstanceCreate(c, 1104, 850, Obj::obj_enemy_boss_wizard);
        InstanceCreate(c, 1204, 850, Obj::obj_enemy_boss_alien);
        which = 13;
        portals = Is(difficulty, 2) ? 12 : 0;
    }
    if (which != 0) {
        Set(c, V::introduction_fd, 1);
        Set(c, V::introduction_fd2, 0);
        Set(c, V::introduction_fd3, 0);
        Set(c, V::introduction_which, which);
    }
    c.At(42);
    for (int32_t n = 0; n < portals; ++n) {
        const int32_t portal = PlacePortal(c, false).i32();
        if (which == 13) {
            SetPortal(portal, V::force_special, 1);
            const Val kind = PoolKind(c);
            SetPortal(portal, V::enemy_type, kind);
            const double k = kind.real();
            double amount = 1 + std::floor(p / 8);
            if (CrowdKind(k)) amount = 7;
            if (DuoKind(k)) amount = 4;
            SetPortal(portal, V::spawn_amt, amount);
            SetPortal(portal, V::spawn_timer, 950);
            SetPortal(portal, V::spawn_rate, 1000);
        } else {
            SetPortal(portal, V::force_special, which == 12 ? -1 : 1);
            if (which == 10) SetPortal(portal, V::enemy_type, 5);
            if (which == 11) SetPortal(portal, V::enemy_type, 4);
            SetPortal(portal, V::spawn_amt, (which == 12 ? 6 : 2) + std::floor(p / 7));
            SetPortal(portal, V::spawn_timer, Val(300) + Irandom(c, 300));
            SetPortal(portal, V::spawn_rate, 700);
        }
    }
    Set(c, V::introduction_string_fd, 1);
}

void SetUpNextPeriod(Ctx& c)
{
    Set(c, V::portal_schedule_period, Get(c, V::portal_schedule_period) + Val(1));
    const double p = Get(c, V::portal_schedule_period).real();
    bool longTimer = false;
    for (int32_t q : {1, 2, 4, 6, 7, 9, 11, 12, 14, 16, 17, 19, 21})
        if (Eq(p, q)) longTimer = true;
    Set(c, V::portal_schedule_timer, longTimer ? 420 : 300);
    Set(c, V::enemy_introed, 1);
    Set(c, V::wavestart_fd, 1);
    Set(c, V::in_between_waves, 0);
    Set(c, V::is_boss_wave, 0);
    Set(c, V::boss_achdo, 0);
    Set(c, V::waveend_delay, 180);
    Set(c, V::has_upgraded, 0);
    Set(c, V::has_dreamed, 0);
    Set(c, V::battlecried, 0);
    PlayOn(c, Get(c, V::sfx1), Snd::snd_scream2);
    const Val difficulty = GetGlobal(V::difficulty_level);
    if (Eq(p, 1))
        FirstWave(c, difficulty);
    else if (Eq(Mod(p - 1, 5), 0))
        BossWave(c, difficulty, p);
    else if (Eq(Mod(p + Get(c, V::boss_wave).real(), 2), 0))
        DayWave(c, difficulty, p);
    else
        NightWave(c, p);
}

void Victory(Ctx& c)
{
    if (Above(Get(c, V::waveend_delay), 0)) Set(c, V::waveend_delay, Get(c, V::waveend_delay) - Val(1));
    if (Above(Ctrl(V::game_won_end_delay), 0)) {
        SetOn(Obj::obj_ctrl, V::game_won_end_delay, Ctrl(V::game_won_end_delay) - Val(1));
        return;
    }
    if (!Is(Get(c, V::game_won_ended), 0)) return;
    c.At(50);
    Set(c, V::game_won_ended, 1);
    const Val difficulty = GetGlobal(V::difficulty_level);
    if (Is(GetOf(Obj::obj_ctrlp, V::stat_timelasted), 0)) {
        const Val timer = GetGlobal(V::game_timer);
        SetOn(Obj::obj_ctrlp, V::stat_timelasted, timer);
        const double lasted = GetOf(Obj::obj_ctrlp, V::stat_timelasted).real();
        const double minutes = std::floor(lasted / 60 / 60);
        SetOn(Obj::obj_ctrlp, V::stat_timelasted_minutes, minutes);
        SetOn(Obj::obj_ctrlp, V::stat_timelasted_seconds, std::trunc(lasted / 60) - minutes * 60);
        const Val secondsText = String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_seconds));
        if (CallBuiltin(c, KWL_BUILTIN("string_length"), {secondsText}).real() == 1)
            SetOn(Obj::obj_ctrlp, V::stat_timelasted_seconds,
                  CallBuiltin(c, KWL_BUILTIN("string_insert"), {"0", secondsText, 0}));
        SetOn(Obj::obj_ctrlp, V::stat_timelasted_formatted,
              String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_minutes)) + Val(":") +
                  String(GetOf(Obj::obj_ctrlp, V::stat_timelasted_seconds)));
        c.At(51);
        const double t = timer.real();
        const struct {
            double difficulty;
            VariableId record;
        } records[] = {{2, V::stat_fastest_win_n}, {1, V::stat_fastest_win_e}};
        for (const auto& r : records) {
            const Val best = GetGlobal(r.record);
            if (Is(difficulty, r.difficulty) && (Is(best, 0) || Gt(best.real(), t))) {
                SetGlobal(r.record, timer);
                CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"record time!"});
            }
        }
    }
    c.At(52);
    SetOn(Obj::obj_ctrl, V::ticket_total_reward, Is(difficulty, 2) ? Ctrl(V::ticket_base_reward) : Val(0));
    InstanceCreate(c, 0, 0, Obj::obj_statichud);
    if (!InstanceExists(c, Obj::obj_endgamemenu)) InstanceCreate(c, 0, 0, Obj::obj_endgamemenu);
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

RValue& kwl_Script_scr_enemy_schedule(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (Is(GetOf(Obj::obj_ctrlp, V::cheats_enable), 1) &&
        IsTrue(CallBuiltin(c, KWL_BUILTIN("keyboard_check_pressed"), {54}))) {
        Set(c, V::portal_schedule_timer, 0);
        Set(c, V::game_started, 1);
        Set(c, V::portal_schedule_period, 0);
    }
    c.At(2);
    if (Above(Get(c, V::game_start_delay), -1)) Set(c, V::game_start_delay, Get(c, V::game_start_delay) - Val(1));
    c.At(3);
    if (!Is(Ctrl(V::game_won), 0)) {
        Victory(c);
        return result;
    }
    c.At(4);
    if (!Is(Get(c, V::tutorial_over), 1)) return result;
    c.At(5);
    if (InstanceExists(c, Obj::obj_portal) || InstanceExists(c, Obj::obj_enemy)) {
        Set(c, V::portal_period_timer, Get(c, V::portal_period_timer) + Val(1));
        if (Above(Get(c, V::wavestart_fd), 0)) Set(c, V::wavestart_fd, Get(c, V::wavestart_fd) - Val(0.005));
    } else {
        Set(c, V::in_between_waves, 1);
        c.At(6);
        if (Is(Get(c, V::boss_achdo), 0)) {
            Set(c, V::boss_achdo, 1);
            if (Is(GetGlobal(V::difficulty_level), 2) && Is(Get(c, V::is_boss_wave), 1)) {
                const Val type = Get(c, V::boss_type);
                for (int32_t b = 1; b <= 3; ++b)
                    if (Is(type, b)) CallScript(c, Scr::scr_ach_complete, {b});
            }
        }
        c.At(7);
        if (Above(Get(c, V::waveend_delay), 0)) {
            Set(c, V::waveend_delay, Get(c, V::waveend_delay) - Val(1));
            const double fd1 = Get(c, V::wed_fd_1).real();
            const double fd2 = Get(c, V::wed_fd_2).real();
            if (Above(Get(c, V::waveend_delay), 20)) {
                Set(c, V::wed_fd_1, Lerp(fd1, 1, 0.2));
                Set(c, V::wed_fd_2, Lerp(fd2, 1, 0.4));
            } else {
                Set(c, V::wed_fd_1, Lerp(fd1, 0, 0.4));
                Set(c, V::wed_fd_2, Lerp(fd2, 3, 0.4));
            }
        } else {
            c.At(8);
            const double period = Get(c, V::portal_schedule_period).real();
            const double bossWave = Get(c, V::boss_wave).real();
            const bool weaponDue = Eq(Mod(period + bossWave, 2), 0) && Is(Get(c, V::has_upgraded), 0);
            const bool superDue = Eq(Mod(period + 1 + bossWave, 2), 0) && Is(Get(c, V::has_dreamed), 0);
            if (weaponDue || superDue) {
                if (Get(c, V::game_start_delay).real() <= 1 + Tolerance && !InstanceExists(c, Obj::obj_endgamemenu)) {
                    if (weaponDue) {
                        if (!InstanceExists(c, Obj::obj_upgrade_screen)) {
                            InstanceCreate(c, 0, 0, Obj::obj_upgrade_screen);
                            CallBuiltin(c, KWL_BUILTIN("show_debug_message"), {"regular upgrade"});
                        }
                    } else if (!InstanceExists(c, Obj::obj_dream_screen)) {
                        InstanceCreate(c, 0, 0, Obj::obj_dream_screen);
                    }
                }
            } else {
                c.At(9);
                Set(c, V::portal_period_timer, 0);
                Set(c, V::enemy_introed, 0);
                if (Is(Get(c, V::day_dir), -1)) {
                    Set(c, V::day_dir, Get(c, V::day_dir) * Val(-1));
                    Set(c, V::day_change, 1);
                }
            }
        }
    }
    c.At(10);
    if (Is(Get(c, V::enemy_introed), 0)) {
        SetUpNextPeriod(c);
        CallScript(c, Scr::scr_makewavestring, {});
    } else if (Get(c, V::game_start_delay).real() <= Tolerance) {
        Set(c, V::portal_schedule_timer, Get(c, V::portal_schedule_timer) - Val(1));
    }
    return result;
}
