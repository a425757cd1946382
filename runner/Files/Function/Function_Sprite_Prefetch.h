// Sprite texture prefetch and flush built-ins, and the playback speed ones.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define SPRITE_PREFETCH_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
SPRITE_PREFETCH_BUILTIN(F_SpritePrefetch);
SPRITE_PREFETCH_BUILTIN(F_SpritePrefetchMulti);
SPRITE_PREFETCH_BUILTIN(F_SpriteFlush);
SPRITE_PREFETCH_BUILTIN(F_SpriteFlushMulti);
SPRITE_PREFETCH_BUILTIN(F_SpriteSetSpeed);
SPRITE_PREFETCH_BUILTIN(F_SpriteGetSpeedType);
SPRITE_PREFETCH_BUILTIN(F_SpriteGetSpeed);
#undef SPRITE_PREFETCH_BUILTIN
