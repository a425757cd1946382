// The texture table, texture page entries and the embedded images.
#include "Files/Graphics/Graphics_Texture.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_TextureGroup.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

RTexture** tex_textures = nullptr;
int tex_numb = 0;
EmbeddedImage* g_EmbeddedImages = nullptr;
int g_NumEmbeddedImages = 0;
ZubTPageEntry* g_pFallbackTexture = nullptr;
bool g_bForceSurfaceFlush = false;

namespace {

constexpr uint32_t kTextureSkipsFlush = 0x100;
constexpr uint32_t kEmbeddedVersion = 1;

std::unordered_set<const ZubTPageEntry*> s_runtimeEntries;

RTexture* Slot(int id) { return id >= 0 && id < tex_numb ? tex_textures[id] : nullptr; }

void ClearSlot(RTexture* slot)
{
    *slot = RTexture{};
    slot->pageIndex = -1;
    slot->group = -1;
}

void FreeSlots()
{
    for (int i = 0; i < tex_numb; ++i) MemoryManager::Free(tex_textures[i], false);
    MemoryManager::Free(tex_textures, false);
    tex_textures = nullptr;
    tex_numb = 0;
}

// Takes the lowest free slot and marks it in use.
int NewSlot()
{
    const int id = AllocTexture();
    tex_textures[id]->inUse = 1;
    return id;
}

void SetSizes(RTexture* slot, int width, int height, int textureWidth, int textureHeight)
{
    slot->width = int16_t(width);
    slot->height = int16_t(height);
    slot->textureWidth = int16_t(textureWidth);
    slot->textureHeight = int16_t(textureHeight);
    slot->texelWidth = textureWidth > 0 ? 1.0f / float(textureWidth) : 1.0f;
    slot->texelHeight = textureHeight > 0 ? 1.0f / float(textureHeight) : 1.0f;
}

int Wrap(Texture* texture, int width, int height, int textureWidth, int textureHeight)
{
    const int id = NewSlot();
    RTexture* slot = tex_textures[id];
    slot->gpuTexture = texture;
    if (texture) texture->textureTableIndex = id;
    SetSizes(slot, width, height, textureWidth, textureHeight);
    return id;
}

int FromFile(unsigned char* bytes, int length, bool scale)
{
    ImageInfo info{};
    Texture* texture =
        Graphics::CreateTextureFromFile(bytes, unsigned(length), &info, eTextureFormat_A8R8G8B8, scale);
    return Wrap(texture, info.width, info.height, info.width, info.height);
}

bool Ready(const RTexture* slot) { return slot->gpuTexture && !slot->borrowed; }

// The texture id a value names, or -1.
int IdOfValue(int64_t value)
{
    if (value >= 0 && value < tex_numb) return int(value);
    const ZubTPageEntry* entry = TPageEntry_FromValue(value);
    return entry ? entry->texture : -1;
}

bool InTexturePageChunk(const uint8_t* p)
{
    const uint8_t* chunk = g_pTexturePageChunk;
    if (!chunk || g_TexturePageChunkLength < sizeof(ZubTPageEntry) + 4) return false;
    const uint8_t* last = chunk + g_TexturePageChunkLength - sizeof(ZubTPageEntry);
    return p >= chunk + 4 && p <= last && (p - chunk) % 2 == 0;
}

// The fallback for a slot not yet ready: the fallback texture's page.
Texture* Substitute()
{
    if (!g_pFallbackTexture) return nullptr;
    const int id = g_pFallbackTexture->texture;
    if (!GR_Texture_Exists(id, false, true, false, false)) return nullptr;
    const RTexture* slot = Slot(id);
    return slot->borrowed ? nullptr : slot->gpuTexture;
}

float Fraction(int64_t value, bool horizontal)
{
    const int id = IdOfValue(value);
    if (id < 0 || !GR_Texture_Exists(id, true, false, false, true)) return 1.0f;
    const RTexture* slot = GR_Texture_Get(id, true, false, false, true);
    if (!slot) return 1.0f;
    return horizontal ? float(slot->width) * slot->texelWidth : float(slot->height) * slot->texelHeight;
}

}  // namespace

void GR_Texture_Init() { FreeSlots(); }

void GR_Texture_End()
{
    for (int i = 0; i < tex_numb; ++i) GR_Texture_Free(i);
    FreeSlots();
    GR_Surface_FreeAll();
}

int AllocTexture()
{
    int id = 0;
    while (id < tex_numb && tex_textures[id]->inUse) ++id;
    if (id == tex_numb) {
        tex_textures = static_cast<RTexture**>(MemoryManager::ReAlloc(tex_textures, sizeof(RTexture*) * size_t(tex_numb + 1),
                                                                      __FILE__, __LINE__, false));
        tex_textures[id] = static_cast<RTexture*>(MemoryManager::Alloc(sizeof(RTexture), __FILE__, __LINE__, true));
        ++tex_numb;
    }
    ClearSlot(tex_textures[id]);
    return id;
}

