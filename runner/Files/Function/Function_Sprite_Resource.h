// Sprite resource built-ins: queries, run-time sprites from files, surfaces
// and other sprites, and saving frames as PNG files.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

#define SPRITE_RESOURCE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
SPRITE_RESOURCE_BUILTIN(F_SpriteExists);
SPRITE_RESOURCE_BUILTIN(F_SpriteGetName);
SPRITE_RESOURCE_BUILTIN(F_SpriteGetNumber);
SPRITE_RESOURCE_BUILTIN(F_SpriteGetWidth);
SPRITE_RESOURCE_BUILTIN(F_SpriteGetHeight);
SPRITE_RESOURCE_BUILTIN(F_SpriteGetXOffset);
SPRITE_RESOURCE_BUILTIN(F_SpriteGetYOffset);
SPRITE_RESOURCE_BUILTIN(F_SpriteAdd);
SPRITE_RESOURCE_BUILTIN(F_SpriteAddExt);
SPRITE_RESOURCE_BUILTIN(F_SpriteCreateFromSurface);
SPRITE_RESOURCE_BUILTIN(F_SpriteAddFromSurface);
SPRITE_RESOURCE_BUILTIN(F_SpriteReplace);
SPRITE_RESOURCE_BUILTIN(F_SpriteSaveStrip);
SPRITE_RESOURCE_BUILTIN(F_SpriteDelete);
SPRITE_RESOURCE_BUILTIN(F_SpriteDuplicate);
SPRITE_RESOURCE_BUILTIN(F_SpriteAssign);
SPRITE_RESOURCE_BUILTIN(F_SpriteMerge);
SPRITE_RESOURCE_BUILTIN(F_SpriteSave);
#undef SPRITE_RESOURCE_BUILTIN
