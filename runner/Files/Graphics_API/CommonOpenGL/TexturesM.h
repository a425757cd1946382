// Texture binding on the 8 texture stages.
#pragma once

#include "Files/Graphics_API/Texture.h"

constexpr int MAX_TEXTURE_STAGES = 8;

// The texture last bound on each stage, and whether a stage must be bound
// again before the next draw.
extern Texture* _pLastTexture[MAX_TEXTURE_STAGES];
extern bool g_LastTextureDirty[MAX_TEXTURE_STAGES];
extern int g_CurrActiveTexture;

namespace Graphics {
void SetTexture(int stage, Texture* texture);
}

// GL internal format, format and type of a texture format; false when the
// format cannot be used (the outputs then hold those of format 6).
bool ConvertTexFormat(eTextureFormat format, int* internalFormat, int* glFormat, int* glType);
// Re-applies the stage's sampler settings to its bound texture.
void UpdateCurrentTextureSettings(int stage);
// Forgets what is bound so that the next draw binds again.
void _InvalidateTextureState();
// Gives a texture its GL objects when it has none.
void _CreateTextureIfInvalid(Texture* texture);

void InitTextureResources();
void FreeTextureResources();