int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool depth, eTextureFormat format)
{
    uint32_t flags = renderTarget ? (depth ? 10u : 2u) : 0u;
    if (format == 7 || format == 8) flags |= eCreateFlag_Depth;
    Texture* texture = Graphics::CreateTexture(width, height, 0, flags, format, nullptr);
    return Wrap(texture, width, height, texture->width, texture->height);
}

int GR_Texture_Create_From_File(unsigned char* bytes, int length) { return FromFile(bytes, length, false); }

int GR_Texture_Create(unsigned char* bytes, int length, bool, bool scale)
{
    if (bytes) return FromFile(bytes, length, scale);
    return Wrap(nullptr, 1, 1, 1, 1);
}

int GR_Texture_Create_And_Fill(int width, int height, const uint8_t* bytes, int length, eTextureFormat format,
                               uint32_t flags)
{
    ImageInfo info{};
    Texture* texture;
    if ((flags & eCreateFlag_NoPixels) || int64_t(length) == int64_t(width) * height * BytesPerPixel(format)) {
        texture = Graphics::CreateTextureFromData(const_cast<uint8_t*>(bytes), unsigned(length), width, height, &info,
                                                  format, flags);
    } else {
        auto* copy = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(std::max(length, 0)), __FILE__, __LINE__, false));
        if (length > 0) memcpy(copy, bytes, size_t(length));
        texture = Graphics::CreateTextureFromFile(copy, unsigned(length), &info, eTextureFormat_A8R8G8B8, false);
    }
    return Wrap(texture, width, height, info.width, info.height);
}

int GR_Texture_Create_Bytes(int width, int height, const uint8_t* bytes)
{
    if (width <= 0 || height <= 0 || !bytes) return -1;
    const size_t count = size_t(width) * size_t(height);
    auto* pixels = static_cast<uint8_t*>(MemoryManager::Alloc(count * 4, __FILE__, __LINE__, false));
    for (size_t i = 0; i < count; ++i) {
        memset(pixels + 4 * i, 0xFF, 3);
        pixels[4 * i + 3] = bytes[i];
    }
    const int id = GR_Texture_Create_Empty(width, height, false, false, eTextureFormat_A8R8G8B8);
    const RTexture* slot = GR_Texture_Get(id, false, true, true, true);
    const bool copied = slot && !slot->borrowed &&
                        Graphics::CopySurface(slot->gpuTexture, 0, width, height, pixels, int(count * 4),
                                              eTextureFormat_A8R8G8B8);
    MemoryManager::Free(pixels, false);
    if (copied) return id;
    GR_Texture_Free(id);
    return -1;
}

int GR_Texture_Create_Direct(CBitmap32* bitmap)
{
    if (!bitmap) return -1;
    const int count = bitmap->GetWidth() * bitmap->GetHeight();
    std::vector<uint32_t> rgba(size_t(std::max(count, 0)));
    const uint32_t* bgra = bitmap->GetData().pixels;
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = (bgra[i] & 0xFF00FF00u) | ((bgra[i] >> 16) & 0xFFu) | ((bgra[i] & 0xFFu) << 16);
    return GR_Texture_Create_And_Fill(bitmap->GetWidth(), bitmap->GetHeight(),
                                      reinterpret_cast<const uint8_t*>(rgba.data()), count * 4,
                                      eTextureFormat_A8R8G8B8, 0);
}

int GR_Texture_Create_Bitmap(IBitmap* image, bool removeBackground, bool smooth)
{
    if (!image) return -1;
    CBitmap32 bitmap(image, removeBackground, smooth);
    return GR_Texture_Create_Direct(&bitmap);
}

bool GR_Texture_Fill(int id, TDWordArray* pixels, eTextureFormat format)
{
    const RTexture* slot = GR_Texture_Get(id, false, true, true, true);
    if (!slot || slot->borrowed || !slot->gpuTexture || !pixels) return false;
    return Graphics::CopySurface(slot->gpuTexture, 0, slot->width, slot->height, pixels->pixels, pixels->length,
                                 format);
}

int GR_Texture_Add(Texture* texture, int width, int height) { return Wrap(texture, width, height, width, height); }

bool GR_Texture_Is_Format_Supported(eTextureFormat format) { return Graphics::IsTextureFormatSupported(format); }

RTexture* GR_Texture_Get_NoLoad(int id)
{
    RTexture* slot = Slot(id);
    return slot && slot->inUse ? slot : nullptr;
}

bool GR_Texture_Exists(int id, bool assume, bool force, bool sync, bool viaGroup)
{
    const RTexture* slot = GR_Texture_Get_NoLoad(id);
    if (!slot || slot->inUse != 1) return false;
    return TextureLoad_Exists(id, Ready(slot), assume, force, sync, viaGroup);
}

