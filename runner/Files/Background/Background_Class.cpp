#include "Files/Background/Background_Class.h"

#include <cstring>

#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_TextureDraw.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

CTileset::~CTileset() { Clear(); }

void CTileset::LoadFromChunk(const ZubBackground* record, const uint8_t* data)
{
    Clear();
    texturePageEntry = record->entry != 0 ? reinterpret_cast<ZubTPageEntry*>(const_cast<uint8_t*>(data) + record->entry)
                                          : nullptr;
    if (texturePageEntry) {
        width = texturePageEntry->original_width;
        height = texturePageEntry->original_height;
    }
    transparent = record->transparent != 0;
    smooth = record->smooth != 0;
    preload = record->preload != 0;
    if (record->version < kBackgroundTileVersion) return;
    tile_width = record->tile_width;
    tile_height = record->tile_height;
    tile_horizontal_separator = record->tile_horizontal_separator;
    tile_vertical_separator = record->tile_vertical_separator;
    tile_border_x = record->tile_border_x;
    tile_border_y = record->tile_border_y;
    tile_columns = record->tile_columns;
    frame_count = record->frame_count;
    tile_count = record->tile_count;
    sprite_index = record->sprite_index;
    frame_length = record->frame_length;
    tiles = reinterpret_cast<const uint8_t*>(record + 1);
}

void CTileset::Clear()
{
    delete bitmap;
    bitmap = nullptr;
    width = height = 0;
    transparent = smooth = preload = false;
    sprite_index = -1;
    FreeLocalEntry();
    texturePageEntry = nullptr;
    FreeTexture();
    tile_width = tile_height = tile_horizontal_separator = tile_vertical_separator = 0;
    tile_border_x = tile_border_y = tile_columns = 0;
    frame_count = tile_count = 0;
    frame_length = 0;
    tiles = nullptr;
}

void CTileset::FreeLocalEntry()
{
    if (!localEntry) return;
    TPageEntry_Unregister(texturePageEntry);
    MemoryManager::Free(texturePageEntry, false);
    texturePageEntry = nullptr;
    localEntry = false;
}

void CTileset::InitTexture()
{
    FreeTexture();
    texture = GR_Texture_Create_Direct(bitmap);
    if (texture >= 0 && preload) GR_Texture_Preload(texture);
}

void CTileset::FreeTexture()
{
    if (texture >= 0) GR_Texture_Free(texture);
    texture = -1;
}

void CTileset::InitLocalTPE()
{
    if (texturePageEntry && !localEntry) return;
    FreeLocalEntry();
    if (!bitmap) return;
    auto* entry = static_cast<ZubTPageEntry*>(MemoryManager::Alloc(sizeof(ZubTPageEntry), __FILE__, __LINE__, true));
    const auto w = int16_t(bitmap->GetWidth()), h = int16_t(bitmap->GetHeight());
    entry->w = entry->crop_width = entry->original_width = w;
    entry->h = entry->crop_height = entry->original_height = h;
    entry->texture = int16_t(texture);
    texturePageEntry = entry;
    localEntry = true;
    TPageEntry_Register(entry);
}

int64_t CTileset::GetTexture() const
{
    return texturePageEntry ? int64_t(reinterpret_cast<intptr_t>(texturePageEntry)) : int64_t(texture);
}

int64_t CTileset::TileAt(int tile, int frame) const
{
    if (!tiles || tile < 0 || frame < 0 || tile >= tile_count || frame >= frame_count) return -1;
    uint32_t value = 0;
    memcpy(&value, tiles + 4 * (int64_t(tile) * frame_count + frame), sizeof value);
    return value;
}

void CTileset::DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                           float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha)
{
    const float radians = angle * kDegreesToRadians;
    if (texturePageEntry) {
        GR_Texture_Draw_Part_Color(texturePageEntry, left, top, w, h, x, y, xscale, yscale, radians, c1, c2, c3, c4,
                                   alpha);
        return;
    }
    GR_Texture_Draw_Part_Color(texture, left, top, w, h, x, y, xscale, yscale, radians, c1, c2, c3, c4, alpha);
}

void CTileset::Assign(CTileset* other)
{
    Clear();
    width = other->width;
    height = other->height;
    transparent = other->transparent;
    smooth = other->smooth;
    preload = other->preload;
    if (other->texturePageEntry && !other->localEntry) texturePageEntry = other->texturePageEntry;
    if (other->bitmap) bitmap = new CBitmap32(other->bitmap);
    InitTexture();
    if (!other->texturePageEntry || other->localEntry) InitLocalTPE();
}
