#include "engine/services/random.h"

namespace {

struct RandomState {
    uint32_t state[16];
    uint32_t index;
    uint32_t seed;
    uint32_t mask;
};

// Fills the state from a seed; the index starts over.
constexpr void Seed(RandomState& random, int32_t seed)
{
    int32_t x = seed;
    for (uint32_t& word : random.state) {
        // The linear step wraps as a signed 32-bit value and the shift copies
        // the sign, so a negative intermediate leaves bits 16..30 set.
        int32_t next = static_cast<int32_t>(static_cast<uint32_t>(x) * 214013u + 2531011u);
        x = (next >> 16) & 0x7FFFFFFF;
        word = static_cast<uint32_t>(x);
    }
    random.index = 0;
    random.seed = static_cast<uint32_t>(seed);
}

constexpr RandomState SeededWithZero()
{
    RandomState random = {{}, 0, 0, 0xDA442D24u};
    Seed(random, 0);
    return random;
}

// Constant-initialised in the seed-0 state, so nothing can ever draw from an
// unseeded generator; the global tables seed it again at start-up.
constinit RandomState g_random = SeededWithZero();

}  // namespace

int32_t Random_SetSeed(int32_t seed)
{
    Seed(g_random, seed);
    return seed;
}

uint32_t Random_GetSeed()
{
    return g_random.seed;
}

uint32_t Random_Next()
{
    uint32_t* s = g_random.state;
    uint32_t i = g_random.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    s[i] = a;
    uint32_t d = a ^ ((a << 5) & g_random.mask);
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_random.index = i;
    return s[i];
}

double Random_Real(double x)
{
    return static_cast<double>(Random_Next()) * 2.3283064365386963e-10 * x;
}

uint32_t Random_Int(int32_t n)
{
    uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    uint32_t r = Random_Next();
    return m == 0 ? 0 : r % m;
}

void Random_UseOldVersion(uint8_t flag)
{
    g_random.mask = flag != 0 ? 0xDA442D20u : 0xDA442D24u;
}

void Random_GetState(uint32_t out[16])
{
    for (int i = 0; i < 16; ++i) out[i] = g_random.state[i];
}
