// The engine's shared random generator (WELL512) and the random built-ins.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// The whole generator state, as saved and restored by recording and rollback.
struct RndState {
    uint32_t state[16];
    int32_t index;  // the current word, 0 to 15
    uint32_t seed;  // the last seed given to a seeding function
};
static_assert(sizeof(RndState) == 72, "RndState is 72 bytes");

// 1 while another system owns the generator state: draws are allowed,
// reseeding from script is an error.
extern uint8_t g_RandomSeedReadOnly;

// Legacy seeding: every word is below 65536. Returns the seed.
uint32_t InitRandom(uint32_t seed);
// Extended seeding: the words follow the full linear congruential sequence.
uint32_t InitRandomExt(uint32_t seed);
void GetRndState(RndState* out);
void SetRndState(const RndState* in);

// The next 32-bit word.
uint32_t ZubRandom();
// The next word with the top bit cleared.
uint32_t iZubRandom();
// The next word scaled to [0, n) for n > 0.
double fZubRandom(double n);
// The next output modulo |n| (unsigned 32-bit arithmetic); n must not be 0.
int32_t ZubRandom(int32_t n);
// A 63-bit draw modulo |n|, with the sign of n; 0 for n == 0.
int64_t iScript_Random(int64_t n);

// Fast paths for compiled code.
double ZubKez_random(double n);
double ZubKez_random_range(double a, double b);
double ZubKez_irandom(int64_t n);
double ZubKez_irandom_range(int64_t a, int64_t b);
RValue* ZubKez_choose(RValue* result, int count, RValue** args);

void F_Random(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_RandomRange(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IRandom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_IRandomRange(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Choose(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_RandomSetSeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_RandomGetSeed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_Randomize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
