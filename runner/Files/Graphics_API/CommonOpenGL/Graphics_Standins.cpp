// Stand-ins for the render state manager, vertex batching, shaders,
// textures, the texture table, surfaces, vertex buffers and the window size:
// the least each caller of the device layer needs until they exist.
#include <epoxy/gl.h>

#include <cstring>

#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Code/Code_Array.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"

Texture* _pLastTexture[MAX_TEXTURE_STAGES] = {};
bool g_LastTextureDirty[MAX_TEXTURE_STAGES] = {};
int g_CurrActiveTexture = 0;

void Graphics::SetTexture(int stage, Texture* texture)
{
    g_States.SetTexture(stage, texture);
    if (stage < 0 || stage >= MAX_TEXTURE_STAGES) return;
    _pLastTexture[stage] = texture;
}

bool ConvertTexFormat(eTextureFormat format, int* internalFormat, int* glFormat, int* glType)
{
    *internalFormat = GL_RGBA8;
    *glFormat = GL_RGBA;
    *glType = GL_UNSIGNED_BYTE;
    return format == eTextureFormat_A8R8G8B8 || format > eTextureFormat_A32B32G32R32F;
}

void UpdateCurrentTextureSettings(int) {}
void _InvalidateTextureState() {}
void _CreateTextureIfInvalid(Texture*) {}
void InitTextureResources() {}
void FreeTextureResources() {}

bool g_bForceSurfaceFlush = false;
void GR_Texture_Init() {}
int GR_Texture_Create_And_Fill(int, int, const uint8_t*, int, eTextureFormat, uint32_t) { return -1; }
Texture* GR_Texture_Get(int) { return nullptr; }
void GR_Texture_Free(int) {}
void Graphics::TextureFlush(bool) {}

void GR_Surface_FreeAll() {}
void InvalidateFrozenVBs() {}

int GR_Window_Get_Width() { return g_DisplayWidth; }
int GR_Window_Get_Height() { return g_DisplayHeight; }

void ConvertSurfColToRValue(RValue& out, const void* pixel, eTextureFormat format)
{
    if (!pixel) {
        out.kind = VALUE_UNDEFINED;
        return;
    }
    uint32_t word = 0;
    memcpy(&word, pixel, format == eTextureFormat_A8R8G8B8 ? 4 : 1);
    out.kind = VALUE_REAL;
    out.val = double(word);
}
