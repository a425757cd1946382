// One font: the glyph table of a character set, where each glyph's pixels
// lie, its advance and its kerning. Game, FreeType, sprite and built-in fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Files/Font/Font_FreeType.h"

struct ZubTPageEntry;
struct ZubObjectBase;
struct RValue;

#pragma pack(push, 1)
// One glyph, laid out as in the game data file; kerning pairs follow it.
struct ZubGlyph2 {
    uint16_t ch;  // "char" in the file
    int16_t x;
    int16_t y;
    int16_t w;  // frame index in a sprite font
    int16_t h;
    int16_t shift;
    int16_t offset;
    int16_t yoffset;
    int16_t kerningCount;  // pairs {previous char, amount} follow
};
#pragma pack(pop)
constexpr uint32_t kGlyphHeaderSize = 18;
static_assert(sizeof(ZubGlyph2) == kGlyphHeaderSize);

struct ZubEmbeddedGlyph {
    uint16_t ch;
    int16_t x, y, w, h, shift, offset;
    int16_t kerningCount;
    const int16_t* kerning;
};

// The font compiled into the program.
struct ZubEmbeddedFont {
    const char* assetName;
    const char* familyName;
    int32_t size;
    int32_t bold;
    int32_t italic;
    uint32_t rangeWord;  // first | charset << 16 | (antialias + 1) << 24
    int32_t last;
    float scaleX;
    float scaleY;
    int32_t glyphCount;
    const ZubEmbeddedGlyph* glyphs;
    int32_t kerningTotal;
    uint32_t pngSize;
    const uint8_t* png;
};

struct FontEffectParams {
    bool effectsEnabled = false;
    float thickness = 0.0f;
    uint32_t coreColour = 0xFFFFFFFF;
    float coreAlpha = 1.0f;
    bool glowEnable = false;
    float glowStart = 0.0f;
    float glowEnd = 32.0f;
    uint32_t glowColour = 0xFFFFFFFF;
    float glowAlpha = 1.0f;
    bool outlineEnable = false;
    float outlineDistance = 1.0f;
    uint32_t outlineColour = 0xFFFFFFFF;
    float outlineAlpha = 1.0f;
    bool dropShadowEnable = false;
    float dropShadowSoftness = 0.0f;
    float dropShadowOffsetX = 0.0f;
    float dropShadowOffsetY = 0.0f;
    uint32_t dropShadowColour = 0xFF000000;
    float dropShadowAlpha = 1.0f;
};

extern int g_Font_SDF_Spread;
extern bool g_FontAntialias;
// The built-in font's record; its atlas and glyphs are rasterised from the
// system's DejaVu Sans Mono on first need.
extern ZubEmbeddedFont Font_builtin;
void Font_PrepareBuiltin();

class CFontHox {
public:
    char* name = nullptr;
    ZubTPageEntry* texturePageEntry = nullptr;
    ZubGlyph2** glyphs = nullptr;
    uint8_t* fontFile = nullptr;
    ZubFTGlyphCache glyphCache;
    ZubFTGlyphSlot** glyphSlots = nullptr;
    uint32_t fontFileSize = 0;
    float size = 12.0f;
    int32_t ascenderOffset = 0;
    int32_t ascender = 0;
    int32_t sdfSpread = 8;
    FontEffectParams effectParams;
    int32_t charset = 0;
    int32_t antialias = 0;
    int32_t first = 32;
    int32_t last = 128;
    int32_t spriteIndex = -1;
    int32_t lineHeight = 0;
    int32_t texture = -1;
    int32_t glyphCount = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool bold = false;
    bool italic = false;
    bool loaded = true;
    bool sdfEnabled = false;

    CFontHox();
    CFontHox(const char* fileName, float size, bool bold, bool italic, int first, int last);
    CFontHox(int spriteIndex, const char* characters, bool proportional, int separation);
    explicit CFontHox(const ZubEmbeddedFont* record);
    virtual ~CFontHox();
    CFontHox(const CFontHox&) = delete;
    CFontHox& operator=(const CFontHox&) = delete;

    // Reads the FONT record at recordOffset of the file at base; its glyph
    // records must lie in the chunk [chunkBegin, chunkEnd). False when the
    // record or a glyph does not.
    bool LoadFromChunk(const uint8_t* base, uint64_t chunkBegin, uint64_t chunkEnd, uint64_t recordOffset);
    void Clear();
    static void Free(CFontHox* font);
    void FreeTexture();

    const char* GetName() const { return name; }
    float GetSize() const { return size; }
    bool GetBold() const { return bold; }
    bool GetItalic() const { return italic; }
    int GetFirst() const { return first; }
    int GetLast() const { return last; }
    // The texture page entry as an address, else the texture id.
    int64_t GetTexture() const;
    bool IsUsingFreetype() const { return glyphSlots != nullptr; }
    bool IsSDFRenderingEnabled() const { return sdfEnabled; }
    int GetSDFSpread() const { return sdfSpread; }
    void EnableSDFRendering(bool on);
    void SetSDFSpread(int spread);

    // The glyph of ch, else that of U+25AF, else null; cache makes a
    // FreeType glyph resident.
    ZubGlyph2* GetGlyph(int ch, bool cache);
    float GetKerning(int previous, const ZubGlyph2* glyph) const;
    int GetShift(int ch);
    int GetShiftWithKerning(int previous, int ch);
    int TextWidth(const uint32_t* text, float spacing);
    float TextWidthN(const uint32_t* text, int n, float spacing);
    int TextHeight(const uint32_t* text) const;

    void SetEffectParams(ZubObjectBase* settings);
    void GetEffectParams(RValue& out) const;

    bool CreateIt();

private:
    void SetDefaults();
    ZubGlyph2* FindGlyph(int ch) const;
    int GlyphIndex(const ZubGlyph2* glyph) const;
    void MakeResident(ZubGlyph2* glyph);
    bool ReadGlyphTable(const uint8_t* base, uint64_t chunkBegin, uint64_t chunkEnd, uint64_t countOffset);
    void BuildSpriteGlyphs(const std::vector<uint32_t>& chars, int frames, bool proportional, int separation);
    bool LoadFace(const char* fileName);
    void BuildFaceGlyphs();
    void SizeGlyphCache();
    // Takes a copy of the records and points glyphs at them, sorted by char.
    void AdoptGlyphs(const std::vector<uint8_t>& block, const std::vector<size_t>& offsets);
    uint8_t* ownedGlyphs = nullptr;  // one block holding the records the font made
    bool ownsPageEntry = false;      // the built-in font's entry
};

// Kerning amount of a glyph for the previous character, 0 when none.
int Glyph_Kerning(const ZubGlyph2* glyph, int previous);
// Record bytes of a glyph with its kerning pairs.
inline uint32_t Glyph_Size(const ZubGlyph2* glyph) { return kGlyphHeaderSize + 4u * uint32_t(glyph->kerningCount); }
// Decodes UTF-8 into code points.
std::vector<uint32_t> Font_DecodeUTF8(const char* text);
