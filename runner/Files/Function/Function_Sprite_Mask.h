// Sprite bounding-box, origin and collision-mask built-ins.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;

void F_SpriteGetBboxMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxLeft(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxRight(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxTop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteGetBboxBottom(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteSetOffset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteSetBboxMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteSetBbox(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteCollisionMask(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
