// Sprite information, texture and texture-coordinate built-ins, and the
// global texture scale.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define SPRITE_INFO_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
SPRITE_INFO_BUILTIN(F_SpriteGetUVs);
SPRITE_INFO_BUILTIN(F_SpriteGetTexture);
SPRITE_INFO_BUILTIN(F_SpriteGetInfo);
SPRITE_INFO_BUILTIN(F_TextureGlobalScale);
SPRITE_INFO_BUILTIN(F_TextureGetUVs);
#undef SPRITE_INFO_BUILTIN
