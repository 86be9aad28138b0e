#include "engine/builtins/random_builtins.h"

#include "engine/input/input_record.h"
#include "engine/os/clock.h"
#include "engine/runtime/argument.h"
#include "engine/services/random.h"

int64_t Math_RandomSpan(int64_t span)
{
    // Low word first, then the high word without its top bit: a 63-bit draw.
    uint32_t low = Random_Next();
    uint32_t high = Random_Next();
    uint64_t v = (static_cast<uint64_t>(high & 0x7FFFFFFFu) << 32) | low;
    bool negative = span < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(span) : static_cast<uint64_t>(span);
    // A span that wrapped to 0 (a range of all 2^64 integers) would divide by zero.
    uint64_t r = magnitude == 0 ? 0 : v % magnitude;
    return negative ? static_cast<int64_t>(0 - r) : static_cast<int64_t>(r);
}

namespace {

// irandom includes both ends: the span reaches one past n, away from zero.
int64_t IRandom(int64_t n)
{
    uint64_t span = static_cast<uint64_t>(n) + (n < 0 ? static_cast<uint64_t>(-1) : 1u);
    return Math_RandomSpan(static_cast<int64_t>(span));
}

// The drawn index passes through single precision, as it always has.
int ChooseIndex(int count)
{
    uint32_t i = Random_Int(count);
    float f = static_cast<float>(i);
    int64_t index = static_cast<int64_t>(f);
    return static_cast<int>(index > count - 1 ? count - 1 : index);
}

void Random(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(Math_Random(VTGR(args, 0)));
}

void RandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double a = VTGR(args, 0);
    double b = VTGR(args, 1);
    double lo = a < b ? a : b;
    double hi = a < b ? b : a;
    result = Value_Real(lo + Random_Real(1.0) * (hi - lo));
}

void IRandomBuiltin(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result = Value_Real(static_cast<double>(IRandom(Arg_GetInt64(args, 0))));
}

void IRandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int64_t a = Arg_GetInt64(args, 0);
    int64_t b = Arg_GetInt64(args, 1);
    int64_t lo = a < b ? a : b;
    uint64_t span = (a < b ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a)
                           : static_cast<uint64_t>(a) - static_cast<uint64_t>(b)) + 1u;
    int64_t r = Math_RandomSpan(static_cast<int64_t>(span));
    result = Value_Real(static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(lo) + static_cast<uint64_t>(r))));
}

void Choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc <= 0) {
        result = Value_Real(0.0);
        return;
    }
    Value_CopyReference(&result, &args[ChooseIndex(argc)]);
}

void RandomSetSeed(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Random_SetSeed(static_cast<int32_t>(VTGU32(args, 0)));
    result = Value_Real(0.0);
}

void RandomGetSeed(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result = Value_Real(static_cast<double>(Random_GetSeed()));
}

void Randomize(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    // A recorded run holds only its input: seeding from the clock would make
    // its playback draw other numbers, so while input is recorded or played
    // back every run takes the program-start seed instead. A record or
    // playback file that was refused records nothing: that run plays as one
    // without the option, its draws from the clock.
    if (InputRecordOrPlaybackOpen()) {
        Random_SetSeed(0);
        result = Value_Real(0.0);
        return;
    }
    // The engine clock plus the timer's start reading is the raw clock itself.
    uint64_t t = static_cast<uint64_t>(OS_ClockMicros());
    uint32_t low = static_cast<uint32_t>(t);
    uint32_t high = static_cast<uint32_t>(t >> 32);
    uint32_t seed = (high + low) ^ static_cast<uint32_t>((t >> 16) & 0xFFFF) ^ (low << 16);
    Random_SetSeed(static_cast<int32_t>(seed));
    result = Value_Real(static_cast<double>(seed));
}

void RandomUseOldVersion(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Random_UseOldVersion(VTGR(args, 0) > 0 ? 1 : 0);
    result = Value_Real(0.0);
}

const BuiltinRow kRows[] = {
    {"random", Random, 1, 0},
    {"random_range", RandomRange, 2, 0},
    {"irandom", IRandomBuiltin, 1, 0},
    {"irandom_range", IRandomRange, 2, 0},
    {"random_use_old_version", RandomUseOldVersion, 1, 0},
    {"random_set_seed", RandomSetSeed, 1, 0},
    {"random_get_seed", RandomGetSeed, 0, 0},
    {"randomize", Randomize, 0, 0},
    {"randomise", Randomize, 0, 0},
    {"choose", Choose, -1, 0},
};

}  // namespace

double Math_Random(double x)
{
    return Random_Real(1.0) * x;
}

int64_t Math_IRandom(int32_t n)
{
    return IRandom(n);
}

void Math_Choose(RValue* result, int count, RValue** args)
{
    // Compiled code always passes at least one value; none gives 0, no draw.
    RValue chosen = Value_Real(0.0);
    if (count > 0) Value_CopyReference(&chosen, args[ChooseIndex(count)]);
    Value_Clear(result);
    *result = chosen;
}

BuiltinRowSet RandomBuiltins_Rows()
{
    return BuiltinRows_Of(kRows);
}
