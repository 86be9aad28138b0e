#include "engine/services/random.h"

#include <array>
#include <bit>
#include <cstddef>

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

// One WELL512a step of a state.
constexpr uint32_t Step(RandomState& random)
{
    uint32_t* s = random.state;
    uint32_t i = random.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    s[i] = a;
    uint32_t d = a ^ ((a << 5) & random.mask);
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    random.index = i;
    return s[i];
}

// A step only shifts and XORs the 512 bits of the state read from its index
// on, so it is a linear map over GF(2), and so is any number of steps.
// Polynomials over GF(2) below degree 512: bit k % 64 of word k / 64 is the
// coefficient of x^k.
using Poly = std::array<uint64_t, 8>;

// The step's polynomial, x^512 + low: its minimal polynomial, found by
// Berlekamp-Massey from the lowest bits of 1024 draws. The two masks differ
// only in a bit the shift left by 5 has cleared: both have this polynomial.
struct StepPolynomial {
    Poly low;
    int degree;
};

constexpr StepPolynomial FindStepPolynomial()
{
    RandomState random = SeededWithZero();
    // Bit i of the window is the draw i places back; the connection
    // polynomials have at most 513 terms.
    using Wide = std::array<uint64_t, 9>;
    Wide c{}, b{}, window{};
    c[0] = b[0] = 1;
    int length = 0, shift = 1;
    for (int n = 0; n < 1024; ++n) {
        for (std::size_t w = window.size() - 1; w > 0; --w) window[w] = (window[w] << 1) | (window[w - 1] >> 63);
        window[0] = (window[0] << 1) | (Step(random) & 1);
        int discrepancy = 0;
        for (std::size_t w = 0; w < c.size(); ++w) discrepancy ^= std::popcount(c[w] & window[w]) & 1;
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        const Wide before = c;
        // c -= x^shift b
        const int words = shift / 64, bits = shift % 64;
        for (int w = int(c.size()) - 1; w >= words; --w) {
            uint64_t moved = b[std::size_t(w - words)] << bits;
            if (bits && w > words) moved |= b[std::size_t(w - words - 1)] >> (64 - bits);
            c[std::size_t(w)] ^= moved;
        }
        if (2 * length <= n) {
            length = n + 1 - length;
            b = before;
            shift = 1;
        } else {
            ++shift;
        }
    }
    // The minimal polynomial is the connection polynomial's reverse.
    StepPolynomial p{{}, length};
    for (int k = 0; k < length; ++k)
        if ((c[std::size_t((length - k) / 64)] >> ((length - k) % 64)) & 1) p.low[std::size_t(k / 64)] |= uint64_t(1) << (k % 64);
    return p;
}

constexpr StepPolynomial kStepPolynomial = FindStepPolynomial();
// Of the whole state's degree: it annihilates the step on every state, so a
// jump through it lands where the steps would from any state.
static_assert(kStepPolynomial.degree == 512);

// Below this count the steps are taken one by one (they cost less).
constexpr unsigned __int128 kFewestStepsJumped = 4096;

constexpr Poly TimesX(Poly r)
{
    const uint64_t top = r[7] >> 63;
    for (std::size_t w = 7; w > 0; --w) r[w] = (r[w] << 1) | (r[w - 1] >> 63);
    r[0] <<= 1;
    if (top)
        for (std::size_t w = 0; w < 8; ++w) r[w] ^= kStepPolynomial.low[w];
    return r;
}

// a x b modulo the step's polynomial.
Poly TimesModulo(const Poly& a, const Poly& b)
{
    Poly r{};
    for (int k = 511; k >= 0; --k) {
        r = TimesX(r);
        if ((b[std::size_t(k / 64)] >> (k % 64)) & 1)
            for (std::size_t w = 0; w < 8; ++w) r[w] ^= a[w];
    }
    return r;
}

// x^n modulo the step's polynomial.
Poly PowerOfX(unsigned __int128 n)
{
    Poly r{};
    r[0] = 1;
    int bit = 127;
    while (bit > 0 && !((n >> bit) & 1)) --bit;
    for (; bit >= 0; --bit) {
        r = TimesModulo(r, r);
        if ((n >> bit) & 1) r = TimesX(r);
    }
    return r;
}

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
    return Step(g_random);
}

void Random_Advance(unsigned __int128 count)
{
    if (count < kFewestStepsJumped) {
        for (; count > 0; --count) Step(g_random);
        return;
    }
    // count steps are g(step) with g = x^count modulo the step's polynomial:
    // the sum of the states the next 512 steps pass through where g has a
    // term, each read from its own index on.
    const Poly g = PowerOfX(count);
    RandomState walk = g_random;
    uint32_t sum[16] = {};
    for (int k = 0; k < 512; ++k) {
        if ((g[std::size_t(k / 64)] >> (k % 64)) & 1)
            for (uint32_t j = 0; j < 16; ++j) sum[j] ^= walk.state[(walk.index + j) & 15];
        Step(walk);
    }
    // Every step moves the index one word down.
    const uint32_t index = (g_random.index - static_cast<uint32_t>(count & 15)) & 15;
    for (uint32_t j = 0; j < 16; ++j) g_random.state[(index + j) & 15] = sum[j];
    g_random.index = index;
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
