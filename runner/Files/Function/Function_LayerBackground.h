// The background and sprite element built-ins: finding, creating, changing,
// reading and destroying the background and sprite elements of layers.
// Element ids reach scripts as plain numbers.
#pragma once

#include "Files/Code/RValue.h"

struct CInstance;
struct CLayerSpriteElement;

#define LAYER_ELEMENT_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
// Background elements.
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetID);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundExists);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundCreate);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundDestroy);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundVisible);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundHtiled);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundVtiled);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundXscale);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundYscale);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundStretch);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundBlend);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundAlpha);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundIndex);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundSpeed);
// layer_background_sprite and layer_background_change.
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundSprite);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetVisible);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetSprite);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetHtiled);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetVtiled);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetXscale);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetYscale);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetStretch);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetBlend);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetAlpha);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetIndex);
LAYER_ELEMENT_BUILTIN(F_LayerBackgroundGetSpeed);
// Sprite elements.
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetID);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteExists);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteCreate);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteDestroy);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteChange);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteIndex);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteSpeed);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteXScale);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteYScale);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteAngle);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteBlend);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteAlpha);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteX);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteY);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetSprite);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetIndex);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetSpeed);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetXScale);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetYScale);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetAngle);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetBlend);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetAlpha);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetX);
LAYER_ELEMENT_BUILTIN(F_LayerSpriteGetY);
#undef LAYER_ELEMENT_BUILTIN

// Sets a sprite element's image index. When the sprite's frames come from a
// frame sequence, the index wraps into its keyframes and the sequence head
// moves to the matching point; otherwise the index is stored as given.
void _SetLayerSpriteImageIndex(CLayerSpriteElement* element, float index);
