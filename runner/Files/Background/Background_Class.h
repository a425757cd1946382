// A tileset: an image on a texture page divided into equal tiles, with the
// animation frames of each tile.
#pragma once

#include <cstdint>

class CBitmap32;
struct ZubTPageEntry;

// A tileset record of chunk BGND, little-endian; the tile fields exist from
// version 2 on, followed by the tile table.
#pragma pack(push, 1)
struct ZubBackground {
    uint32_t name;  // file offset
    uint32_t transparent;
    uint32_t smooth;
    uint32_t preload;
    uint32_t entry;  // file offset of the texture page entry, 0 for none
    int32_t version;
    int32_t tile_width;
    int32_t tile_height;
    int32_t tile_horizontal_separator;
    int32_t tile_vertical_separator;
    int32_t tile_border_x;
    int32_t tile_border_y;
    int32_t tile_columns;
    int32_t frame_count;
    int32_t tile_count;
    int32_t sprite_index;
    int64_t frame_length;  // microseconds
};
#pragma pack(pop)
static_assert(sizeof(ZubBackground) == 72);
constexpr uint32_t kBackgroundV1Size = 24;
constexpr int kBackgroundTileVersion = 2;

class CTileset {
public:
    CTileset() = default;
    ~CTileset();
    CTileset(const CTileset&) = delete;
    CTileset& operator=(const CTileset&) = delete;

    // The record was checked against its chunk; data is the file's first byte.
    void LoadFromChunk(const ZubBackground* record, const uint8_t* data);
    void Clear();
    void Free() { delete this; }

    void InitTexture();
    void FreeTexture();
    // A local page entry for the texture made from the bitmap.
    void InitLocalTPE();
    // The page entry when there is one (as a texture value), else the texture id.
    int64_t GetTexture() const;
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    bool GetTransparent() const { return transparent; }
    bool Smooth() const { return smooth; }

    // The tile shown for frame f of tile t, -1 out of range.
    int64_t TileAt(int tile, int frame) const;
    double FrameLengthMs() const { return double(frame_length) / 1000.0; }

    // Angle in degrees.
    void DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void Assign(CTileset* other);

    int32_t width = 0;
    int32_t height = 0;
    bool transparent = false;
    bool smooth = false;
    bool preload = false;
    int32_t texture = -1;
    CBitmap32* bitmap = nullptr;
    ZubTPageEntry* texturePageEntry = nullptr;
    bool localEntry = false;
    int32_t tile_width = 0;
    int32_t tile_height = 0;
    int32_t tile_horizontal_separator = 0;
    int32_t tile_vertical_separator = 0;
    int32_t tile_border_x = 0;
    int32_t tile_border_y = 0;
    int32_t tile_columns = 0;
    int32_t frame_count = 0;
    int32_t tile_count = 0;
    int32_t sprite_index = -1;
    int64_t frame_length = 0;
    const uint8_t* tiles = nullptr;  // tile_count x frame_count u32, in the file

private:
    void FreeLocalEntry();
};
