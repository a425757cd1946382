// The sprite drawing built-ins and the fast paths of compiled code.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;

// Reference tag of sprites.
constexpr uint32_t REF_SPRITE = 0x1000001;

#define SPRITE_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
SPRITE_BUILTIN(F_DrawSelf);
SPRITE_BUILTIN(F_DrawSprite);
SPRITE_BUILTIN(F_DrawSpriteExt);
SPRITE_BUILTIN(F_DrawSpritePos);
SPRITE_BUILTIN(F_DrawSpriteStretched);
SPRITE_BUILTIN(F_DrawSpriteStretchedExt);
SPRITE_BUILTIN(F_DrawSpritePart);
SPRITE_BUILTIN(F_DrawSpritePartExt);
SPRITE_BUILTIN(F_DrawSpriteGeneral);
SPRITE_BUILTIN(F_DrawSpriteTiled);
SPRITE_BUILTIN(F_DrawSpriteTiledExt);
#undef SPRITE_BUILTIN

void ZubKez_draw_self(CInstance* self);
void ZubKez_draw_sprite(CInstance* self, int sprite, float frame, float x, float y);
void ZubKez_draw_sprite_ext(CInstance* self, int sprite, float frame, float x, float y, float xscale, float yscale,
                            float angle, int colour, float alpha);
void ZubKez_draw_sprite_part(CInstance* self, int sprite, float frame, float left, float top, float width,
                             float height, float x, float y);