RTexture* GR_Texture_Get(int id, bool assume, bool force, bool sync, bool viaGroup)
{
    RTexture* slot = GR_Texture_Get_NoLoad(id);
    if (!slot) return nullptr;
    if (GR_Texture_Exists(id, assume, force, sync, viaGroup)) return slot;
    if (Ready(slot)) {
        dbg_csol.Output("State error for texture %d\n", id);
        return slot;
    }
    Texture* substitute = Substitute();
    if (!substitute) return nullptr;
    slot->gpuTexture = substitute;
    slot->borrowed = 1;
    return slot;
}

Texture* GR_Texture_Get(int id)
{
    const RTexture* slot = GR_Texture_Get(id, false, false, false, true);
    return slot ? slot->gpuTexture : nullptr;
}

Texture* GR_Texture_Get_Surface(int id)
{
    const RTexture* slot = GR_Texture_Get(id, false, false, false, true);
    return slot && !slot->borrowed ? slot->gpuTexture : nullptr;
}

float GR_Texture_Get_Width(int64_t value) { return Fraction(value, true); }
float GR_Texture_Get_Height(int64_t value) { return Fraction(value, false); }

void GR_Texture_Set(int id)
{
    const RTexture* slot = GR_Texture_Get(id, false, false, false, true);
    Graphics::SetTexture(g_DefaultTextureStage, slot ? slot->gpuTexture : nullptr);
}

void GR_Texture_Preload(int id)
{
    if (!GR_Texture_Exists(id, false, false, false, true)) return;
    const RTexture* slot = GR_Texture_Get(id, false, true, false, true);
    if (slot && !slot->borrowed) Graphics::PreLoadTexture(slot->gpuTexture);
}

void GR_Texture_Set_Priority(int id, int priority)
{
    const RTexture* slot = GR_Texture_Get_NoLoad(id);
    if (slot && !slot->borrowed) Graphics::SetTexturePriority(slot->gpuTexture, priority);
}

void GR_Texture_Free(int id)
{
    RTexture* slot = Slot(id);
    if (!slot) return;
    if (!slot->borrowed) Graphics::FreeTexture(slot->gpuTexture);
    slot->gpuTexture = nullptr;
    slot->borrowed = 0;
    if (slot->pageIndex == -1) slot->inUse = 0;
}

void GR_Refresh_Texture_Status(int id) { TextureGroupInfo_RefreshForTexture(id); }

const ZubTPageEntry* TPageEntry_FromValue(int64_t value)
{
    if (value < 0 || uint64_t(value) > UINTPTR_MAX) return nullptr;
    const auto* entry = reinterpret_cast<const ZubTPageEntry*>(uintptr_t(value));
    if (s_runtimeEntries.count(entry)) return entry;
    return InTexturePageChunk(reinterpret_cast<const uint8_t*>(entry)) ? entry : nullptr;
}

void TPageEntry_Register(const ZubTPageEntry* entry) { s_runtimeEntries.insert(entry); }
void TPageEntry_Unregister(const ZubTPageEntry* entry) { s_runtimeEntries.erase(entry); }

bool EmbeddedImages_Load(const uint8_t* chunk, uint32_t length, const uint8_t* base)
{
    const WadView file = WadView::From(base);
    uint64_t at = 0;
    if (length < 8 || !file.OffsetOf(chunk, length, at) || file.U32(at) != kEmbeddedVersion) return false;
    const uint32_t count = file.U32(at + 4);
    if (uint64_t(count) * 8 > length - 8) return false;
    auto* images = static_cast<EmbeddedImage*>(
        MemoryManager::Alloc(sizeof(EmbeddedImage) * (size_t(count) + 1), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < count; ++i) {
        images[i].name = file.Text(file.U32(at + 8 + 8 * uint64_t(i)));
        images[i].entry = const_cast<ZubTPageEntry*>(FilePageEntry(file, file.U32(at + 12 + 8 * uint64_t(i))));
        if (images[i].entry) TPageEntry_Register(images[i].entry);
    }
    MemoryManager::Free(g_EmbeddedImages, false);
    g_EmbeddedImages = images;
    g_NumEmbeddedImages = int(count);
    return true;
}

ZubTPageEntry* EmbeddedImage_Find(const char* name, bool substring)
{
    if (!name) return nullptr;
    for (int i = 0; i < g_NumEmbeddedImages; ++i) {
        const char* candidate = g_EmbeddedImages[i].name;
        if (!candidate) continue;
        if (substring ? strstr(candidate, name) != nullptr : strcmp(candidate, name) == 0)
            return g_EmbeddedImages[i].entry;
    }
    return nullptr;
}

void SetupFallbackTexture() { g_pFallbackTexture = EmbeddedImage_Find("fallbacktexture", true); }

void Graphics::TextureFlush(bool all)
{
    for (Texture* t = Texture::ms_pFirst; t; t = t->next)
        if (all || !(t->flags & kTextureSkipsFlush)) FlushTexture(t);
}

const ZubTPageEntry* FilePageEntry(const WadView& file, uint64_t offset) {
    if (offset % alignof(ZubTPageEntry) != 0) return nullptr;
    return reinterpret_cast<const ZubTPageEntry*>(file.Resolve(offset, sizeof(ZubTPageEntry)));
}
