#include "Files/Function/Function_Random.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Platform/Timing.h"

uint8_t g_RandomSeedReadOnly = 0;

namespace {

constexpr uint32_t kLcgMultiplier = 214013u;
constexpr uint32_t kLcgIncrement = 2531011u;
constexpr char kReadOnlySeed[] = "The random number seed is set to be read-only";

constexpr RndState LegacySeeded(uint32_t seed) {
    RndState s{};
    uint32_t x = seed;
    for (uint32_t& word : s.state) {
        x = (x * kLcgMultiplier + kLcgIncrement) >> 16;
        word = x;
    }
    s.index = 0;
    s.seed = seed;
    return s;
}

// Draws before any seeding repeat from run to run.
constinit RndState g_rnd = LegacySeeded(0);

// Two words: the low one whole, the high one less its top bit.
uint64_t Draw63() {
    const uint64_t low = ZubRandom();
    const uint64_t high = ZubRandom() & 0x7FFFFFFFu;
    return low | (high << 32);
}

uint64_t Magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

// r mod magnitude, negated when negative is set.
int64_t SignedRemainder(uint64_t magnitude, bool negative) {
    const uint64_t r = Draw63() % magnitude;
    return negative ? static_cast<int64_t>(0 - r) : static_cast<int64_t>(r);
}

int64_t IRandom(int64_t n) {
    if (n >= 0) return SignedRemainder(static_cast<uint64_t>(n) + 1, false);
    return SignedRemainder(Magnitude(n) + 1, true);
}

int64_t IRandomRange(int64_t a, int64_t b) {
    const int64_t lo = std::min(a, b);
    const uint64_t span = static_cast<uint64_t>(std::max(a, b)) - static_cast<uint64_t>(lo) + 1;
    const uint64_t r = Draw63();
    // A span of the whole 64-bit range wraps to 0: every draw is in range.
    const uint64_t offset = span == 0 ? r : r % span;
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
}

double RandomRange(double a, double b) { return fZubRandom(1.0) * std::fabs(b - a) + std::min(a, b); }

// The index choose picks among count values: one word, through a float.
int ChooseIndex(int count) {
    const int k = static_cast<int>(static_cast<float>(ZubRandom(count)));
    return std::min(k, count - 1);
}

void SetNumber(RValue& result, double value) {
    result.kind = VALUE_REAL;
    result.val = value;
}

// False, after raising the read-only error, while reseeding is refused.
bool SeedWritable() {
    if (!g_RandomSeedReadOnly) return true;
    ZubErrorC(kReadOnlySeed);
    return false;
}

// Wall-clock microseconds folded into 32 bits.
uint32_t ClockSeed() {
    const uint64_t t = static_cast<uint64_t>(g_TimingStart + Timing_Time());
    const uint32_t lo = static_cast<uint32_t>(t);
    const uint32_t hi = static_cast<uint32_t>(t >> 32);
    return (hi + lo) ^ std::rotl(lo, 16);
}

}  // namespace

uint32_t InitRandom(uint32_t seed) {
    g_rnd = LegacySeeded(seed);
    return seed;
}

uint32_t InitRandomExt(uint32_t seed) {
    uint32_t x = seed;
    for (uint32_t& word : g_rnd.state) {
        x = x * kLcgMultiplier + kLcgIncrement;
        word = x & 0x7FFFFFFFu;
    }
    g_rnd.index = 0;
    g_rnd.seed = seed;
    return seed;
}

void GetRndState(RndState* out) { *out = g_rnd; }

void SetRndState(const RndState* in) {
    g_rnd = *in;
    g_rnd.index &= 15;
}

uint32_t ZubRandom() {
    uint32_t* const s = g_rnd.state;
    uint32_t i = static_cast<uint32_t>(g_rnd.index) & 15;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    const uint32_t b = a ^ (a << 16) ^ c ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    s[i] = a;
    const uint32_t d = a ^ ((a << 5) & 0xDA442D20u);
    i = (i + 15) & 15;
    g_rnd.index = static_cast<int32_t>(i);
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return s[i];
}

uint32_t iZubRandom() { return ZubRandom() & 0x7FFFFFFFu; }

double fZubRandom(double n) {
    const double unit = ZubRandom() * (1.0 / 4294967296.0);
    return n == 1.0 ? unit : unit * n;
}

int32_t ZubRandom(int32_t n) {
    const uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return static_cast<int32_t>(ZubRandom() % range);
}

int64_t iScript_Random(int64_t n) {
    if (n == 0) return 0;
    return SignedRemainder(Magnitude(n), n < 0);
}

double ZubKez_random(double n) { return fZubRandom(1.0) * n; }

double ZubKez_random_range(double a, double b) { return RandomRange(a, b); }

double ZubKez_irandom(int64_t n) { return static_cast<double>(IRandom(n)); }

double ZubKez_irandom_range(int64_t a, int64_t b) { return static_cast<double>(IRandomRange(a, b)); }

RValue* ZubKez_choose(RValue* result, int count, RValue** args) {
    if (count <= 0) {
        FREE_RValue(result);
        SetNumber(*result, 0.0);
        return result;
    }
    COPY_RValue(result, args[ChooseIndex(count)]);
    return result;
}

void F_Random(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, fZubRandom(1.0) * ZubGetReal(args, 0));
}

void F_RandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, RandomRange(ZubGetReal(args, 0), ZubGetReal(args, 1)));
}

void F_IRandom(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, static_cast<double>(IRandom(ZubGetInt64(args, 0))));
}

void F_IRandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, static_cast<double>(IRandomRange(ZubGetInt64(args, 0), ZubGetInt64(args, 1))));
}

void F_Choose(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 0) {
        SetNumber(result, 0.0);
        return;
    }
    COPY_RValue(&result, &args[ChooseIndex(argc)]);
}

void F_RandomSetSeed(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!SeedWritable()) return;
    const uint32_t seed = argc > 0 ? ZubGetUint32(args, 0) : 0;
    if (argc == 1) {
        InitRandom(seed);
    } else {
        InitRandomExt(seed);
    }
}

void F_RandomGetSeed(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, g_rnd.seed); }

void F_Randomize(RValue& result, CInstance*, CInstance*, int, RValue*) {
    if (!SeedWritable()) return;
    SetNumber(result, InitRandomExt(ClockSeed()));
}
