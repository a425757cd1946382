// The glyph cache of a FreeType font: a texture split into equal cells, the
// least recently used cell going to the next glyph that needs one.
#pragma once

#include <cstdint>

struct ZubGlyph2;
struct RTexture;
typedef struct FT_FaceRec_* FT_Face;

// Frame number stamped on the cells a frame uses; the frame loop advances it.
extern uint32_t g_GlyphCacheFrame;

// Side of a square cache texture: the page size halved while it holds more
// than four cells per character (and one spare).
int GlyphCache_TextureSize(int pageSize, int cellArea, int characters);

struct ZubFTGlyphSlot {
    ZubFTGlyphSlot* next = nullptr;  // towards older
    ZubFTGlyphSlot* prev = nullptr;  // towards newer
    ZubGlyph2* glyph = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t lastUsedFrame = 0;
};

struct ZubFTGlyphCache {
    ZubFTGlyphSlot* head = nullptr;
    ZubFTGlyphSlot* tail = nullptr;
    RTexture* textureRecord = nullptr;
    int32_t textureId = -1;
    FT_Face face = nullptr;
    int32_t slotCount = 0;
    int32_t cellWidth = -1;
    int32_t cellHeight = -1;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t marginX = 2;
    int32_t marginY = 2;
    bool sdf = false;
    int32_t spread = 0;

    ZubFTGlyphCache() = default;
    ~ZubFTGlyphCache();
    ZubFTGlyphCache(const ZubFTGlyphCache&) = delete;
    ZubFTGlyphCache& operator=(const ZubFTGlyphCache&) = delete;

    void Init(int width, int height, FT_Face face, int characterCount, int spread);
    void BuildGlyphSlotList();
    ZubFTGlyphSlot* GetLRUSlot(ZubGlyph2* glyph, int frame, bool antialias);
    // Frees every slot without touching the glyphs.
    void FreeSlots();
};
